#pragma once

#include <functional>
#include <optional>
#include <string>

class QWidget;

// The dialog that asks where to save a file. It asks no question of its own when the file
// exists, and on success makes the chosen folder the process's current one.
class SaveDialog {
public:
    // The folder the dialog opens in, and the file name proposed (given the extension to add
    // when it has none or names a folder there); afterwards the chosen file's full path.
    std::string InitialDir;
    std::string FileName;
    // Appended, after a dot, to a name chosen without an extension, unless the chosen
    // filter names one ("*.m3u8"), which is appended then.
    std::string DefaultExt;
    // "description|pattern|description|pattern…"; "*.*" stands for every file.
    std::string Filter;
    // The filter chosen, counting from 1: the one the dialog opens with, afterwards the
    // user's choice.
    int FilterIndex = 1;

    // Shows the dialog; false when it was cancelled.
    bool Execute(QWidget* parent);

    // While set, the dialog is not shown: the stand-in sees it (and may choose a filter) and
    // answers with the file chosen, or nothing for a cancel.
    using StandIn = std::function<std::optional<std::string>(SaveDialog&)>;
    static void setStandIn(StandIn standIn);

private:
    void proposeExtension();
    std::optional<std::string> ask(QWidget* parent);
    // The extension that a name chosen without one gets.
    std::string extensionToAdd() const;
};
