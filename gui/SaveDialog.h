#pragma once

#include <functional>
#include <optional>
#include <string>

class QWidget;

// The dialog that asks where to save a file. It asks no question of its own when the file
// exists, and on success makes the chosen folder the process's current one.
class SaveDialog {
public:
    // The folder the dialog opens in, and the file name proposed (given the default
    // extension when it has none or names a folder there); afterwards the chosen file's full
    // path.
    std::string InitialDir;
    std::string FileName;
    // Appended, after a dot, to a name chosen without an extension.
    std::string DefaultExt;
    // "description|pattern|description|pattern…"; "*.*" stands for every file.
    std::string Filter;

    // Shows the dialog; false when it was cancelled.
    bool Execute(QWidget* parent);

    // While set, the dialog is not shown: the stand-in sees it and answers with the file
    // chosen, or nothing for a cancel.
    using StandIn = std::function<std::optional<std::string>(const SaveDialog&)>;
    static void setStandIn(StandIn standIn);

private:
    void proposeDefaultExtension();
    std::optional<std::string> ask(QWidget* parent) const;
};
