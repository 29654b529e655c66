#pragma once

#include "components/CustomShellListBox.h"
#include "gui/Loadable.h"
#include "gui/WaitCursor.h"
#include "platform/FolderSearch.h"

#include <optional>
#include <string>
#include <vector>

// The directory list box: the files of one folder whose names match a mask, as full paths
// in name order (case ignored), one item for names that differ only in case. Every write
// of Directory or Mask, and the end of loading, reads the folder again.
class TShellListBox : public TCustomShellListBox, public Loadable {
    Q_OBJECT
    // Sorted stays on: a form description cannot switch it off.
    Q_PROPERTY(bool Sorted READ isSorted STORED false)
    Q_PROPERTY(QString Directory READ directoryProperty WRITE setDirectoryProperty)
    Q_PROPERTY(QString Mask READ maskProperty WRITE setMaskProperty)

public:
    explicit TShellListBox(QWidget* parent = nullptr);

    // The folder, ending in the delimiter unless empty; empty, it is the program's folder
    // from the next Update on.
    const std::string& Directory() const { return FDirectory; }
    // Name patterns separated by ";": "*.mp3;*.wav". Blanks belong to the patterns.
    const std::string& Mask() const { return FMask; }
    // The full path of the item the user picked last.
    const std::string& FileName() const { return FFileName; }

    void SetDirectory(const std::string& value);
    void SetMask(const std::string& value);

    // Reads the folder again under the wait cursor: the files (not folders) that each
    // pattern of the mask finds, in the pattern's order, into a working list that is sorted
    // when the list box is, and that then ignores a path equal to one it holds (sameText);
    // then the items become that list. A pattern that finds nothing, or a folder that
    // cannot be read, adds nothing.
    virtual void Update();
    void Loaded() override;

    // Run after OnClick when the user picks an item.
    TNotifyEvent OnChange;

protected:
    void Click() override;
    // The entries one pattern finds: listMatching.
    virtual std::optional<std::vector<FolderEntry>> findMatching(const std::string& pathPattern);

private:
    void addMatches(StringList& found, const std::string& pattern);

    QString directoryProperty() const;
    void setDirectoryProperty(const QString& value);
    QString maskProperty() const;
    void setMaskProperty(const QString& value);

    std::string FDirectory;
    std::string FMask;
    std::string FFileName;
    WaitCursor waitCursor_;
};
