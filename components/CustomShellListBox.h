#pragma once

#include "gui/FileIcons.h"
#include "gui/ListBox.h"
#include "platform/PathSyntax.h"

#include <string>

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
