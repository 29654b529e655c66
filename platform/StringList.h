#pragma once

#include "platform/CodePage.h"
#include "platform/HeldText.h"

#include <cstddef>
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
class StringList {
public:
    // One item of the list. What travels with a text (where it came from, say) belongs
    // here too: the list moves whole entries.
    struct Entry {
        std::string_view text;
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
            std::string_view operator*() const { return entry_->text; }
            Iterator& operator++() {
                ++entry_;
                return *this;
            }
            Iterator operator++(int) { return Iterator(entry_++); }
            bool operator==(const Iterator&) const = default;

        private:
            const Entry* entry_ = nullptr;
        };

        explicit Texts(std::span<const Entry> entries)
            : entries_(entries) {}
        Iterator begin() const { return Iterator(entries_.data()); }
        Iterator end() const { return Iterator(entries_.data() + entries_.size()); }
        std::size_t size() const { return entries_.size(); }
        std::string_view operator[](std::size_t index) const { return entries_[index].text; }

    private:
        std::span<const Entry> entries_;
    };
    Texts texts() const {
        mergePending();
        return Texts(entries_);
    }
    // A copy of the texts, for small lists and tests.
    std::vector<std::string> lines() const;

    void append(std::string_view text);
    // Appends every text of `other` in order (each to its sorted place in sorted mode),
    // sharing their bytes instead of copying them. Told as one insert, or in sorted mode as
    // a reset: the texts are placed by one merge, at once when `other` is sorted too (its
    // texts are then taken as one run in order, as assign takes them).
    void append(const StringList& other);
    // Replaces the whole content by `other`'s texts, sharing their bytes; in sorted mode a
    // sorted `other` is taken as placed. Told as a reset.
    void assign(StringList&& other);
    // Moves every entry into a list of their own that shares their bytes, told as a reset.
    // This list goes on writing into its last block, so that a list handed on in parts
    // leaves no block partly empty.
    StringList takeEntries();
    void insert(int index, std::string_view text);
    void replace(int index, std::string_view text);
    // Removes the text at `from`, then inserts it at `to`.
    void move(int from, int to);
    // An index of -1 removes nothing.
    void remove(int index);
    void clear();
    // Replaces the whole content (sorted in sorted mode).
    void assign(const std::vector<std::string>& lines);
    // Replaces the whole content by the lines of `text` (split as textToLines splits them),
    // which are kept in `text`'s own bytes: a list file read whole becomes a list without a
    // copy.
    void assignLines(HeldText text);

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

    bool lessThan(const Entry& a, const Entry& b) const { return compare(a.text, b.text) < 0; }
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
