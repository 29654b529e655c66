/*
 * Shows file paths as an icon and a shortened name, and fills one kind of list from a folder. The
 * display settings change only what DrawItem paints through ItemText; the items keep their full
 * paths. In TShellListBox a new directory or mask, or the end of loading, leads to Update, which
 * splits the mask, gathers the files of each pattern in a working list and puts that list in place
 * of the items.
 */
#include "components/ShListbx.h"

#include "gui/TextConversion.h"
#include "platform/Catalog.h"
#include "platform/System.h"
#include "platform/Text.h"

namespace {
constexpr QSize shellIconSize(16, 16);
// A disabled list draws its names in the colour of an inactive window's title bar, as the
// Windows desktop paints it.
constexpr QColor inactiveCaptionColor(191, 205, 219);
} // namespace

TCustomShellListBox::TCustomShellListBox(QWidget* parent)
    : ListBox(parent) {
    setItemHeight(17);
}

// The setting is a reference to one of the display flags. The viewport's update only schedules a
// paint, so several settings changed in a row can share one.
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
    // An entry without a name part, such as the root of a drive, is shown by its first two bytes:
    // "C:\" gives "(C:)" and the word after it.
    if (name.empty())
        name = userText("(%1) ﾄﾞﾗｲﾌﾞ", {entry.substr(0, 2)}); // half-width katakana
    return std::string(syntax_.withoutExtension(name));
}

void TCustomShellListBox::DrawItem(int Index, const QRect& Rect, OwnerDrawState) {
    const std::string entry(items()[Index]);
    const std::string text = ItemText(entry);
    canvas().fillRect(Rect);
    if (!isEnabled())
        canvas().textColor = inactiveCaptionColor;
    if (!FShowIcon) {
        canvas().textOut(Rect.left() + 4, Rect.top() + 2, text);
        return;
    }
    const QIcon icon = FShowUnexistFileIcon ? icons_.iconOfName(entry) : icons_.iconOfItem(entry);
    canvas().drawIcon(Rect.left() + 1, Rect.top(), icon, shellIconSize);
    // The text starts one item height plus 4 from the left edge: 21 with the constructor's height
    // of 17, which leaves 4 pixels free after an icon that covers 1 to 16.
    canvas().textOut(Rect.left() + itemHeight() + 4, Rect.top() + 2, text);
}

namespace {

// Each ";" ends a pattern: "a;" gives "a" and "", "" gives "". A ";" is never the second
// byte of a double-byte character.
std::vector<std::string> splitMask(std::string_view mask) {
    std::vector<std::string> patterns;
    for (std::size_t start = 0;;) {
        const std::size_t end = mask.find(';', start);
        // For the last pattern end is npos, and substr cuts the huge count to what remains. After
        // "a;" start is 2, the size of the mask, which substr still accepts.
        patterns.emplace_back(mask.substr(start, end - start));
        if (end == std::string_view::npos)
            return patterns;
        start = end + 1;
    }
}

} // namespace

TShellListBox::TShellListBox(QWidget* parent)
    : TCustomShellListBox(parent) {
    setSorted(true);
}

void TShellListBox::SetDirectory(const std::string& value) {
    FDirectory = value.empty() ? value : syntax().withTrailingDelimiter(value);
    Update();
}

void TShellListBox::SetMask(const std::string& value) {
    FMask = value;
    Update();
}

void TShellListBox::Update() {
    items().clear();
    const std::string mask = lowerCase(FMask, syntax().codePage());
    StringList found(syntax().codePage());
    if (FDirectory.empty())
        FDirectory = programFolder();
    BusyScope busy(&waitCursor_);
    // Duplicates are ignored only in a sorted list, so both are set before the first file arrives:
    // "*.mp3;a*" finds a.mp3 twice but lists it once.
    found.setSorted(isSorted());
    found.setDuplicatesIgnored(true);
    for (const std::string& pattern : splitMask(mask))
        addMatches(found, pattern);
    StringListUpdate update(items());
    items().clear();
    items().append(found);
}

void TShellListBox::addMatches(StringList& found, const std::string& pattern) {
    const auto entries = findMatching(FDirectory + pattern);
    if (!entries)
        return;
    for (const FolderEntry& entry : *entries) {
        if (!entry.isFolder)
            found.append(FDirectory + entry.name);
    }
}

std::optional<std::vector<FolderEntry>>
TShellListBox::findMatching(const std::string& pathPattern) {
    return listMatching(pathPattern);
}

void TShellListBox::Loaded() {
    Update();
}

void TShellListBox::Click() {
    const int index = itemIndex();
    // Set before the inherited Click, so that the OnClick and OnChange handlers already see the
    // new path; with no item selected it becomes empty.
    FFileName = index >= 0 ? items()[index] : std::string();
    TCustomShellListBox::Click();
    if (OnChange)
        OnChange(this);
}

QString TShellListBox::directoryProperty() const {
    return displayText(FDirectory);
}
void TShellListBox::setDirectoryProperty(const QString& value) {
    SetDirectory(systemText(value));
}
QString TShellListBox::maskProperty() const {
    return displayText(FMask);
}
void TShellListBox::setMaskProperty(const QString& value) {
    SetMask(systemText(value));
}
