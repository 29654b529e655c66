#include "list/ListEditor.h"

#include "list/FileFilter.h"
#include "list/ListEntry.h"
#include "list/ListFile.h"
#include "list/ListLine.h"
#include "list/PathPresence.h"
#include "platform/Catalog.h"
#include "platform/FileSystem.h"
#include "platform/FolderWalk.h"
#include "platform/NamePattern.h"
#include "platform/Text.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::string_view allFiles = "*.*";

std::string allFilesHint() {
    return userText("リストする拡張子を制限できます。");
}

// "*.mp3", as the filter box's items are written: a mask that only an extension can
// satisfy, so the extension alone is compared, with nothing converted for ASCII names.
bool isExtensionMask(std::string_view mask) {
    // "*", "?" and "." are never the second byte of a double-byte character.
    return mask.size() > 2 && mask[0] == '*' && mask[1] == '.' &&
           std::none_of(mask.begin() + 2, mask.end(),
                        [](char c) { return c == '*' || c == '?' || c == '.'; });
}

// Adds to `missing` the entry that a list's `line` gives (`entry`, or the line as written),
// where it names a local path with nothing there (a link to nothing included).
void noteIfMissing(MissingFiles& missing, PathPresence& presence, std::string_view line,
                   const std::optional<std::string>& entry, bool location,
                   const PathSyntax& syntax) {
    ListLine kind = listLineKind(line, syntax);
    if (location && kind == ListLine::Comment)
        kind = ListLine::Relative;
    // A file URI of another host stays as written, and is no local path.
    if (kind != ListLine::Absolute && kind != ListLine::Relative &&
        (kind != ListLine::FileUri || !entry))
        return;
    // A folder is there, for what players play of it.
    std::string path = entry ? *entry : std::string(line);
    if (!presence.isThere(path))
        missing.add(std::move(path), kind == ListLine::Relative);
}

} // namespace

std::string StripPath(std::string_view entry, std::string_view path, const CodePage& codePage) {
    return replaceAllIgnoreCase(entry, path, "", codePage);
}

std::string nameLine(std::string name, const PathSyntax& syntax) {
    const ListLine kind = listLineKind(name, syntax);
    if (kind == ListLine::Relative || kind == ListLine::Blank)
        return name;
    return std::string{'.', syntax.separator()} + name;
}

StringList namesOnly(const StringList& entries, const PathSyntax& syntax) {
    StringList names(syntax.codePage());
    for (const std::string_view line : entries.head())
        names.addHead(line);
    const StringList::Texts texts = entries.texts();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string_view entry = texts[i];
        // A comment or directive is no path: "#EXTINF:215,AC/DC - Live" keeps its slash.
        if (listLineKind(entry, syntax) == ListLine::Comment)
            names.append(entry);
        else
            names.append(
                nameLine(StripPath(entry, syntax.pathPart(entry), syntax.codePage()), syntax));
        if (const std::string_view lead = texts.lead(i); !lead.empty())
            names.setLead(static_cast<int>(i), lead);
    }
    return names;
}

std::string folderAboveFolderOf(std::string_view path, const PathSyntax& syntax) {
    return std::string(syntax.directory(syntax.directory(path)));
}

ListEditor::ListEditor(EntryList& entries, PathSyntax syntax)
    : FLoadList(syntax.codePage())
    , FMaskList(syntax.codePage())
    , entries_(entries)
    , syntax_(syntax) {}

ListEditor::ListEditor(EntryList& entries, const ListEditor& settings)
    : FLoadList(settings.syntax_.codePage())
    , FMaskList(settings.FMaskList)
    , FListPath(settings.FListPath)
    , FMask(settings.FMask)
    , entries_(entries)
    , syntax_(settings.syntax_)
    , walkOptions_(settings.walkOptions_)
    , unreadableFolderReport_(settings.unreadableFolderReport_)
    , listFaultReport_(settings.listFaultReport_)
    , missingFilesReport_(settings.missingFilesReport_)
    , listBase_(settings.listBase_) {}

std::optional<std::string> ListEditor::RefreshFilter(int index, std::string_view edit) {
    std::optional<std::string> hint;
    if (index == -1) {
        FMask = typedFilter(edit, syntax_).mask;
        hint = FMask == allFiles ? allFilesHint() : FMask;
    } else if (const std::optional<FileFilter> filter = fileFilterAt(index)) {
        FMask = filterMask(*filter);
        hint = *filter == FileFilter::All ? allFilesHint() : FMask;
    }
    splitMask();
    return hint;
}

void ListEditor::SetMask(std::string_view mask) {
    FMask = mask;
    splitMask();
}

void ListEditor::splitMask() {
    if (FMask.empty()) {
        FMaskList.assign({std::string(allFiles)});
        return;
    }
    FMaskList.assign(masksOf(FMask, syntax_.codePage()));
}

int ListEditor::FilterHits(std::string_view path) {
    FExtKey = "*";
    FExtKey += syntax_.extension(path);
    if (!FMaskList.isEmpty() && FMaskList[0] == allFiles)
        return 1;
    const CodePage& codePage = syntax_.codePage();
    // Listed once, however many masks let it through.
    for (const std::string_view mask : FMaskList.texts()) {
        if (isExtensionMask(mask) ? sameText(mask, FExtKey, codePage)
                                  : matchesNamePattern(syntax_.namePart(path), mask, codePage))
            return 1;
    }
    return 0;
}

std::string ListEditor::CountText() const {
    return countText(entries_.items().count());
}

std::string ListEditor::countText(int count) {
    return userText("リスト %1", {std::to_string(count)});
}

void ListEditor::AddDropped(const std::vector<std::string>& items, const IntakeSteps& steps) {
    StringListUpdate update(entries_.items());
    // A folder is walked whatever its name, so "Disc.1" or "x.m3u" too. The folders of the
    // drop share one walk, whose readers read a folder ahead while those before it are
    // walked: a thousand album folders cost what their parent would.
    std::vector<bool> folderAt;
    std::vector<std::string> folders;
    for (const std::string& path : items) {
        folderAt.push_back(isFolder(path));
        if (folderAt.back())
            folders.push_back(syntax_.withTrailingDelimiter(path));
    }
    FolderWalkOptions options = walkOptions_;
    // A sorted list has each folder walked in its own order: what it takes in then comes
    // nearly in place, which costs little to place.
    const StringList& list = entries_.items();
    if (list.isSorted() && !options.order)
        options.order = [codePage = list.codePage()](std::string_view a, std::string_view b) {
            return sortedOrder(a, b, codePage) < 0;
        };
    std::optional<FolderWalk> walk;
    if (!folders.empty())
        walk.emplace(folders, syntax_, std::move(options));
    for (std::size_t i = 0; i < items.size() && !steps.stop.stop_requested(); ++i) {
        addDroppedPath(items[i], folderAt[i], walk ? &*walk : nullptr, steps);
        if (steps.progress)
            steps.progress();
    }
}

void ListEditor::addDroppedPath(const std::string& path, bool folder, FolderWalk* walk,
                                const IntakeSteps& steps) {
    if (folder) {
        FListPath = path;
        AddFolder(*walk, steps);
        return;
    }
    const std::optional<ListFormat> format = listFormatOf(path, syntax_);
    if (!format || !addListFile(path, *format))
        entries_.items().append(path);
}

bool ListEditor::addListFile(const std::string& path, ListFormat format) {
    std::string before = std::exchange(FListPath, path);
    const std::string listFolder =
        listBase_.empty() ? std::string(syntax_.pathPart(path)) : listBase_;
    const ListReading reading =
        readListFile(path, format, FLoadList, syntax_.codePage(), listFolder);
    if (!reading.isList) {
        FListPath = std::move(before);
        return false;
    }
    for (const ListFault& fault : reading.faults) {
        if (listFaultReport_)
            listFaultReport_(path, fault);
    }
    // Players read a relative path against the list file's folder, whatever the current
    // folder is (unless another is given). Most lines stay as they were written, and are taken over
    // without a copy of their bytes.
    const auto entryOf = reading.locations ? locationEntry : listEntry;
    MissingFiles missing;
    PathPresence presence(syntax_);
    for (int i = 0; i < FLoadList.count(); ++i) {
        const std::string_view line = FLoadList[i];
        std::optional<std::string> entry = entryOf(line, listFolder, syntax_);
        if (missingFilesReport_)
            noteIfMissing(missing, presence, line, entry, reading.locations, syntax_);
        if (entry)
            FLoadList.replace(i, *entry);
    }
    if (missing.count > 0)
        missingFilesReport_(path, missing);
    entries_.items().append(FLoadList);
    return true;
}

bool ListEditor::ToggleSorted() {
    const bool sorted = !entries_.items().isSorted();
    entries_.setSorted(sorted);
    entries_.setItemIndex(-1);
    return sorted;
}

bool ListEditor::moveSelected(int offset) {
    const int from = entries_.itemIndex();
    const int to = from + offset;
    if (from < 0 || to < 0 || to >= entries_.items().count())
        return false;
    entries_.setSorted(false);
    entries_.items().move(from, to);
    entries_.setItemIndex(to);
    return true;
}

bool ListEditor::MoveUp() {
    return moveSelected(-1);
}

bool ListEditor::MoveDown() {
    return moveSelected(1);
}

void ListEditor::DeleteSelected() {
    const int selected = entries_.itemIndex();
    if (selected < 0)
        return;
    StringList& entries = entries_.items();
    entries.remove(selected);
    entries_.setItemIndex(std::min(selected, entries.count() - 1));
}

void ListEditor::Clear() {
    FListPath.clear();
    entries_.items().clear();
}

ListEditor::SavePlace ListEditor::SavePreset() const {
    // A PLS or XSPF list is proposed as the list of lines it is saved as, beside it.
    if (!FListPath.empty())
        return {std::string(syntax_.pathPart(FListPath)),
                asListOfLines(syntax_.namePart(FListPath), syntax_)};
    SavePlace place{std::nullopt, "NewList.m3u"};
    const StringList& entries = entries_.items();
    if (!entries.isEmpty())
        place.folder = folderAboveFolderOf(entries[0], syntax_);
    return place;
}

std::vector<ListEditor::LeftOutEntry> ListEditor::SaveList(const std::string& path, bool stripPaths,
                                                           ListEncoding asked) {
    const StringList& entries = entries_.items();
    const ListEncoding encoding = encodingFor(path, asked, syntax_);
    const std::vector<LeftOutLine> leftOut =
        stripPaths ? WriteListFile(path, namesOnly(entries, syntax_), encoding, syntax_.codePage())
                   : WriteListFile(path, entries, encoding, syntax_.codePage());
    FListPath = path;
    return leftOutEntries(leftOut);
}

std::vector<ListEditor::LeftOutEntry>
ListEditor::WriteList(const std::function<void(std::string_view)>& write, bool stripPaths,
                      ListEncoding encoding) const {
    const std::vector<LeftOutLine> leftOut =
        stripPaths ? writeListPieces(namesOnly(entries_.items(), syntax_), encoding,
                                     syntax_.codePage(), write)
                   : writeListPieces(entries_.items(), encoding, syntax_.codePage(), write);
    return leftOutEntries(leftOut);
}

std::vector<ListEditor::LeftOutEntry>
ListEditor::leftOutEntries(const std::vector<LeftOutLine>& leftOut) const {
    const StringList& entries = entries_.items();
    std::vector<LeftOutEntry> named;
    for (const LeftOutLine& line : leftOut)
        named.push_back(
            {line.line.empty() ? std::string(entries[static_cast<int>(*line.index)]) : line.line,
             line.reason});
    return named;
}

void ListEditor::AddFolder(FolderWalk& walk, const IntakeSteps& steps) {
    StringList& entries = entries_.items();
    FolderWalkSteps walkSteps;
    walkSteps.file = [&](std::string_view path) {
        if (FilterHits(path) > 0)
            entries.append(path);
        if (steps.progress)
            steps.progress();
    };
    walkSteps.unreadable = [&](const std::string& folder, int osError) {
        if (unreadableFolderReport_)
            unreadableFolderReport_(std::string(syntax_.directory(folder)), osError);
    };
    walkSteps.stop = steps.stop;
    walk.walkNext(walkSteps);
}
