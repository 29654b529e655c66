#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QFile>
#include <QObject>
#include <QString>

class QSocketNotifier;

// A mounted volume of the user's: a USB stick, a card, a player, a disk mounted by hand.
struct Volume {
    std::string folder;
    // The volume's label, or its folder's name when it has none.
    QString name;
};

// Whether a volume mounted at `folder` is one of the user's: mounted under /media,
// /run/media or /mnt, where the desktop and people mount them.
bool isUserVolumeFolder(std::string_view folder);

// The user's volumes that are mounted now, in the order of their folders.
std::vector<Volume> userVolumes();

// Tells when a volume is mounted or unmounted, from the kernel's mount table; tells nothing
// where there is none to watch.
class VolumeWatcher : public QObject {
    Q_OBJECT

public:
    explicit VolumeWatcher(QObject* parent = nullptr);

signals:
    void changed();

private:
    QFile mounts_;
    QSocketNotifier* notifier_ = nullptr;
};
