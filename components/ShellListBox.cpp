/*
 * Fills a list box with the files of one folder that match the patterns of a mask. Writing the
 * directory or the mask, or the end of loading, runs Update, which reaches the folder through
 * addMatches and the overridable findMatching, then replaces the items with what was gathered.
 * FDirectory must end in a delimiter by then, since patterns and file names are joined straight
 * onto it.
 */
#include "components/ShellListBox.h"

#include "gui/TextConversion.h"
#include "platform/ProgramFolder.h"
#include "platform/Text.h"

namespace {

// Each ";" ends a pattern: "a;" gives "a" and "", "" gives "". A ";" is never the second
// byte of a double-byte character.
std::vector<std::string> splitMask(std::string_view mask) {
    std::vector<std::string> patterns;
    for (std::size_t start = 0;;) {
        const std::size_t end = mask.find(';', start);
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
    // An empty value stays empty, because Update tests for that to fall back on the program's
    // folder.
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
    found.setSorted(isSorted());
    found.setDuplicatesIgnored(true);
    for (const std::string& pattern : splitMask(mask))
        addMatches(found, pattern);
    // Declared after busy, so it is destroyed first, while the wait cursor's scope is still open.
    StringListUpdate update(items());
    items().clear();
    items().append(found);
}

void TShellListBox::addMatches(StringList& found, const std::string& pattern) {
    const auto entries = findMatching(FDirectory + pattern);
    // No result ends only this pattern; what the others found stays in the list.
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

// Covers a form that sets neither property: the constructor itself reads no folder.
void TShellListBox::Loaded() {
    Update();
}

void TShellListBox::Click() {
    const int index = itemIndex();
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
