#pragma once

#include "platform/CodePage.h"

#include <string>
#include <string_view>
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
class StringList {
public:
    struct Change {
        enum class Kind { Insert, Remove, Move, Replace, Reset };
        Kind kind;
        int index = 0;
        int to = 0; // Move: the index the text ends up at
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

    int count() const;
    bool isEmpty() const { return items_.empty(); }
    const std::string& operator[](int index) const;
    const std::vector<std::string>& lines() const;

    void append(std::string text);
    void insert(int index, std::string text);
    void replace(int index, std::string text);
    // Removes the text at `from`, then inserts it at `to`.
    void move(int from, int to);
    // An index of -1 removes nothing.
    void remove(int index);
    void clear();
    // Replaces the whole content (sorted in sorted mode).
    void assign(std::vector<std::string> lines);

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

private:
    bool lessThan(const std::string& a, const std::string& b) const { return compare(a, b) < 0; }
    void mergePending() const;
    // The sorted order without the tie broken by bytes.
    int collate(std::string_view a, std::string_view b) const;
    bool heldAlready(std::string_view text, std::size_t heldCount) const;
    void dropPendingDuplicates() const;
    template <typename Edit> void change(Change change, Edit edit);

    CodePage codePage_;
    // Texts from pendingFrom_ on were appended in sorted mode and are not in place yet.
    mutable std::vector<std::string> items_;
    mutable std::size_t pendingFrom_ = 0;
    bool sorted_ = false;
    bool duplicatesIgnored_ = false;
    int updateDepth_ = 0;
    Observer* observer_ = nullptr;
};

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
