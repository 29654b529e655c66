#include "platform/StringList.h"

#include "platform/Text.h"
#include "platform/TextServices.h"

#include <algorithm>
#include <cassert>
#include <numeric>

int StringList::compare(std::string_view a, std::string_view b) const {
    const int order = collate(a, b);
    return order != 0 ? order : a.compare(b);
}

int StringList::collate(std::string_view a, std::string_view b) const {
    return codePage_.id() == CodePage::Id::Utf8
               ? collateIgnoringCaseUtf8(a, b)
               : collateIgnoringCase(codePage_.toUtf16(a), codePage_.toUtf16(b));
}

// Texts that sameText finds equal collate equal, so only the run of the first `heldCount`
// texts that collates equal to `text` need be looked at.
bool StringList::heldAlready(std::string_view text, std::size_t heldCount) const {
    const auto held = items_.begin() + static_cast<std::ptrdiff_t>(heldCount);
    const auto [first, last] = std::equal_range(
        items_.begin(), held, text,
        [this](std::string_view a, std::string_view b) { return collate(a, b) < 0; });
    return std::any_of(first, last,
                       [&](const std::string& other) { return sameText(other, text, codePage_); });
}

// Each pending text is checked against the held ones and the pending ones that came before
// it, which are found among those that collate equal to it.
void StringList::dropPendingDuplicates() const {
    const std::size_t heldCount = pendingFrom_;
    const auto pendingStart = items_.begin() + static_cast<std::ptrdiff_t>(heldCount);
    std::vector<std::string> pending(std::make_move_iterator(pendingStart),
                                     std::make_move_iterator(items_.end()));
    items_.erase(pendingStart, items_.end());

    // Indices by collation; a stable sort keeps each run in arrival order.
    std::vector<std::size_t> order(pending.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return collate(pending[a], pending[b]) < 0;
    });
    std::vector<bool> kept(pending.size(), false);
    for (std::size_t first = 0; first < order.size();) {
        std::size_t last = first + 1;
        while (last < order.size() && collate(pending[order[first]], pending[order[last]]) == 0)
            ++last;
        for (std::size_t k = first; k < last; ++k) {
            const std::string& text = pending[order[k]];
            const bool earlier = std::any_of(order.begin() + first, order.begin() + k, [&](auto i) {
                return kept[i] && sameText(pending[i], text, codePage_);
            });
            kept[order[k]] = !earlier && !heldAlready(text, heldCount);
        }
        first = last;
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (kept[i])
            items_.push_back(std::move(pending[i]));
    }
}

void StringList::mergePending() const {
    if (pendingFrom_ >= items_.size())
        return;
    if (sorted_ && duplicatesIgnored_)
        dropPendingDuplicates();
    const auto less = [this](const std::string& a, const std::string& b) { return lessThan(a, b); };
    const auto middle = items_.begin() + static_cast<std::ptrdiff_t>(pendingFrom_);
    std::stable_sort(middle, items_.end(), less);
    std::inplace_merge(items_.begin(), middle, items_.end(), less);
    pendingFrom_ = items_.size();
}

template <typename Edit> void StringList::change(Change change, Edit edit) {
    const bool tell = observer_ && updateDepth_ == 0;
    if (tell)
        observer_->aboutToChange(change);
    edit();
    pendingFrom_ = std::max(pendingFrom_, items_.size());
    if (tell)
        observer_->changed(change);
}

int StringList::count() const {
    // Pending appends that duplicate a held text drop out only when they are merged.
    if (duplicatesIgnored_)
        mergePending();
    return static_cast<int>(items_.size());
}

const std::string& StringList::operator[](int index) const {
    mergePending();
    assert(index >= 0 && index < count());
    return items_[static_cast<std::size_t>(index)];
}

const std::vector<std::string>& StringList::lines() const {
    mergePending();
    return items_;
}

void StringList::append(std::string text) {
    if (sorted_ && (updateDepth_ > 0 || !observer_)) {
        if (pendingFrom_ >= items_.size())
            pendingFrom_ = items_.size();
        items_.push_back(std::move(text));
        return;
    }
    mergePending();
    if (sorted_ && duplicatesIgnored_ && heldAlready(text, items_.size()))
        return;
    const auto at = sorted_ ? std::upper_bound(items_.begin(), items_.end(), text,
                                               [this](const std::string& a, const std::string& b) {
                                                   return lessThan(a, b);
                                               })
                            : items_.end();
    const int index = static_cast<int>(at - items_.begin());
    change({Change::Kind::Insert, index}, [&] { items_.insert(at, std::move(text)); });
}

void StringList::insert(int index, std::string text) {
    mergePending();
    assert(index >= 0 && index <= count());
    change({Change::Kind::Insert, index},
           [&] { items_.insert(items_.begin() + index, std::move(text)); });
}

void StringList::replace(int index, std::string text) {
    mergePending();
    assert(index >= 0 && index < count());
    change({Change::Kind::Replace, index},
           [&] { items_[static_cast<std::size_t>(index)] = std::move(text); });
}

void StringList::move(int from, int to) {
    mergePending();
    assert(from >= 0 && from < count() && to >= 0 && to < count());
    if (from == to)
        return;
    change({Change::Kind::Move, from, to}, [&] {
        const auto first = items_.begin();
        if (from < to)
            std::rotate(first + from, first + from + 1, first + to + 1);
        else
            std::rotate(first + to, first + from, first + from + 1);
    });
}

void StringList::remove(int index) {
    if (index < 0)
        return;
    mergePending();
    assert(index < count());
    change({Change::Kind::Remove, index}, [&] { items_.erase(items_.begin() + index); });
}

void StringList::clear() {
    change({Change::Kind::Reset}, [&] {
        items_.clear();
        pendingFrom_ = 0;
    });
}

void StringList::assign(std::vector<std::string> lines) {
    change({Change::Kind::Reset}, [&] {
        items_ = std::move(lines);
        pendingFrom_ = sorted_ ? 0 : items_.size();
        mergePending();
    });
}

void StringList::setSorted(bool sorted) {
    if (sorted == sorted_)
        return;
    change({Change::Kind::Reset}, [&] {
        mergePending();
        sorted_ = sorted;
        if (sorted_) {
            pendingFrom_ = 0;
            mergePending();
        }
    });
}

std::string StringList::text() const {
    return linesToText(lines());
}

void StringList::beginUpdate() {
    if (updateDepth_++ == 0 && observer_)
        observer_->aboutToChange({Change::Kind::Reset});
}

void StringList::endUpdate() {
    assert(updateDepth_ > 0);
    if (--updateDepth_ == 0 && observer_) {
        mergePending();
        observer_->changed({Change::Kind::Reset});
    }
}
