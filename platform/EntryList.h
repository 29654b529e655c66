#pragma once

#include "platform/StringList.h"

// The items of a list control with its selection. The window's file list box is one, so
// the list logic works on the entries that the window shows, with no copy of its own.
class EntryList {
public:
    virtual ~EntryList() = default;
    virtual StringList& items() = 0;
    virtual const StringList& items() const = 0;
    // The selected index, -1 for none.
    virtual int itemIndex() const = 0;
    virtual void setItemIndex(int index) = 0;
    // Sorted mode: the items are re-sorted when it is turned on and stay in order after.
    virtual void setSorted(bool sorted) = 0;
};

// A list without a control, for the command line and the tests.
class PlainEntryList : public EntryList {
public:
    StringList& items() override { return items_; }
    const StringList& items() const override { return items_; }
    int itemIndex() const override { return itemIndex_; }
    void setItemIndex(int index) override { itemIndex_ = index; }
    void setSorted(bool sorted) override { items_.setSorted(sorted); }

private:
    StringList items_;
    int itemIndex_ = -1;
};
