#pragma once

#include "platform/MountTable.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <QObject>
#include <QString>

class QSocketNotifier;

// Whether a volume mounted at `folder` is one of the user's: mounted under /media,
// /run/media or /mnt, where the desktop and people mount them (sticks, cards, players, FUSE
// mounts such as sshfs).
bool isUserVolumeFolder(std::string_view folder);

// The folders of the user's volumes mounted now, in their order, from the system's mount
// table alone: none of the volumes is asked anything, as one may not answer.
std::vector<std::string> userVolumeFolders();

// What a volume tells of itself when asked.
struct VolumeFacts {
    // Its folder is there to browse.
    bool isFolder = false;
    // Its label, or its folder's name when it has none.
    QString name;
};

// Asks the volume mounted at `folder` what it is, on a thread of its own that nobody waits
// for: a volume that does not answer holds that thread, never the caller's. `answered` runs
// on `receiver`'s thread once the volume answers, unless the receiver is gone by then.
void askVolume(QObject* receiver, const std::string& folder,
               std::function<void(const VolumeFacts&)> answered);

// Tells when a volume is mounted or unmounted, from the kernel's mount table; tells nothing
// where there is none to watch.
class VolumeWatcher : public QObject {
    Q_OBJECT

public:
    explicit VolumeWatcher(QObject* parent = nullptr);

signals:
    void changed();

private:
    MountTableWatch mounts_;
    QSocketNotifier* notifier_ = nullptr;
};
