#include "platform/StringList.h"

#include "platform/Memory.h"
#include "platform/Text.h"
#include "platform/TextServices.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace {

// Blocks grow with the list, from a size that suits a short working list to one that a
// large list fills a few hundred times.
constexpr std::size_t smallestBlock = 256;
constexpr std::size_t largestBlock = largeBlockSize;

// The sorted order without the tie broken by bytes.
int collated(std::string_view a, std::string_view b, const CodePage& codePage) {
    return codePage.id() == CodePage::Id::Utf8
               ? collateIgnoringCaseUtf8(a, b)
               : collateIgnoringCase(codePage.toUtf16(a), codePage.toUtf16(b));
}

// The first of [first, last) that `value` orders before (before(value, element)), or that
// does not order before `value` (before(element, value) false), looked for in doubling steps
// from `first`: cheap when it lies near.
template <typename It, typename Before> It gallop(It first, It last, Before before) {
    std::ptrdiff_t passed = 0, step = 1;
    const std::ptrdiff_t size = last - first;
    while (passed + step <= size && !before(first[passed + step - 1])) {
        passed += step;
        step *= 2;
    }
    return std::partition_point(first + passed, first + std::min(passed + step, size),
                                [&](const auto& element) { return !before(element); });
}

// std::merge of two sorted runs, stable, that takes a stretch of one run in a few looks once
// that run has given several in a row: a batch of entries merged into a large list, or runs
// that barely overlap, cost far fewer comparisons than one a text.
template <typename It, typename Out, typename Less>
Out mergeRuns(It a, It aEnd, It b, It bEnd, Out out, Less less) {
    constexpr int inARow = 7;
    int aTaken = 0, bTaken = 0;
    while (a != aEnd && b != bEnd) {
        if (aTaken >= inARow) {
            const It until = gallop(a, aEnd, [&](const auto& x) { return less(*b, x); });
            out = std::copy(a, until, out);
            a = until;
            aTaken = 0;
        } else if (bTaken >= inARow) {
            const It until = gallop(b, bEnd, [&](const auto& x) { return !less(x, *a); });
            out = std::copy(b, until, out);
            b = until;
            bTaken = 0;
        } else if (less(*b, *a)) {
            *out++ = *b++;
            ++bTaken;
            aTaken = 0;
        } else {
            *out++ = *a++;
            ++aTaken;
            bTaken = 0;
        }
    }
    return std::copy(b, bEnd, std::copy(a, aEnd, out));
}

// An entry for `text`, which the list holds: its size fits beside the index of its lead.
StringList::Entry entryOf(std::string_view text) {
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("a text of 4 GiB or more");
    return {text.data(), static_cast<std::uint32_t>(text.size())};
}

// The name that a head line is held once by: "#EXTM3U", "#PLAYLIST", blanks before it aside.
std::string_view headName(std::string_view line) {
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    return line.substr(0, line.find_first_of(": \t"));
}

} // namespace

StringList::StringList(const StringList& other)
    : codePage_(other.codePage_)
    , leads_(other.leads_)
    , head_(other.head_)
    , entries_(other.entries_)
    , pendingFrom_(other.pendingFrom_)
    , blocks_(other.blocks_)
    , storedBytes_(other.storedBytes_)
    , sorted_(other.sorted_)
    , duplicatesIgnored_(other.duplicatesIgnored_) {}

StringList& StringList::operator=(const StringList& other) {
    if (this != &other)
        *this = StringList(other);
    return *this;
}

StringList::StringList(StringList&& other) noexcept
    : codePage_(other.codePage_)
    , leads_(std::move(other.leads_))
    , head_(std::move(other.head_))
    , entries_(std::move(other.entries_))
    , pendingFrom_(std::exchange(other.pendingFrom_, 0))
    , blocks_(std::move(other.blocks_))
    , writing_(std::move(other.writing_))
    , free_(std::exchange(other.free_, nullptr))
    , room_(std::exchange(other.room_, 0))
    , storedBytes_(std::exchange(other.storedBytes_, 0))
    , sorted_(other.sorted_)
    , duplicatesIgnored_(other.duplicatesIgnored_)
    , updateDepth_(other.updateDepth_)
    , observer_(std::exchange(other.observer_, nullptr)) {
    other.leads_.clear();
    other.head_.clear();
    other.entries_.clear();
    other.blocks_.clear();
}

StringList& StringList::operator=(StringList&& other) noexcept {
    if (this == &other)
        return *this;
    codePage_ = other.codePage_;
    leads_ = std::exchange(other.leads_, {});
    head_ = std::exchange(other.head_, {});
    entries_ = std::move(other.entries_);
    other.entries_.clear();
    pendingFrom_ = std::exchange(other.pendingFrom_, 0);
    blocks_ = std::move(other.blocks_);
    other.blocks_.clear();
    writing_ = std::move(other.writing_);
    free_ = std::exchange(other.free_, nullptr);
    room_ = std::exchange(other.room_, 0);
    storedBytes_ = std::exchange(other.storedBytes_, 0);
    sorted_ = other.sorted_;
    duplicatesIgnored_ = other.duplicatesIgnored_;
    updateDepth_ = other.updateDepth_;
    observer_ = std::exchange(other.observer_, nullptr);
    return *this;
}

int sortedOrder(std::string_view a, std::string_view b, const CodePage& codePage) {
    const int order = collated(a, b, codePage);
    return order != 0 ? order : a.compare(b);
}

int StringList::compare(std::string_view a, std::string_view b) const {
    return sortedOrder(a, b, codePage_);
}

int StringList::collate(std::string_view a, std::string_view b) const {
    return collated(a, b, codePage_);
}

StringList::Entry StringList::stored(std::string_view text) {
    if (text.size() > room_) {
        const std::size_t size =
            std::max(text.size(), std::clamp(storedBytes_, smallestBlock, largestBlock));
        // Not initialised: every byte is written before it is read.
        std::shared_ptr<char[]> block = storageBlock(size);
        free_ = block.get();
        room_ = size;
        writing_ = block;
        blocks_.push_back(std::move(block));
    }
    if (!text.empty())
        std::memcpy(free_, text.data(), text.size());
    const Entry entry = entryOf({free_, text.size()});
    free_ += text.size();
    room_ -= text.size();
    storedBytes_ += text.size();
    return entry;
}

void StringList::keepBlocksOf(const StringList& other) {
    for (const auto& block : other.blocks_) {
        if (std::find(blocks_.begin(), blocks_.end(), block) == blocks_.end())
            blocks_.push_back(block);
    }
    storedBytes_ += other.storedBytes_;
}

void StringList::dropBytes() {
    leads_.clear();
    head_.clear();
    blocks_.clear();
    writing_.reset();
    free_ = nullptr;
    room_ = 0;
    storedBytes_ = 0;
}

// Orders entries and texts alike by collation alone.
struct StringList::Collated {
    const StringList* list;
    static std::string_view textOf(std::string_view text) { return text; }
    static std::string_view textOf(const Entry& entry) { return entry.text(); }
    template <typename A, typename B> bool operator()(const A& a, const B& b) const {
        return list->collate(textOf(a), textOf(b)) < 0;
    }
};

// Texts that sameText finds equal collate equal, so only the run of the first `heldCount`
// texts that collates equal to `text` need be looked at.
bool StringList::heldAlready(std::string_view text, std::size_t heldCount) const {
    const auto held = entries_.begin() + static_cast<std::ptrdiff_t>(heldCount);
    const auto [first, last] = std::equal_range(entries_.begin(), held, text, Collated{this});
    return std::any_of(first, last,
                       [&](const Entry& other) { return sameText(other.text(), text, codePage_); });
}

// Each pending text is checked against the held ones and the pending ones that came before
// it, which are found among those that collate equal to it.
void StringList::dropPendingDuplicates() const {
    const std::size_t heldCount = pendingFrom_;
    const auto pendingStart = entries_.begin() + static_cast<std::ptrdiff_t>(heldCount);
    const std::vector<Entry> pending(pendingStart, entries_.end());
    entries_.erase(pendingStart, entries_.end());

    // Indices by collation; a stable sort keeps each run in arrival order.
    std::vector<std::size_t> order(pending.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return collate(pending[a].text(), pending[b].text()) < 0;
    });
    std::vector<bool> kept(pending.size(), false);
    for (std::size_t first = 0; first < order.size();) {
        std::size_t last = first + 1;
        while (last < order.size() &&
               collate(pending[order[first]].text(), pending[order[last]].text()) == 0)
            ++last;
        for (std::size_t k = first; k < last; ++k) {
            const std::string_view text = pending[order[k]].text();
            const bool earlier = std::any_of(order.begin() + first, order.begin() + k, [&](auto i) {
                return kept[i] && sameText(pending[i].text(), text, codePage_);
            });
            kept[order[k]] = !earlier && !heldAlready(text, heldCount);
        }
        first = last;
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (kept[i])
            entries_.push_back(pending[i]);
    }
}

void StringList::mergePending(bool inOrder) const {
    if (pendingFrom_ >= entries_.size())
        return;
    if (sorted_ && duplicatesIgnored_)
        dropPendingDuplicates();
    const auto less = [this](const Entry& a, const Entry& b) { return lessThan(a, b); };
    // Appends often come in runs already in order (a folder walk lists each folder's names
    // in an order close to this one), and the held entries are one: the runs are found and
    // merged in pairs, through one buffer, which costs far fewer comparisons than a sort.
    const auto start = entries_.begin();
    std::vector<std::size_t> runs = {0};
    if (pendingFrom_ > 0)
        runs.push_back(pendingFrom_);
    if (inOrder)
        runs.push_back(entries_.size());
    for (std::size_t run = pendingFrom_; run < entries_.size() && !inOrder;)
        runs.push_back(run = static_cast<std::size_t>(
                           std::is_sorted_until(start + static_cast<std::ptrdiff_t>(run),
                                                entries_.end(), less) -
                           start));
    if (runs.size() == 3) {
        // Two runs, such as the held entries and a batch sorted already: only where they
        // overlap need they be merged. A batch that comes after the held entries, as a
        // walk in the list's order gives them, costs a few comparisons and no copy.
        const auto middle = start + static_cast<std::ptrdiff_t>(runs[1]);
        const auto from = std::upper_bound(start, middle, *middle, less);
        const auto until = std::partition_point(
            middle, entries_.end(), [&](const Entry& entry) { return less(entry, middle[-1]); });
        std::inplace_merge(from, middle, until, less);
    } else if (runs.size() > 3) {
        std::vector<Entry> buffer(entries_.size());
        std::vector<Entry>* from = &entries_;
        std::vector<Entry>* to = &buffer;
        while (runs.size() > 2) {
            const auto at = [](std::vector<Entry>* entries, std::size_t index) {
                return entries->begin() + static_cast<std::ptrdiff_t>(index);
            };
            std::vector<std::size_t> merged = {0};
            std::size_t i = 0;
            for (; i + 2 < runs.size(); i += 2) {
                mergeRuns(at(from, runs[i]), at(from, runs[i + 1]), at(from, runs[i + 1]),
                          at(from, runs[i + 2]), at(to, runs[i]), less);
                merged.push_back(runs[i + 2]);
            }
            if (i + 1 < runs.size()) {
                std::copy(at(from, runs[i]), at(from, runs[i + 1]), at(to, runs[i]));
                merged.push_back(runs[i + 1]);
            }
            runs = std::move(merged);
            std::swap(from, to);
        }
        if (from != &entries_)
            entries_.swap(buffer);
    }
    pendingFrom_ = entries_.size();
}

template <typename Edit> void StringList::change(Change change, Edit edit) {
    const bool tell = observer_ && updateDepth_ == 0;
    if (tell)
        observer_->aboutToChange(change);
    edit();
    // Every edit leaves the entries in place: pending appends were merged before it.
    pendingFrom_ = entries_.size();
    if (tell)
        observer_->changed(change);
}

int StringList::count() const {
    // Pending appends that duplicate a held text drop out only when they are merged.
    if (duplicatesIgnored_)
        mergePending();
    return static_cast<int>(entries_.size());
}

std::string_view StringList::operator[](int index) const {
    mergePending();
    assert(index >= 0 && index < count());
    return entries_[static_cast<std::size_t>(index)].text();
}

std::vector<std::string> StringList::lines() const {
    const auto all = texts();
    return {all.begin(), all.end()};
}

void StringList::append(std::string_view text) {
    appendEntry(stored(text));
}

void StringList::append(const StringList& other) {
    if (&other == this) {
        append(StringList(other));
        return;
    }
    other.mergePending();
    for (const std::string_view line : other.head_)
        addHead(line);
    if (other.entries_.empty())
        return;
    keepBlocksOf(other);
    // The leads come along, each to an index of this list's.
    const auto leadOffset = static_cast<std::uint32_t>(leads_.size());
    leads_.insert(leads_.end(), other.leads_.begin(), other.leads_.end());
    // Sorted alike, the entries come as one run in order: placed by one merge, without a
    // look at each of them for where their runs end.
    const bool inOrder = sorted_ && other.sorted_ && other.codePage_ == codePage_;
    const auto appendAll = [&] {
        if (inOrder)
            mergePending();
        // Grown in powers of two, as appends one at a time grow it: a list handed on in
        // batches takes no more memory than one filled entry by entry, whose growth by the
        // size of a batch could hold twice what it needs while it copies the rest.
        const std::size_t needed = entries_.size() + other.entries_.size();
        if (needed > entries_.capacity())
            entries_.reserve(std::bit_ceil(needed));
        const std::size_t first = entries_.size();
        entries_.insert(entries_.end(), other.entries_.begin(), other.entries_.end());
        if (leadOffset == 0 || other.leads_.empty())
            return;
        for (auto entry = entries_.begin() + static_cast<std::ptrdiff_t>(first);
             entry != entries_.end(); ++entry) {
            if (entry->lead != 0)
                entry->lead += leadOffset;
        }
    };
    if (updateDepth_ > 0 || !observer_) {
        // No one to tell: the entries go in at once, to be merged later if sorted, or now
        // when they are sorted already: their one merge costs no more now than later.
        appendAll();
        if (!sorted_)
            pendingFrom_ = entries_.size();
        else if (inOrder)
            mergePending(true);
        return;
    }
    if (sorted_) {
        change({Change::Kind::Reset}, [&] {
            appendAll();
            mergePending(inOrder);
        });
        return;
    }
    mergePending();
    change({Change::Kind::Insert, static_cast<int>(entries_.size()), 0,
            static_cast<int>(other.entries_.size())},
           appendAll);
}

StringList StringList::takeEntries() {
    mergePending();
    StringList taken(codePage_);
    taken.sorted_ = sorted_;
    taken.duplicatesIgnored_ = duplicatesIgnored_;
    change({Change::Kind::Reset}, [&] {
        taken.entries_ = std::exchange(entries_, {});
        taken.leads_ = std::exchange(leads_, {});
        taken.head_ = std::exchange(head_, {});
        taken.pendingFrom_ = taken.entries_.size();
        taken.blocks_ = blocks_;
        for (const Entry& entry : taken.entries_)
            taken.storedBytes_ += entry.size;
        blocks_.clear();
        if (writing_)
            blocks_.push_back(writing_);
    });
    return taken;
}

void StringList::appendEntry(Entry entry) {
    if (sorted_ && (updateDepth_ > 0 || !observer_)) {
        entries_.push_back(entry);
        return;
    }
    mergePending();
    if (sorted_ && duplicatesIgnored_ && heldAlready(entry.text(), entries_.size()))
        return;
    const auto less = [this](const Entry& a, const Entry& b) { return lessThan(a, b); };
    const auto at =
        sorted_ ? std::upper_bound(entries_.begin(), entries_.end(), entry, less) : entries_.end();
    const int index = static_cast<int>(at - entries_.begin());
    change({Change::Kind::Insert, index}, [&] { entries_.insert(at, entry); });
}

void StringList::insert(int index, std::string_view text) {
    mergePending();
    assert(index >= 0 && index <= count());
    const Entry entry = stored(text);
    change({Change::Kind::Insert, index},
           [&] { entries_.insert(entries_.begin() + index, entry); });
}

void StringList::replace(int index, std::string_view text) {
    mergePending();
    assert(index >= 0 && index < count());
    Entry entry = stored(text);
    entry.lead = entries_[static_cast<std::size_t>(index)].lead;
    change({Change::Kind::Replace, index},
           [&] { entries_[static_cast<std::size_t>(index)] = entry; });
}

void StringList::move(int from, int to) {
    mergePending();
    assert(from >= 0 && from < count() && to >= 0 && to < count());
    if (from == to)
        return;
    change({Change::Kind::Move, from, to}, [&] {
        const auto first = entries_.begin();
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
    change({Change::Kind::Remove, index}, [&] { entries_.erase(entries_.begin() + index); });
}

void StringList::clear() {
    change({Change::Kind::Reset}, [&] {
        // The index's memory goes too: a list that held a million entries may stay small.
        entries_ = std::vector<Entry>();
        pendingFrom_ = 0;
        dropBytes();
    });
}

void StringList::assign(const std::vector<std::string>& lines) {
    change({Change::Kind::Reset}, [&] {
        entries_ = std::vector<Entry>();
        dropBytes();
        entries_.reserve(lines.size());
        for (const std::string& line : lines)
            entries_.push_back(stored(line));
        pendingFrom_ = sorted_ ? 0 : entries_.size();
        mergePending();
    });
}

void StringList::assign(StringList&& other) {
    if (&other == this)
        return;
    other.mergePending();
    change({Change::Kind::Reset}, [&] {
        entries_ = std::exchange(other.entries_, {});
        leads_ = std::exchange(other.leads_, {});
        head_ = std::exchange(other.head_, {});
        // This list's own bytes stay only as far as the new texts use them, and it goes on
        // writing where `other` would have, in a block that it now holds.
        blocks_ = std::exchange(other.blocks_, {});
        writing_ = std::exchange(other.writing_, {});
        free_ = std::exchange(other.free_, nullptr);
        room_ = std::exchange(other.room_, 0);
        storedBytes_ = other.storedBytes_;
        pendingFrom_ = sorted_ && !other.sorted_ ? 0 : entries_.size();
        mergePending();
    });
}

void StringList::assignLines(HeldText text) {
    change({Change::Kind::Reset}, [&] {
        entries_ = std::vector<Entry>();
        dropBytes();
        forEachLine(text.text, [&](std::string_view line) { entries_.push_back(entryOf(line)); });
        storedBytes_ = text.text.size();
        blocks_.push_back(std::move(text.holder));
        pendingFrom_ = sorted_ ? 0 : entries_.size();
        mergePending();
    });
}

std::string_view StringList::lead(int index) const {
    return texts().lead(static_cast<std::size_t>(index));
}

void StringList::setLead(int index, std::string_view lines) {
    mergePending();
    assert(index >= 0 && index < count());
    std::uint32_t& lead = entries_[static_cast<std::size_t>(index)].lead;
    if (lines.empty()) {
        lead = 0;
        return;
    }
    leads_.push_back(stored(lines).text());
    lead = static_cast<std::uint32_t>(leads_.size());
}

void StringList::gatherLeads(const std::function<LineRole(std::string_view line)>& roleOf) {
    mergePending();
    // Most lists have nothing to gather, and stay as they are.
    const auto describes = [&](const Entry& entry) {
        const LineRole role = roleOf(entry.text());
        return role == LineRole::Head || role == LineRole::Lead;
    };
    const auto firstToGather = std::find_if(entries_.begin(), entries_.end(), describes);
    if (firstToGather == entries_.end())
        return;
    // Lead lines from the last Entry on have none to lead.
    std::size_t lastEntry = 0;
    for (std::size_t i = entries_.size(); i > 0; --i) {
        if (roleOf(entries_[i - 1].text()) == LineRole::Entry) {
            lastEntry = i - 1;
            break;
        }
    }
    change({Change::Kind::Reset}, [&] {
        std::vector<Entry> kept;
        kept.reserve(entries_.size());
        kept.insert(kept.end(), entries_.begin(), firstToGather);
        std::string lead;
        for (auto i = static_cast<std::size_t>(firstToGather - entries_.begin());
             i < entries_.size(); ++i) {
            Entry entry = entries_[i];
            const LineRole role = roleOf(entry.text());
            if (role == LineRole::Head) {
                addHead(entry.text());
                continue;
            }
            if (role == LineRole::Lead && i < lastEntry) {
                lead += entry.text();
                lead += "\r\n";
                continue;
            }
            if (role == LineRole::Entry && !lead.empty()) {
                leads_.push_back(stored(lead).text());
                entry.lead = static_cast<std::uint32_t>(leads_.size());
                lead.clear();
            }
            kept.push_back(entry);
        }
        entries_ = std::move(kept);
    });
}

void StringList::addHead(std::string_view line) {
    const std::string_view name = headName(line);
    if (std::none_of(head_.begin(), head_.end(),
                     [&](std::string_view held) { return headName(held) == name; }))
        head_.push_back(stored(line).text());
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
