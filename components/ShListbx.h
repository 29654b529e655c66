#pragma once

#include "gui/FileIcons.h"
#include "gui/ListBox.h"
#include "gui/Loadable.h"
#include "gui/WaitCursor.h"
#include "platform/FolderSearch.h"
#include "platform/PathSyntax.h"

#include <optional>
#include <string>
#include <vector>

// A list box whose items are file paths, each drawn as the file's small icon and its name
// (with or without the extension) or its whole path. The items themselves stay as they
// are; only how they are shown changes.
class TCustomShellListBox : public ListBox {
    Q_OBJECT
    Q_PROPERTY(bool ShowExtention READ ShowExtention WRITE SetShowExtention)
    Q_PROPERTY(bool ShowFullPath READ ShowFullPath WRITE SetShowFullPath)
    Q_PROPERTY(bool ShowIcon READ ShowIcon WRITE SetShowIcon)

public:
    explicit TCustomShellListBox(QWidget* parent = nullptr);

    bool ShowExtention() const { return FShowExtention; }
    bool ShowFullPath() const { return FShowFullPath; }
    bool ShowIcon() const { return FShowIcon; }
    bool ShowUnexistFileIcon() const { return FShowUnexistFileIcon; }

    // Each writer redraws the list when the value changes, and only then.
    void SetShowExtention(bool value);
    void SetShowFullPath(bool value);
    void SetShowIcon(bool value);
    void SetShowUnexistFileIcon(bool value);

    // Selects every item; heard only in multiple selection.
    void SelectAll();

    // The text shown for an entry under the present settings.
    std::string ItemText(const std::string& entry) const;

protected:
    void DrawItem(int Index, const QRect& Rect, OwnerDrawState State) override;
    const PathSyntax& syntax() const { return syntax_; }

private:
    void setDisplay(bool& setting, bool value);

    bool FShowExtention = true;
    bool FShowFullPath = false;
    bool FShowIcon = true;
    bool FShowUnexistFileIcon = false;
    PathSyntax syntax_ = systemPathSyntax();
    FileIcons icons_;
};

// The file list box of the main window: adds the missing-file icon setting and sorted mode
// to what a form description sets.
class TFIListBox : public TCustomShellListBox {
    Q_OBJECT
    Q_PROPERTY(bool ShowUnexistFileIcon READ ShowUnexistFileIcon WRITE SetShowUnexistFileIcon)

public:
    using TCustomShellListBox::TCustomShellListBox;
};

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
