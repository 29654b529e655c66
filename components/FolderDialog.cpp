/*
 * Lets the user pick a folder in a modal browser and keeps the choice in FDirectory. Execute fills
 * a BrowseInfo from the properties and runs a FolderBrowser, whose signals pass through the static
 * BrowseCallbackProc back to the dialog's own handlers. FShown and FWnd record that a browser is
 * open: they are set once it is ready and reset after it closes, and selection changes and status
 * texts depend on them. The property accessors at the end convert between Qt's text and the system
 * code page.
 */
#include "components/FolderDialog.h"

#include "gui/TextConversion.h"
#include "platform/FileSystem.h"

#include <utility>

namespace {
// Counts characters, not bytes, so that a two-byte character counts once towards the length limit
// in withoutFinalDelimiter.
std::size_t characterCount(const CodePage& codePage, std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += codePage.charLength(text, pos))
        ++count;
    return count;
}

struct FlagValue {
    TFolderDialogListedFlag flag;
    unsigned value;
};
// A table is needed because ordinals and shell bits do not match: lfReturnOnlyFSDirs has ordinal 4
// but the bit 0x0001.
constexpr FlagValue flagValues[] = {
    {lfBrowseForComputer, BrowseFlags::browseForComputer},
    {lfBrowseForPrinter, BrowseFlags::browseForPrinter},
    {lfDontGoBelowDomain, BrowseFlags::dontGoBelowDomain},
    {lfReturnFSAncestors, BrowseFlags::returnFSAncestors},
    {lfReturnOnlyFSDirs, BrowseFlags::returnOnlyFSDirs},
    {lfStatusText, BrowseFlags::statusText},
};
} // namespace

TFolderDialog::TFolderDialog(QWidget* owner, PathSyntax syntax)
    : QObject(owner)
    , syntax_(std::move(syntax)) {}

TFolderDialog::~TFolderDialog() = default;

bool TFolderDialog::Execute() {
    // Checked before anything changes, so FDirectory keeps its earlier value when this throws.
    if (!FolderBrowser::available())
        throw TFolderDialogException();
    // An item without a path would come back empty, and counts as no choice.
    FDirectory = browse().value_or(std::string());
    // Reset before OnClose runs, so a status text set by that handler is only stored. FDirectory
    // is already final then, but the result is read after the handler, which can still change it
    // through SetDirectory.
    FShown = false;
    FWnd = nullptr;
    run(OnClose);
    return !FDirectory.empty();
}

// Runs the browser until it is closed. Its signals reach the dialog as the shell's
// notifications reach its callback.
std::optional<std::string> TFolderDialog::browse() {
    // Lives on the stack and is captured by reference; the connections end with it, so no handler
    // can run on a dead browser.
    FolderBrowser browser(browseInfo());
    connect(&browser, &FolderBrowser::initialized, this, [this, &browser] {
        BrowseCallbackProc(&browser, BrowseMessages::initialized, nullptr, this);
    });
    connect(&browser, &FolderBrowser::selectionChanged, this,
            [this, &browser](const std::optional<std::string>& folder) {
                BrowseCallbackProc(&browser, BrowseMessages::selectionChanged,
                                   folder ? &*folder : nullptr, this);
            });
    browser.exec();
    return browser.chosenFolder();
}

BrowseInfo TFolderDialog::browseInfo() const {
    BrowseInfo info;
    info.owner = qobject_cast<QWidget*>(parent());
    // A root that is not an existing folder gives none, as GetPIDL returns nothing for it.
    if (!FRootDir.empty())
        info.root = GetPIDL(FRootDir);
    info.title = FCaption;
    // The new-folder button is there whatever ListedFlags says: the default set gives 0x0001 |
    // 0x0040 = 0x0041.
    const unsigned flags = ListedFlagsToFlags() | BrowseFlags::newDialogStyle;
    info.onlyFileSystemFolders = flags & BrowseFlags::returnOnlyFSDirs;
    info.statusLine = flags & BrowseFlags::statusText;
    info.newFolderButton = flags & BrowseFlags::newDialogStyle;
    return info;
}

unsigned TFolderDialog::ListedFlagsToFlags() const {
    unsigned flags = 0;
    for (const FlagValue& each : flagValues) {
        if (FListedFlags.contains(each.flag))
            flags |= each.value;
    }
    return flags;
}

std::optional<std::string> TFolderDialog::GetPIDL(const std::string& path) {
    if (!isFolder(path))
        return std::nullopt;
    return path;
}

int TFolderDialog::BrowseCallbackProc(FolderBrowser* window, unsigned message,
                                      const std::string* param, QObject* data) {
    auto* dialog = qobject_cast<TFolderDialog*>(data);
    // A null `data`, or an object of another class, is ignored.
    if (!dialog)
        return 0;
    if (message == BrowseMessages::initialized)
        dialog->browserInitialized(window);
    else if (message == BrowseMessages::selectionChanged)
        dialog->browserSelectionChanged(param);
    return 0;
}

// The start folder is selected before FShown is set, so its selection change is not
// reported; OnShow, too, runs while the browser does not count as shown yet.
void TFolderDialog::browserInitialized(FolderBrowser* window) {
    if (window && !FStartDir.empty())
        window->selectFolder(FStartDir);
    run(OnShow);
    FShown = true;
    FWnd = window;
}

void TFolderDialog::browserSelectionChanged(const std::string* folder) {
    if (!FShown)
        return;
    // With nothing selected the directory becomes empty, so OnSelectionChange never sees the
    // folder selected before.
    FDirectory = folder ? *folder : std::string();
    run(OnSelectionChange);
}

std::string TFolderDialog::withoutFinalDelimiter(std::string value) const {
    // "C:\" has 3 characters and stays whole, while "C:\a\" has 5 and becomes "C:\a".
    if (characterCount(syntax_.codePage(), value) > 3 && syntax_.endsWithDelimiter(value))
        value.pop_back();
    return value;
}

void TFolderDialog::SetRootDir(const std::string& value) {
    FRootDir = withoutFinalDelimiter(value);
}

void TFolderDialog::SetStartDir(const std::string& value) {
    FStartDir = withoutFinalDelimiter(value);
}

void TFolderDialog::SetStatusText(const std::string& value) {
    // FWnd is a QPointer and turns null if the browser is destroyed, hence the test of both.
    if (FShown && FWnd && FListedFlags.contains(lfStatusText))
        FWnd->setStatusText(value);
    FStatusText = value;
}

QString TFolderDialog::captionProperty() const {
    return displayText(FCaption);
}
void TFolderDialog::setCaptionProperty(const QString& value) {
    SetCaption(systemText(value));
}
QString TFolderDialog::rootDirProperty() const {
    return displayText(FRootDir);
}
void TFolderDialog::setRootDirProperty(const QString& value) {
    SetRootDir(systemText(value));
}
QString TFolderDialog::startDirProperty() const {
    return displayText(FStartDir);
}
void TFolderDialog::setStartDirProperty(const QString& value) {
    SetStartDir(systemText(value));
}
QString TFolderDialog::statusTextProperty() const {
    return displayText(FStatusText);
}
void TFolderDialog::setStatusTextProperty(const QString& value) {
    SetStatusText(systemText(value));
}

void TFolderDialog::setListedFlagsProperty(int value) {
    // The cast keeps the low byte and fromByte the six known flags: 0x1FF becomes 0xFF, then 0x3F.
    SetListedFlags(TFolderDialogListedFlags::fromByte(static_cast<std::uint8_t>(value)));
}
