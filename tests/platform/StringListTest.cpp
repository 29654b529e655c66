#include "platform/StringList.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <random>

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

StringList listOf(const Lines& lines, bool sorted = false) {
    StringList list;
    list.setSorted(sorted);
    for (const std::string& line : lines)
        list.append(line);
    return list;
}

TEST(StringListTest, SortedModeOrdersIgnoringCaseThenByBytes) {
    const StringList list = listOf({"b.mp3", "A.mp3", "c.mp3", "a.mp3", "B.mp3", "a.mp3"}, true);
    EXPECT_EQ(list.lines(), (Lines{"A.mp3", "a.mp3", "a.mp3", "B.mp3", "b.mp3", "c.mp3"}));
}

TEST(StringListTest, SortedModeComparesWholeTexts) {
    const StringList list = listOf({"/z/a.wav", "/Y/b.wav", "/y/a.wav"}, true);
    EXPECT_EQ(list.lines(), (Lines{"/y/a.wav", "/Y/b.wav", "/z/a.wav"}));
}

TEST(StringListTest, TurningSortedModeOnSortsAndOffKeepsTheOrder) {
    StringList list = listOf({"c", "a", "b"});
    list.setSorted(true);
    EXPECT_EQ(list.lines(), (Lines{"a", "b", "c"}));
    list.setSorted(false);
    list.append("0");
    EXPECT_EQ(list.lines(), (Lines{"a", "b", "c", "0"}));
}

TEST(StringListTest, InsertAndReplaceNeverReSort) {
    StringList list = listOf({"a", "c"}, true);
    list.insert(0, "z");
    list.replace(2, "b");
    EXPECT_EQ(list.lines(), (Lines{"z", "a", "b"}));
}

TEST(StringListTest, EditsByIndex) {
    StringList list = listOf({"a", "b", "c", "d"});
    list.move(0, 2);
    EXPECT_EQ(list.lines(), (Lines{"b", "c", "a", "d"}));
    list.move(3, 0);
    EXPECT_EQ(list.lines(), (Lines{"d", "b", "c", "a"}));
    list.remove(-1);
    list.remove(1);
    EXPECT_EQ(list.lines(), (Lines{"d", "c", "a"}));
    EXPECT_EQ(list.text(), "d\r\nc\r\na\r\n");
    list.clear();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.text(), "");
}

TEST(StringListTest, AssignSortsInSortedMode) {
    StringList list = listOf({"x"}, true);
    list.assign({"b", "a"});
    EXPECT_EQ(list.lines(), (Lines{"a", "b"}));
}

class RecordingObserver : public StringList::Observer {
public:
    void aboutToChange(const StringList::Change& change) override { record('<', change); }
    void changed(const StringList::Change& change) override { record('>', change); }
    std::string log;

private:
    void record(char when, const StringList::Change& change) {
        static const char kinds[] = "IRMPX";
        log += when;
        log += kinds[static_cast<int>(change.kind)];
        log += std::to_string(change.index);
        if (change.kind == StringList::Change::Kind::Move)
            log += "-" + std::to_string(change.to);
        if (change.count != 1)
            log += "+" + std::to_string(change.count);
        log += ' ';
    }
};

TEST(StringListTest, TellsItsObserverBeforeAndAfterEachChange) {
    RecordingObserver observer;
    StringList list = listOf({"b", "d"}, true);
    list.setObserver(&observer);
    list.append("c");
    list.move(0, 2);
    list.replace(1, "x");
    list.remove(0);
    EXPECT_EQ(observer.log, "<I1 >I1 <M0-2 >M0-2 <P1 >P1 <R0 >R0 ");
}

TEST(StringListTest, AnUpdateIsToldAsOneReset) {
    RecordingObserver observer;
    StringList list = listOf({}, true);
    list.setObserver(&observer);
    {
        StringListUpdate update(list);
        list.append("b");
        list.append("a");
        StringListUpdate nested(list);
        list.append("c");
    }
    EXPECT_EQ(observer.log, "<X0 >X0 ");
    EXPECT_EQ(list.lines(), (Lines{"a", "b", "c"}));
}

// A list handed on in parts, as a drop is taken in, lands as it would have whole: in order, or
// each text at its sorted place, told as one change a part. The parts share the bytes, and
// the list they come from goes on filling its block.
TEST(StringListTest, AListHandedOnInPartsLandsAsAWhole) {
    const Lines held = {"m", "A", "b"};
    const Lines texts = {"c", "B", "a", "b", "C", "a", "n"};
    for (const bool sorted : {false, true}) {
        StringList list = listOf(held, sorted);
        RecordingObserver observer;
        list.setObserver(&observer);
        StringList source;
        std::string_view last;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            source.append(texts[i]);
            if (!last.empty()) {
                EXPECT_EQ(source[source.count() - 1].data(), last.data() + last.size());
            }
            last = source[source.count() - 1];
            if (i % 3 == 2 || i + 1 == texts.size()) {
                StringList part = source.takeEntries();
                EXPECT_TRUE(source.isEmpty());
                part.setSorted(sorted);
                list.append(part);
            }
        }
        Lines all = held;
        all.insert(all.end(), texts.begin(), texts.end());
        EXPECT_EQ(list.lines(), listOf(all, sorted).lines()) << sorted;
        EXPECT_EQ(observer.log,
                  sorted ? "<X0 >X0 <X0 >X0 <X0 >X0 " : "<I3+3 >I3+3 <I6+3 >I6+3 <I9 >I9 ");
    }
}

// A list that took another's place keeps its observer, who hears of one reset; a sorted list
// takes a sorted one as placed and sorts one that is not.
TEST(StringListTest, AssigningAListTakesItsPlace) {
    for (const bool sorted : {false, true}) {
        StringList list = listOf({"x", "y"}, sorted);
        RecordingObserver observer;
        list.setObserver(&observer);
        list.assign(listOf({"c", "a", "b"}));
        EXPECT_EQ(list.lines(), sorted ? Lines({"a", "b", "c"}) : Lines({"c", "a", "b"}));
        StringList placed = listOf({"a", "B", "c"}, true);
        list.assign(std::move(placed));
        EXPECT_EQ(list.lines(), (Lines{"a", "B", "c"}));
        EXPECT_TRUE(placed.isEmpty());
        list.append("0");
        EXPECT_EQ(list.lines(), sorted ? Lines({"0", "a", "B", "c"}) : Lines({"a", "B", "c", "0"}));
        EXPECT_EQ(observer.log, sorted ? "<X0 >X0 <X0 >X0 <I0 >I0 " : "<X0 >X0 <X0 >X0 <I3 >I3 ");
    }
}

// What a list writes after it took another's place stays as long as the list: the memory
// that it wrote into before is given back and used again meanwhile.
TEST(StringListTest, TextsWrittenAfterAnAssignLastAsLongAsTheList) {
    StringList list;
    list.append("old");
    StringList other;
    other.append("new");
    list.assign(std::move(other));
    list.append("kept");
    for (int i = 0; i < 1000; ++i)
        list.append(std::string(200, 'z'));
    std::vector<std::unique_ptr<char[]>> reused;
    for (int i = 0; i < 1000; ++i) {
        reused.emplace_back(new char[256]);
        std::fill_n(reused.back().get(), 256, 'q');
    }
    EXPECT_EQ(list[1], "kept");
}

TEST(StringListTest, SortedModeCanIgnoreTextsEqualToOneHeld) {
    // Appended all at once, then one by one into a list that a control shows.
    const Lines texts = {"b.mp3", "A.mp3", "a.MP3", "ａ.mp3", "B.mp3", "a.mp3", "A.mp3"};
    const Lines kept = {"A.mp3", "ａ.mp3", "b.mp3"}; // width is not case
    StringList batch(CodePage::utf8());
    batch.setSorted(true);
    batch.setDuplicatesIgnored(true);
    for (const std::string& text : texts)
        batch.append(text);
    EXPECT_EQ(batch.lines(), kept);

    StringList shown(CodePage::utf8());
    shown.setSorted(true);
    shown.setDuplicatesIgnored(true);
    RecordingObserver observer;
    shown.setObserver(&observer);
    for (const std::string& text : texts)
        shown.append(text);
    EXPECT_EQ(shown.lines(), kept);
    batch.append("A.MP3"); // also against texts already merged
    EXPECT_EQ(batch.lines(), kept);

    // The count, asked first, leaves the duplicates out too.
    StringList counted;
    counted.setSorted(true);
    counted.setDuplicatesIgnored(true);
    for (const std::string& text : texts)
        counted.append(text);
    EXPECT_EQ(counted.count(), 3);
}

TEST(StringListTest, UnsortedListsKeepDuplicatesInOrder) {
    StringList list;
    list.setDuplicatesIgnored(true);
    for (const char* text : {"b", "a", "B", "b"})
        list.append(text);
    EXPECT_EQ(list.lines(), (Lines{"b", "a", "B", "b"}));
}

TEST(StringListTest, ViewsOfTextsStayValidUntilTheListIsCleared) {
    // Enough texts to fill several blocks, so that appends start new ones.
    StringList list;
    for (int i = 0; i < 20000; ++i)
        list.append("/music/" + std::to_string(i) + ".mp3");
    const std::string_view first = list[0];
    const std::string_view middle = list[10000];
    list.move(0, 19999);
    list.remove(10000);
    list.setSorted(true);
    list.append(std::string(5000, 'x'));
    list.insert(0, "/z.wav");
    EXPECT_EQ(first, "/music/0.mp3");
    EXPECT_EQ(middle, "/music/10000.mp3");
    EXPECT_EQ(list.count(), 20001);
}

TEST(StringListTest, AppendingAnotherListSharesItsTextsAndKeepsTheRules) {
    StringList other;
    other.assign({"b", "A", "a", "c"});
    other.replace(3, "C");
    StringList list;
    list.setSorted(true);
    list.setDuplicatesIgnored(true);
    list.append("B");
    list.append(other);
    EXPECT_EQ(list.lines(), (Lines{"A", "B", "C"}));

    // The texts outlive the list they came from, and later appends there change nothing.
    StringList unsorted;
    {
        StringList source;
        source.append("x");
        unsorted.append(source);
        unsorted.append(source);
        source.append("y");
        source.replace(0, "z");
    }
    unsorted.append("w");
    EXPECT_EQ(unsorted.lines(), (Lines{"x", "x", "w"}));
    unsorted.append(unsorted);
    EXPECT_EQ(unsorted.lines(), (Lines{"x", "x", "w", "x", "x", "w"}));
}

TEST(StringListTest, CopiesAndMovesAreIndependentLists) {
    StringList list;
    list.assign({"a", "b"});
    StringList copy = list;
    copy.append("c");
    list.append("d");
    copy.replace(0, "e");
    EXPECT_EQ(list.lines(), (Lines{"a", "b", "d"}));
    EXPECT_EQ(copy.lines(), (Lines{"e", "b", "c"}));

    StringList moved = std::move(list);
    list.append("f"); // a moved-from list is empty and usable
    moved.append("g");
    EXPECT_EQ(list.lines(), (Lines{"f"}));
    EXPECT_EQ(moved.lines(), (Lines{"a", "b", "d", "g"}));
}

TEST(StringListTest, AssignedLinesAreSplitInPlace) {
    StringList list;
    list.setSorted(true);
    list.assignLines(std::string("b\r\na\n\nc\rd\r\n"));
    EXPECT_EQ(list.lines(), (Lines{"", "a", "b", "c", "d"}));
    list.assignLines(std::string());
    EXPECT_TRUE(list.isEmpty());
}

// "#h" describes the list, "#l..." the next text that is no "#" line.
StringList::LineRole roleOf(std::string_view line) {
    using Role = StringList::LineRole;
    if (line.starts_with("#h"))
        return Role::Head;
    if (line.starts_with("#l"))
        return Role::Lead;
    return line.starts_with('#') ? Role::Other : Role::Entry;
}

// The texts with their leads, in order.
Lines withLeads(const StringList& list) {
    Lines lines;
    for (int i = 0; i < list.count(); ++i)
        lines.push_back(std::string(list.lead(i)) + std::string(list[i]));
    return lines;
}

TEST(StringListTest, LeadsAndTheHeadAreGatheredFromTheLinesAsRead) {
    StringList list;
    list.assignLines(
        std::string("#h:1\n#l1\nb\n# note\n#l2\n#h:2\n#l3\na\n#h tvg\n#l4\n# end\n#l5"));
    list.gatherLeads(roleOf);
    // Lines between a lead and its text stay where they were; leads with no text after them
    // stay texts.
    EXPECT_EQ(withLeads(list),
              (Lines{"#l1\r\nb", "# note", "#l2\r\n#l3\r\na", "#l4", "# end", "#l5"}));
    EXPECT_EQ(list.head(), (std::vector<std::string_view>{"#h:1"}));
}

TEST(StringListTest, LeadsTravelWithTheirTexts) {
    StringList list;
    list.assignLines(std::string("#h\n#la\na\nb\n#lc\nc\n"));
    list.gatherLeads(roleOf);
    list.move(0, 2);
    list.replace(2, "A");
    EXPECT_EQ(withLeads(list), (Lines{"b", "#lc\r\nc", "#la\r\nA"}));
    list.setSorted(true);
    EXPECT_EQ(withLeads(list), (Lines{"#la\r\nA", "b", "#lc\r\nc"}));
    list.remove(0);
    list.setLead(0, "#lb\r\n");
    EXPECT_EQ(withLeads(list), (Lines{"#lb\r\nb", "#lc\r\nc"}));

    // Into another list with leads and a head of its own, by copy, in parts and by move.
    StringList other;
    other.addHead("#h:other");
    other.append("z");
    other.setLead(0, "#lz\r\n");
    StringList copy = list;
    StringList part = copy.takeEntries();
    EXPECT_TRUE(copy.head().empty());
    other.append(part);
    other.append(list);
    EXPECT_EQ(withLeads(other),
              (Lines{"#lz\r\nz", "#lb\r\nb", "#lc\r\nc", "#lb\r\nb", "#lc\r\nc"}));
    EXPECT_EQ(other.head(), (std::vector<std::string_view>{"#h:other"}));
    StringList moved;
    moved.assign(std::move(other));
    EXPECT_EQ(withLeads(moved),
              (Lines{"#lz\r\nz", "#lb\r\nb", "#lc\r\nc", "#lb\r\nb", "#lc\r\nc"}));
    EXPECT_EQ(moved.head().size(), 1U);
    moved.clear();
    moved.append("y");
    EXPECT_EQ(withLeads(moved), (Lines{"y"}));
    EXPECT_TRUE(moved.head().empty());
}

TEST(StringListTest, AppendsInSortedModeComeOutInOrderWhateverTheirRuns) {
    // Runs in order, runs reversed and random texts, merged in batches of several sizes.
    std::mt19937 random(11);
    const std::string letters = "aAbB_ -1.";
    Lines texts;
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        for (std::size_t length = random() % 6; length > 0; --length)
            text += letters[random() % letters.size()];
        texts.push_back(text);
    }
    std::sort(texts.begin() + 1000, texts.begin() + 1500);
    std::sort(texts.begin() + 1500, texts.begin() + 2000, std::greater<>());
    StringList list(CodePage::utf8());
    list.setSorted(true);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        list.append(texts[i]);
        if (i % 700 == 0 || i == 1777)
            (void)list[0]; // merges what is pending
    }
    Lines expected = texts;
    std::sort(expected.begin(), expected.end(),
              [&](const std::string& a, const std::string& b) { return list.compare(a, b) < 0; });
    EXPECT_EQ(list.lines(), expected);
}

// Random edits checked against a plain vector that follows the rules of the list: an append
// goes last, or in sorted mode after every text that does not sort after it; turning sorted
// mode on sorts stably. Appends in sorted mode are merged late, so the edits run with and
// without an observer (which has each append placed at once) and inside updates.
class StringListModel {
public:
    explicit StringListModel(const StringList& list)
        : list_(list) {}

    void append(const std::string& text) {
        const auto at = sorted
                            ? std::upper_bound(texts.begin(), texts.end(), text,
                                               [this](const std::string& a, const std::string& b) {
                                                   return list_.compare(a, b) < 0;
                                               })
                            : texts.end();
        texts.insert(at, text);
    }
    void setSorted(bool on) {
        sorted = on;
        if (on)
            std::stable_sort(texts.begin(), texts.end(),
                             [this](const std::string& a, const std::string& b) {
                                 return list_.compare(a, b) < 0;
                             });
    }

    Lines texts;
    bool sorted = false;

private:
    const StringList& list_;
};

// Texts that begin with a small letter come with a lead of their own, which must stay theirs
// through every edit.
TEST(StringListTest, RandomEditsKeepTheOrderingRulesAndEachLeadWithItsText) {
    for (const bool observed : {false, true}) {
        for (unsigned seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << (observed ? ", observed" : ""));
            std::mt19937 random(seed);
            const auto below = [&](std::size_t n) { return n == 0 ? 0 : random() % n; };
            // Few letters, in both cases, so that equal texts and texts equal but for case
            // come often.
            const auto text = [&] {
                static const std::string letters = "aAbBcC";
                std::string made;
                for (std::size_t length = 1 + below(3); length > 0; --length)
                    made += letters[below(letters.size())];
                return made;
            };
            const auto leadOf = [](const std::string& text) {
                return std::islower(static_cast<unsigned char>(text[0])) ? "#" + text + "\r\n"
                                                                         : std::string();
            };
            const auto withTheirLeads = [&](const std::vector<std::string>& texts) {
                Lines lines;
                for (const std::string& each : texts)
                    lines.push_back(leadOf(each) + each);
                return lines;
            };
            StringList list(CodePage::utf8());
            RecordingObserver observer;
            if (observed)
                list.setObserver(&observer);
            StringListModel model(list);
            int updates = 0;
            const auto index = [&] { return static_cast<int>(below(model.texts.size())); };
            // A move, replace or insert turns sorted mode off first, as the editor's
            // commands do: those never re-sort.
            const auto unsorted = [&] {
                list.setSorted(false);
                model.setSorted(false);
            };
            for (int step = 0; step < 200; ++step) {
                const std::size_t count = model.texts.size();
                switch (below(11)) {
                case 0:
                case 1:
                case 2: {
                    const std::string appended = text();
                    if (leadOf(appended).empty()) {
                        list.append(appended);
                    } else {
                        StringList led(CodePage::utf8());
                        led.append(appended);
                        led.setLead(0, leadOf(appended));
                        list.append(led);
                    }
                    model.append(appended);
                    break;
                }
                case 3: {
                    // A sorted list comes as one run in order.
                    StringList other(CodePage::utf8());
                    for (std::size_t n = below(5); n > 0; --n) {
                        other.append(text());
                        other.setLead(other.count() - 1,
                                      leadOf(std::string(other[other.count() - 1])));
                    }
                    other.setSorted(below(2) == 0);
                    list.append(other);
                    for (const std::string& each : other.lines())
                        model.append(each);
                    break;
                }
                case 4:
                    if (count > 0) {
                        const int at = index();
                        list.remove(at);
                        model.texts.erase(model.texts.begin() + at);
                    }
                    break;
                case 5:
                    if (count > 0) {
                        unsorted();
                        const int from = index(), to = index();
                        list.move(from, to);
                        const std::string moved = model.texts[static_cast<std::size_t>(from)];
                        model.texts.erase(model.texts.begin() + from);
                        model.texts.insert(model.texts.begin() + to, moved);
                    }
                    break;
                case 6:
                    if (count > 0) {
                        unsorted();
                        const int at = index();
                        const std::string replacement = text();
                        list.replace(at, replacement);
                        list.setLead(at, leadOf(replacement));
                        model.texts[static_cast<std::size_t>(at)] = replacement;
                    }
                    break;
                case 7: {
                    unsorted();
                    const int at = static_cast<int>(below(count + 1));
                    const std::string inserted = text();
                    list.insert(at, inserted);
                    list.setLead(at, leadOf(inserted));
                    model.texts.insert(model.texts.begin() + at, inserted);
                    break;
                }
                case 8: {
                    const bool on = below(2) == 0;
                    list.setSorted(on);
                    model.setSorted(on);
                    break;
                }
                case 9:
                    if (updates < 2) {
                        list.beginUpdate();
                        ++updates;
                    }
                    break;
                case 10:
                    if (updates > 0) {
                        list.endUpdate();
                        --updates;
                    }
                    break;
                }
                ASSERT_EQ(list.count(), static_cast<int>(model.texts.size())) << "step " << step;
                // Looking merges what is pending, so the list is looked at now and then.
                if (below(3) == 0) {
                    ASSERT_EQ(withLeads(list), withTheirLeads(model.texts)) << "step " << step;
                }
            }
            for (; updates > 0; --updates)
                list.endUpdate();
            EXPECT_EQ(withLeads(list), withTheirLeads(model.texts));
        }
    }
}

} // namespace
