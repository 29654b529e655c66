#pragma once

#include "platform/CodePage.h"
#include "platform/HeldText.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// An ordered list of byte strings with an optional sorted mode, the storage behind the
// program's entry list and its working lists.
//
// Sorted order: the user's locale with case and width ignored; texts that this finds equal
// are ordered by their bytes, and byte-equal texts keep the order in which they came. In
// sorted mode an appended text goes to its sorted place; inserting at an index and
// replacing never re-sort.
//
// Appends in sorted mode are merged in on the next read, so that filling a sorted list
// costs one sort rather than a shift of the whole list per entry.
//
// Storage: the texts' bytes sit one after another in large blocks, and the list itself is
// an index of entries that view them, so a list of a million entries costs a few blocks and
// one array rather than a million allocations; sorting, moves and removals move entries,
// never bytes. A text's view stays valid, wherever the text moves in the list and after it
// is removed, until the list is cleared, assigned or destroyed: removed texts keep their
// bytes until then, which costs little, as the user removes entries one at a time. Lists
// can share blocks (append(const StringList&), copies), so texts are never copied between
// them; a block lives as long as a list that uses it.
//
// Lines that describe a text rather than name anything (a play list's "#EXTINF" title) are
// the text's lead: they travel with it wherever it moves, and go with it when it is removed.
// Lines that describe the whole list ("#EXTM3U") are its head. Most lists have neither, and
// pay for them nothing but an index beside each text's size, which leaves a text less than
// 4 GiB (a longer one throws std::length_error).
class StringList {
public:
    // One item of the list. What travels with a text belongs here too: the list moves whole
    // entries. Kept as small as a view, as a list may hold millions.
    struct Entry {
        const char* data;
        std::uint32_t size;
        // 1 + the index of the text's lead in leads_, or 0 for none.
        std::uint32_t lead = 0;
        std::string_view text() const { return {data, size}; }
    };

    // What a line is, for gatherLeads.
    enum class LineRole {
        Head,  // describes the whole list
        Lead,  // describes the next Entry
        Entry, // names something, and takes the leads before it
        Other, // a text of its own that takes no lead
    };

    struct Change {
        enum class Kind { Insert, Remove, Move, Replace, Reset };
        Kind kind;
        int index = 0;
        int to = 0;    // Move: the index the text ends up at
        int count = 1; // Insert: the texts inserted from `index` on
    };

    // Told before and after each change, in the manner of a list control's model. Changes
    // made between beginUpdate() and endUpdate() are told as one Reset.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void aboutToChange(const Change& change) = 0;
        virtual void changed(const Change& change) = 0;
    };

    explicit StringList(CodePage codePage = systemCodePage())
        : codePage_(codePage) {}
    // A copy shares the texts' bytes; it has no observer.
    StringList(const StringList& other);
    StringList& operator=(const StringList& other);
    StringList(StringList&& other) noexcept;
    StringList& operator=(StringList&& other) noexcept;
    ~StringList() = default;

    int count() const;
    bool isEmpty() const { return entries_.empty(); }
    std::string_view operator[](int index) const;
    // The texts in order, as views.
    class Texts {
    public:
        class Iterator {
        public:
            using iterator_category = std::input_iterator_tag;
            using value_type = std::string_view;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = std::string_view;

            Iterator() = default;
            explicit Iterator(const Entry* entry)
                : entry_(entry) {}
            std::string_view operator*() const { return entry_->text(); }
            Iterator& operator++() {
                ++entry_;
                return *this;
            }
            Iterator operator++(int) { return Iterator(entry_++); }
            bool operator==(const Iterator&) const = default;

        private:
            const Entry* entry_ = nullptr;
        };

        Texts(std::span<const Entry> entries, std::span<const std::string_view> leads)
            : entries_(entries)
            , leads_(leads) {}
        Iterator begin() const { return Iterator(entries_.data()); }
        Iterator end() const { return Iterator(entries_.data() + entries_.size()); }
        std::size_t size() const { return entries_.size(); }
        std::string_view operator[](std::size_t index) const { return entries_[index].text(); }
        // The lead of the text at `index` (see StringList::lead).
        std::string_view lead(std::size_t index) const {
            const std::uint32_t lead = entries_[index].lead;
            return lead == 0 ? std::string_view() : leads_[lead - 1];
        }

    private:
        std::span<const Entry> entries_;
        std::span<const std::string_view> leads_;
    };
    Texts texts() const {
        mergePending();
        return Texts(entries_, leads_);
    }
    // A copy of the texts, for small lists and tests.
    std::vector<std::string> lines() const;

    void append(std::string_view text);
    // Appends every text of `other` with its lead, in order (each to its sorted place in sorted
    // mode), sharing their bytes instead of copying them, and the lines of its head whose
    // names this list's head lacks. Told as one insert, or in sorted mode as
    // a reset: the texts are placed by one merge, at once when `other` is sorted too (its
    // texts are then taken as one run in order, as assign takes them).
    void append(const StringList& other);
    // Replaces the whole content by `other`'s texts, sharing their bytes; in sorted mode a
    // sorted `other` is taken as placed. Told as a reset.
    void assign(StringList&& other);
    // Moves every entry, and the head, into a list of their own that shares their bytes, told
    // as a reset. This list goes on writing into its last block, so that a list handed on in
    // parts leaves no block partly empty.
    StringList takeEntries();
    void insert(int index, std::string_view text);
    // The text at `index` becomes `text`; its lead stays.
    void replace(int index, std::string_view text);
    // Removes the text at `from`, then inserts it at `to`.
    void move(int from, int to);
    // An index of -1 removes nothing.
    void remove(int index);
    void clear();
    // Replaces the whole content, leads and head included (sorted in sorted mode).
    void assign(const std::vector<std::string>& lines);
    // Replaces the whole content by the lines of `text` (split as textToLines splits them),
    // which are kept in `text`'s own bytes: a list file read whole becomes a list without a
    // copy.
    void assignLines(HeldText text);

    // The lines that go before the text at `index` in a list file and travel with it, each
    // followed by CR LF; empty when it has none.
    std::string_view lead(int index) const;
    // Gives the text at `index` the lead `lines` (each followed by CR LF) in place of the one it
    // had; empty `lines` leave it none. Nothing is told: the text stays as it was.
    void setLead(int index, std::string_view lines);
    // Takes the lines out of the texts that `roleOf` finds to describe others, in one pass
    // over the texts in their present order (as read, so unsorted): a Head line joins the
    // head; Lead lines become the lead of the next Entry, past Other texts between them, which
    // stay; Lead lines with no Entry after them stay texts. Told as a reset, when there was
    // anything to take.
    void gatherLeads(const std::function<LineRole(std::string_view line)>& roleOf);

    // The lines that describe the whole list, to be written before its texts, in the order
    // they came; one of each name, the text before its first ":" or blank ("#EXTM3U",
    // "#PLAYLIST"), blanks before it aside.
    const std::vector<std::string_view>& head() const { return head_; }
    // Adds `line` to the head, unless a line of its name is there already.
    void addHead(std::string_view line);

    bool isSorted() const { return sorted_; }
    // Turning sorted mode on sorts the present texts; turning it off keeps their order.
    void setSorted(bool sorted);

    // In sorted mode, a text that sameText finds equal to one already held is not added:
    // the one held stays. Unsorted lists keep every text.
    bool duplicatesIgnored() const { return duplicatesIgnored_; }
    void setDuplicatesIgnored(bool ignored) { duplicatesIgnored_ = ignored; }

    // Each text followed by CR LF.
    std::string text() const;

    void beginUpdate();
    void endUpdate();
    void setObserver(Observer* observer) { observer_ = observer; }

    // The sorted order: negative, zero (byte-equal) or positive.
    int compare(std::string_view a, std::string_view b) const;
    const CodePage& codePage() const { return codePage_; }

private:
    struct Collated;

    bool lessThan(const Entry& a, const Entry& b) const { return compare(a.text(), b.text()) < 0; }
    // `text` copied into the list's own blocks.
    Entry stored(std::string_view text);
    void keepBlocksOf(const StringList& other);
    void appendEntry(Entry entry);
    void dropBytes();
    // Merges the pending appends in; `inOrder` says that they are in order already, so that
    // they need no look for runs.
    void mergePending(bool inOrder = false) const;
    // The sorted order without the tie broken by bytes.
    int collate(std::string_view a, std::string_view b) const;
    bool heldAlready(std::string_view text, std::size_t heldCount) const;
    void dropPendingDuplicates() const;
    template <typename Edit> void change(Change change, Edit edit);

    CodePage codePage_;
    // The leads that entries point to, by their index + 1; those of removed entries stay, as
    // their bytes do.
    std::vector<std::string_view> leads_;
    std::vector<std::string_view> head_;
    // Entries from pendingFrom_ on were appended in sorted mode and are not in place yet.
    mutable std::vector<Entry> entries_;
    mutable std::size_t pendingFrom_ = 0;
    // The blocks that the entries view, and the free end of the one that this list writes
    // into next; no other list writes there, even when it shares the block.
    std::vector<std::shared_ptr<const void>> blocks_;
    std::shared_ptr<const void> writing_; // the block that free_ points into
    char* free_ = nullptr;
    std::size_t room_ = 0;
    std::size_t storedBytes_ = 0;
    bool sorted_ = false;
    bool duplicatesIgnored_ = false;
    int updateDepth_ = 0;
    Observer* observer_ = nullptr;
};

// The sorted order of a StringList in `codePage`: negative, zero (byte-equal) or positive.
int sortedOrder(std::string_view a, std::string_view b, const CodePage& codePage);

// Holds a list's update open for a scope, so that an exception still closes it.
class StringListUpdate {
public:
    explicit StringListUpdate(StringList& list)
        : list_(list) {
        list_.beginUpdate();
    }
    ~StringListUpdate() { list_.endUpdate(); }
    StringListUpdate(const StringListUpdate&) = delete;
    StringListUpdate& operator=(const StringListUpdate&) = delete;

private:
    StringList& list_;
};
