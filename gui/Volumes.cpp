#include "gui/Volumes.h"

#include <algorithm>

#include <QDir>
#include <QSocketNotifier>
#include <QStorageInfo>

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
        const QString name = storage.name();
        volumes.push_back({folder, name.isEmpty() ? QDir(storage.rootPath()).dirName() : name});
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
