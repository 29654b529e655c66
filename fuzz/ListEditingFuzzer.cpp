// Runs a sequence of edits on the entry list, as the window's commands and its intake make
// them, against a plain vector that does the same by the book, and checks after each step
// that the list, what its observer was told and the model agree; then saves the list (in
// place, where a replace would lose a hard link, or by a replace) and reads it back.
//
// The first byte chooses the code page (bit 0: CP932, else UTF-8); the rest are commands,
// one byte each (its value mod the number of commands), followed by what the command takes:
// a byte for an index or a count, texts as a length byte and that many bytes.
#include "fuzz/Check.h"
#include "list/ExtendedM3u.h"
#include "list/ListEditor.h"
#include "list/ListFile.h"
#include "list/ListText.h"
#include "platform/CodePage.h"
#include "platform/EntryList.h"
#include "platform/StringList.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Lines = std::vector<std::string>;

// Enough for long lists and many edits, few enough to keep runs fast.
constexpr std::size_t maxCommands = 256;

class Input {
public:
    explicit Input(std::string_view bytes)
        : bytes_(bytes) {}
    bool empty() const { return bytes_.empty(); }
    std::uint8_t byte() {
        if (bytes_.empty())
            return 0;
        const auto value = static_cast<std::uint8_t>(bytes_.front());
        bytes_.remove_prefix(1);
        return value;
    }
    // No entry holds a zero byte: no file name does, and a list file ends at one.
    std::string text() {
        const std::size_t length = std::min<std::size_t>(byte() % 32, bytes_.size());
        std::string taken(bytes_.substr(0, length));
        bytes_.remove_prefix(length);
        std::replace(taken.begin(), taken.end(), '\0', '0');
        return taken;
    }
    // An index in [0, count).
    int index(int count) { return count == 0 ? 0 : byte() % count; }

private:
    std::string_view bytes_;
};

// What a list control does with the changes it is told of: its own copy of the texts, read
// from the list when a change is done. Also checks that changes come in pairs.
class ControlModel : public StringList::Observer {
public:
    explicit ControlModel(const StringList& list)
        : list_(list) {}
    void aboutToChange(const StringList::Change&) override {
        CHECK(!changing_);
        changing_ = true;
    }
    void changed(const StringList::Change& change) override {
        CHECK(changing_);
        changing_ = false;
        const auto at = [&] { return texts_.begin() + change.index; };
        switch (change.kind) {
        case StringList::Change::Kind::Insert:
            CHECK(change.index >= 0 && change.index <= static_cast<int>(texts_.size()) &&
                  change.count >= 1 && change.index + change.count <= list_.count());
            for (int i = 0; i < change.count; ++i)
                texts_.insert(at() + i, std::string(list_[change.index + i]));
            break;
        case StringList::Change::Kind::Remove:
            CHECK(change.index >= 0 && change.index < static_cast<int>(texts_.size()));
            texts_.erase(at());
            break;
        case StringList::Change::Kind::Move: {
            CHECK(change.index >= 0 && change.index < static_cast<int>(texts_.size()));
            CHECK(change.to >= 0 && change.to < static_cast<int>(texts_.size()));
            std::string moved = std::move(*at());
            texts_.erase(at());
            texts_.insert(texts_.begin() + change.to, std::move(moved));
            break;
        }
        case StringList::Change::Kind::Replace:
            CHECK(change.index >= 0 && change.index < static_cast<int>(texts_.size()));
            *at() = list_[change.index];
            break;
        case StringList::Change::Kind::Reset:
            texts_ = list_.lines();
            break;
        }
    }
    const Lines& texts() const { return texts_; }
    bool changing() const { return changing_; }

private:
    const StringList& list_;
    Lines texts_;
    bool changing_ = false;
};

// The list by the book: a vector, kept sorted by insertion in sorted mode, with the
// selection of a list control.
struct Model {
    CodePage codePage;
    Lines texts;
    bool sorted = false;
    bool duplicatesIgnored = false;
    int selected = -1;

    void append(const std::string& text) {
        if (!sorted) {
            texts.push_back(text);
            return;
        }
        if (duplicatesIgnored && std::any_of(texts.begin(), texts.end(), [&](const auto& held) {
                return sameText(held, text, codePage);
            }))
            return;
        // After the byte-equal texts that came before it.
        const auto place =
            std::upper_bound(texts.begin(), texts.end(), text, [&](const auto& a, const auto& b) {
                return sortedOrder(a, b, codePage) < 0;
            });
        texts.insert(place, text);
    }
    void setSorted(bool on) {
        if (on && !sorted)
            std::stable_sort(texts.begin(), texts.end(), [&](const auto& a, const auto& b) {
                return sortedOrder(a, b, codePage) < 0;
            });
        sorted = on;
    }
    // Turned sorted while it ignores duplicates, a list keeps one of each run of equal texts:
    // which one is its own affair.
    void takeDeduplicated(const Lines& kept) {
        const auto equal = [&](const std::string& a, const std::string& b) {
            return sameText(a, b, codePage);
        };
        for (std::size_t i = 0; i < kept.size(); ++i) {
            CHECK(i == 0 || sortedOrder(kept[i - 1], kept[i], codePage) <= 0);
            CHECK(std::none_of(kept.begin(), kept.begin() + i,
                               [&](const auto& other) { return equal(other, kept[i]); }));
            CHECK(std::find(texts.begin(), texts.end(), kept[i]) != texts.end());
        }
        for (const std::string& text : texts)
            CHECK(std::any_of(kept.begin(), kept.end(),
                              [&](const auto& other) { return equal(other, text); }));
        texts = kept;
    }
    void move(int offset) {
        const int to = selected + offset;
        if (selected < 0 || to < 0 || to >= static_cast<int>(texts.size()))
            return;
        sorted = false;
        std::swap(texts[static_cast<std::size_t>(selected)], texts[static_cast<std::size_t>(to)]);
        selected = to;
    }
};

enum Command {
    Append,
    AppendList, // a batch handed on by the intake, sorted or not
    Select,
    MoveUp,
    MoveDown,
    DeleteSelected,
    ToggleSorted,
    Clear,
    Insert, // the list's own edits, in unsorted mode
    Replace,
    MoveTo,
    Assign,
    TakeEntries, // the intake handing its entries on
    IgnoreDuplicates,
    Update, // changes told as one, until the next Update
    commandCount,
};

void checkAgree(const StringList& list, const Model& model, const ControlModel& control,
                const PlainEntryList& entries, bool updating) {
    const Lines lines = list.lines();
    CHECK(lines == model.texts);
    CHECK(list.count() == static_cast<int>(lines.size()));
    CHECK(list.isSorted() == model.sorted);
    CHECK(entries.itemIndex() == model.selected);
    if (!updating)
        CHECK(!control.changing() && control.texts() == lines);
    std::size_t i = 0;
    for (const std::string_view text : list.texts())
        CHECK(i < lines.size() && text == lines[i++]);
    CHECK(i == lines.size());
}

void runCommands(Input& input, PlainEntryList& entries, ListEditor& editor, Model& model,
                 const ControlModel& control) {
    StringList& list = entries.items();
    const CodePage& codePage = model.codePage;
    bool updating = false;
    for (std::size_t step = 0; step < maxCommands && !input.empty(); ++step) {
        const int count = list.count();
        const int command = input.byte() % commandCount;
        switch (command) {
        case Append: {
            const std::string text = input.text();
            list.append(text);
            model.append(text);
            break;
        }
        case AppendList: {
            StringList batch(codePage);
            batch.setSorted(input.byte() & 1);
            for (int n = input.byte() % 8; n > 0; --n)
                batch.append(input.text());
            list.append(batch);
            for (const std::string& text : batch.lines())
                model.append(text);
            break;
        }
        case Select:
            // As a click in the list: an entry, or none.
            model.selected = input.index(count + 1) - 1;
            entries.setItemIndex(model.selected);
            break;
        case MoveUp:
            CHECK(editor.MoveUp() == (model.selected > 0));
            model.move(-1);
            break;
        case MoveDown:
            CHECK(editor.MoveDown() == (model.selected >= 0 && model.selected + 1 < count));
            model.move(1);
            break;
        case DeleteSelected:
            editor.DeleteSelected();
            if (model.selected >= 0) {
                model.texts.erase(model.texts.begin() + model.selected);
                model.selected = std::min(model.selected, static_cast<int>(model.texts.size()) - 1);
            }
            break;
        case ToggleSorted:
            CHECK(editor.ToggleSorted() == !model.sorted);
            model.setSorted(!model.sorted);
            if (model.sorted && model.duplicatesIgnored)
                model.takeDeduplicated(list.lines());
            model.selected = -1;
            break;
        case Clear:
            editor.Clear();
            CHECK(editor.FListPath.empty());
            model.texts.clear();
            // A list control drops its selection with its items.
            entries.setItemIndex(model.selected = -1);
            break;
        case Insert:
        case Replace:
        case MoveTo: {
            if (model.sorted || (command != Insert && count == 0))
                break;
            const int index = input.index(command == Insert ? count + 1 : count);
            if (command == MoveTo) {
                const int to = input.index(count);
                list.move(index, to);
                std::string moved = model.texts[static_cast<std::size_t>(index)];
                model.texts.erase(model.texts.begin() + index);
                model.texts.insert(model.texts.begin() + to, moved);
                break;
            }
            const std::string text = input.text();
            if (command == Insert) {
                list.insert(index, text);
                model.texts.insert(model.texts.begin() + index, text);
            } else {
                list.replace(index, text);
                model.texts[static_cast<std::size_t>(index)] = text;
            }
            entries.setItemIndex(model.selected = -1);
            break;
        }
        case Assign: {
            Lines texts;
            for (int n = input.byte() % 8; n > 0; --n)
                texts.push_back(input.text());
            list.assign(texts);
            model.texts.clear();
            for (const std::string& text : texts)
                model.append(text);
            entries.setItemIndex(model.selected = -1);
            break;
        }
        case TakeEntries: {
            const StringList taken = list.takeEntries();
            CHECK(taken.lines() == model.texts && list.isEmpty());
            model.texts.clear();
            entries.setItemIndex(model.selected = -1);
            break;
        }
        case IgnoreDuplicates:
            model.duplicatesIgnored = !model.duplicatesIgnored;
            list.setDuplicatesIgnored(model.duplicatesIgnored);
            break;
        case Update:
            if (updating)
                list.endUpdate();
            else
                list.beginUpdate();
            updating = !updating;
            break;
        }
        checkAgree(list, model, control, entries, updating);
    }
    if (updating)
        list.endUpdate();
    checkAgree(list, model, control, entries, false);
}

std::vector<std::u16string> inUtf16(const Lines& lines, const CodePage& codePage) {
    std::vector<std::u16string> units;
    for (const std::string& line : lines)
        units.push_back(codePage.toUtf16(line));
    return units;
}

// The name that the list holds one line of its head by: "#EXTM3U", "#PLAYLIST".
std::string directiveName(std::string_view line) {
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    return std::string(line.substr(0, line.find_first_of(": \t")));
}

// The lines of a list file, read back, as a list written in the code page gives them again:
// the lines that describe the list first, the first of each name; then every other line in
// order, but for those that describe an entry, which go directly above the next entry, past
// comments and blank lines (and stay where they are after the last entry).
Lines readBack(const Lines& lines) {
    using Role = StringList::LineRole;
    Lines head, body, lead;
    std::size_t lastEntry = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (m3uLineRole(lines[i]) == Role::Entry)
            lastEntry = i;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        switch (m3uLineRole(line)) {
        case Role::Head:
            if (std::none_of(head.begin(), head.end(), [&](const std::string& held) {
                    return directiveName(held) == directiveName(line);
                }))
                head.push_back(line);
            break;
        case Role::Lead:
            (i < lastEntry ? lead : body).push_back(line);
            break;
        case Role::Entry:
            body.insert(body.end(), lead.begin(), lead.end());
            lead.clear();
            body.push_back(line);
            break;
        case Role::Other:
            body.push_back(line);
            break;
        }
    }
    head.insert(head.end(), body.begin(), body.end());
    return head;
}

// The list's lines: its head as it holds it, each entry below its lead.
Lines linesOf(const StringList& list) {
    Lines lines(list.head().begin(), list.head().end());
    const StringList::Texts texts = list.texts();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        forEachLine(texts.lead(i), [&](std::string_view line) { lines.emplace_back(line); });
        lines.emplace_back(texts[i]);
    }
    return lines;
}

// Saved as UTF-16, which reads back as the same characters, over an older, longer list:
// in place when a hard link shares the file, else by a replace that leaves the link
// alone. Read back, the directives of extended M3U lists go to the list's head and above
// their entries.
void checkSave(ListEditor& editor, const Lines& texts, const CodePage& codePage, bool inPlace) {
    const fs::path list = runFolder() / "list.m3u";
    const fs::path link = runFolder() / "link.lst";
    fs::remove(list);
    fs::remove(link);
    std::ofstream(list) << std::string(4096, 'x');
    if (inPlace)
        fs::create_hard_link(list, link);

    const auto leftOut = editor.SaveList(list.string(), false, ListEncoding::Utf16);
    CHECK(editor.FListPath == list.string());
    Lines kept;
    std::size_t next = 0;
    for (const std::string& text : texts) {
        if (next < leftOut.size() && leftOut[next].entry == text) {
            ++next;
            continue;
        }
        kept.push_back(text);
    }
    CHECK(next == leftOut.size());

    StringList read(codePage);
    CHECK(ReadM3u(list.string(), read, codePage).empty());
    CHECK(inUtf16(linesOf(read), codePage) == inUtf16(readBack(kept), codePage));
    if (inPlace) {
        StringList throughLink(codePage);
        ReadLst(link.string(), throughLink, codePage);
        CHECK(linesOf(throughLink) == linesOf(read));
        CHECK(fs::hard_link_count(list) == 2);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const CodePage codePage = data[0] & 1 ? CodePage::cp932() : CodePage::utf8();
    const PathSyntax syntax = PathSyntax::posix(codePage);
    Input input(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));

    PlainEntryList entries;
    entries.items() = StringList(codePage);
    ControlModel control(entries.items());
    entries.items().setObserver(&control);
    ListEditor editor(entries, syntax);
    Model model{codePage, {}};
    runCommands(input, entries, editor, model, control);
    checkSave(editor, model.texts, codePage, data[0] & 2);
    return 0;
}
