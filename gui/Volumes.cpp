#include "gui/Volumes.h"

#include "gui/Handover.h"
#include "gui/TextConversion.h"
#include "platform/FileSystem.h"
#include "platform/MountTable.h"

#include <algorithm>
#include <thread>

#include <QDir>
#include <QSocketNotifier>
#include <QStorageInfo>

namespace {

// Qt finds a label through the system's device links (udev's /dev/disk/by-label), which a
// system without udev lacks; the file system itself may still tell it. Without either, the
// folder's name stands in.
QString labelOf(const std::string& folder) {
    if (const QString name = QStorageInfo(qtPath(folder)).name(); !name.isEmpty())
        return name;
    if (const std::string label = volumeLabel(folder); !label.empty())
        return displayText(label);
    return QDir(qtPath(folder)).dirName();
}

} // namespace

bool isUserVolumeFolder(std::string_view folder) {
    for (const std::string_view place : {"/media", "/run/media", "/mnt"}) {
        if (folder.starts_with(place) &&
            (folder.size() == place.size() || folder[place.size()] == '/'))
            return true;
    }
    return false;
}

std::vector<std::string> userVolumeFolders() {
    std::vector<std::string> folders;
    for (const Mount& mount : mountedFileSystems()) {
        if (isUserVolumeFolder(mount.folder))
            folders.push_back(mount.folder);
    }
    std::sort(folders.begin(), folders.end());
    // A folder mounted over again is one volume, the last mounted.
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    return folders;
}

void askVolume(QObject* receiver, const std::string& folder,
               std::function<void(const VolumeFacts&)> answered) {
    std::thread([handover = Handover::to(receiver), folder, answered = std::move(answered)] {
        VolumeFacts facts;
        facts.isFolder = isFolder(folder);
        if (facts.isFolder)
            facts.name = labelOf(folder);
        handover->post([answered, facts] { answered(facts); });
    }).detach();
}

VolumeWatcher::VolumeWatcher(QObject* parent)
    : QObject(parent) {
    if (mounts_.handle() < 0)
        return;
    notifier_ = new QSocketNotifier(mounts_.handle(), QSocketNotifier::Exception, this);
    connect(notifier_, &QSocketNotifier::activated, this, &VolumeWatcher::changed);
}
