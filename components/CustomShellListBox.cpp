/*
 * Draws paths as list rows: DrawItem gets the text from ItemText, fills the background, then
 * paints the icon, if wanted, and the text. The display setters go through setDisplay, which only
 * asks for a repaint, since texts are worked out anew at each drawing.
 */
#include "components/CustomShellListBox.h"

#include "platform/Catalog.h"

namespace {
constexpr QSize shellIconSize(16, 16);
// A disabled list draws its names in the colour of an inactive window's title bar, as the
// Windows desktop paints it.
constexpr QColor inactiveCaptionColor(191, 205, 219);
} // namespace

TCustomShellListBox::TCustomShellListBox(QWidget* parent)
    : ListBox(parent) {
    // One pixel more than the icon's 16. DrawItem also places the text by this height: 17 + 4 puts
    // it 21 pixels in, clear of the icon that begins at 1.
    setItemHeight(17);
}

void TCustomShellListBox::setDisplay(bool& setting, bool value) {
    if (setting == value)
        return;
    setting = value;
    viewport()->update();
}

void TCustomShellListBox::SetShowExtention(bool value) {
    setDisplay(FShowExtention, value);
}
void TCustomShellListBox::SetShowFullPath(bool value) {
    setDisplay(FShowFullPath, value);
}
void TCustomShellListBox::SetShowIcon(bool value) {
    setDisplay(FShowIcon, value);
}
void TCustomShellListBox::SetShowUnexistFileIcon(bool value) {
    setDisplay(FShowUnexistFileIcon, value);
}

void TCustomShellListBox::SelectAll() {
    selectItemRange(0, items().count() - 1);
}

std::string TCustomShellListBox::ItemText(const std::string& entry) const {
    if (FShowFullPath)
        return entry;
    std::string name(syntax_.namePart(entry));
    if (FShowExtention)
        return name;
    // Without a name part, the first two characters stand for the entry, so a root "C:\" would
    // show as "(C:)" and the word for a drive.
    if (name.empty())
        name = userText("(%1) ﾄﾞﾗｲﾌﾞ", {entry.substr(0, 2)}); // half-width katakana
    return std::string(syntax_.withoutExtension(name));
}

void TCustomShellListBox::DrawItem(int Index, const QRect& Rect, OwnerDrawState) {
    const std::string entry(items()[Index]);
    const std::string text = ItemText(entry);
    canvas().fillRect(Rect);
    // Set ahead of the branch below, so that rows with and without an icon are both greyed.
    if (!isEnabled())
        canvas().textColor = inactiveCaptionColor;
    if (!FShowIcon) {
        canvas().textOut(Rect.left() + 4, Rect.top() + 2, text);
        return;
    }
    const QIcon icon = FShowUnexistFileIcon ? icons_.iconOfName(entry) : icons_.iconOfItem(entry);
    canvas().drawIcon(Rect.left() + 1, Rect.top(), icon, shellIconSize);
    canvas().textOut(Rect.left() + itemHeight() + 4, Rect.top() + 2, text);
}
