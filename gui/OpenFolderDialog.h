#pragma once

#include <functional>
#include <optional>
#include <string>

class QString;
class QWidget;

// Qt's file dialog asking for an existing folder, folders alone shown. The transfer's folder
// picker is the shell's browser of drives and volumes; this one is for a folder to read from.
class OpenFolderDialog {
public:
    // The folder chosen, opening in `initialDir`; nothing when the dialog was cancelled.
    static std::optional<std::string> ask(QWidget* parent, const QString& title,
                                          const std::string& initialDir);

    // While set, the dialog is not shown: the stand-in sees the folder it would open in and
    // answers with the folder chosen, or nothing for a cancel.
    using StandIn = std::function<std::optional<std::string>(const std::string& initialDir)>;
    static void setStandIn(StandIn standIn);
};
