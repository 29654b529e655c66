#include "gui/Volumes.h"

#include "gui/TextConversion.h"
#include "platform/FileSystem.h"

#include <algorithm>

#include <QDir>
#include <QSocketNotifier>
#include <QStorageInfo>

namespace {

// Qt finds a label through the system's device links (udev's /dev/disk/by-label), which a
// system without udev lacks; the file system itself may still tell it. Without either, the
// folder's name stands in.
QString labelOf(const QStorageInfo& storage, const std::string& folder) {
    if (const QString name = storage.name(); !name.isEmpty())
        return name;
    if (const std::string label = volumeLabel(folder); !label.empty())
        return displayText(label);
    return QDir(storage.rootPath()).dirName();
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

std::vector<Volume> userVolumes() {
    std::vector<Volume> volumes;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        const std::string folder = QFile::encodeName(storage.rootPath()).toStdString();
        if (!storage.isValid() || !storage.isReady() || !isUserVolumeFolder(folder))
            continue;
        volumes.push_back({folder, labelOf(storage, folder)});
    }
    std::sort(volumes.begin(), volumes.end(),
              [](const Volume& a, const Volume& b) { return a.folder < b.folder; });
    return volumes;
}

// The kernel marks its mount table as an exceptional condition on the open file each time
// a volume is mounted or unmounted.
VolumeWatcher::VolumeWatcher(QObject* parent)
    : QObject(parent)
    , mounts_(QStringLiteral("/proc/self/mountinfo")) {
    if (!mounts_.open(QIODevice::ReadOnly))
        return;
    notifier_ = new QSocketNotifier(mounts_.handle(), QSocketNotifier::Exception, this);
    connect(notifier_, &QSocketNotifier::activated, this, &VolumeWatcher::changed);
}
