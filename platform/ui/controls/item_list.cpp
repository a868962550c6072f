#include "platform/ui/controls/item_list.h"

#include <algorithm>
#include <atomic>

#include "platform/ui/text.h"

namespace platform::ui {

namespace {

// A block splits in two when it grows past twice this.
constexpr size_t kBlock = ItemBlock::kCapacity / 2;

bool matches(std::string_view item, std::string_view text, bool exact) {
    return exact ? compareNoCase(item, text) == 0 : startsWithNoCase(item, text);
}

}  // namespace

// Block starts are brought up to date only as far as they are asked for:
// many adds in one region renumber the blocks after it once, not each time.
void ItemList::renumberTo(size_t block) const {
    size_t last = std::min(block, blocks_.size() - 1);
    if (blocks_.empty() || numbered_ > last) return;
    for (size_t b = numbered_; b <= last; ++b)
        firsts_[b] = b == 0 ? 0 : firsts_[b - 1] + static_cast<int>(blocks_[b - 1]->size());
    numbered_ = last + 1;
}

void ItemList::renumberFrom(size_t block) { numbered_ = std::min(numbered_, block); }

int ItemList::firstOf(size_t block) const {
    renumberTo(block);
    return firsts_[block];
}

ItemList::Place ItemList::locate(int index) const {
    renumberTo(blocks_.size() - 1);
    auto it = std::upper_bound(firsts_.begin(), firsts_.end(), index);
    size_t block = static_cast<size_t>(it - firsts_.begin()) - 1;
    return {block, static_cast<size_t>(index - firsts_[block])};
}

uint64_t ItemList::nextVersion() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

void ItemList::setSource(const ITEMSOURCE* source) {
    clear();
    source_ = source;
    reread();
}

void ItemList::reread() {
    if (source_) count_ = std::max(0, source_->count(source_->context));
    version_ = nextVersion();
}

void sourceTexts(const ITEMSOURCE& source, int first, int count, std::string_view* out) {
    if (!source.texts) {
        for (int k = 0; k < count; ++k) {
            size_t length = 0;
            const char* text = source.text(source.context, first + k, &length);
            out[k] = text ? std::string_view(text, length) : std::string_view();
        }
        return;
    }
    // In pieces, through a buffer of the source's kind.
    constexpr int kPiece = 1024;
    ITEMTEXT piece[kPiece];
    for (int done = 0; done < count; done += kPiece) {
        const int n = std::min(kPiece, count - done);
        source.texts(source.context, first + done, n, piece);
        for (int k = 0; k < n; ++k) out[done + k] = std::string_view(piece[k].text, piece[k].length);
    }
}

void ItemList::texts(int first, int count, std::string_view* out) const {
    if (count <= 0) return;
    if (source_) {
        sourceTexts(*source_, first, count, out);
    } else {
        Place p = locate(first);
        for (int k = 0; k < count; ++k) {
            out[k] = blocks_[p.block]->text(p.offset);
            if (++p.offset == blocks_[p.block]->size()) ++p.block, p.offset = 0;
        }
    }
}

std::string_view ItemList::textAt(int index) const {
    if (source_) {
        size_t length = 0;
        const char* text = source_->text(source_->context, index, &length);
        return text ? std::string_view(text, length) : std::string_view();
    }
    Place p = locate(index);
    return blocks_[p.block]->text(p.offset);
}

LPARAM ItemList::dataAt(int index) const {
    if (source_) return 0;
    Place p = locate(index);
    return blocks_[p.block]->data(p.offset);
}

void ItemList::setDataAt(int index, LPARAM data) {
    if (source_) return;
    Place p = locate(index);
    blocks_[p.block]->setData(p.offset, data);
}

// Blocks take items up to twice the block size. Putting an item in a full
// block splits it where the item goes (but never into a piece smaller than
// half a block), so that a run of items added in order, anywhere in the
// list, goes on filling one block at its end instead of moving half a block
// each time. Between two blocks the item joins the earlier one if it has
// room, else the later one, else a block of its own.
ItemList::Place ItemList::putAt(Place p, std::string_view text) {
    constexpr size_t full = 2 * kBlock;
    size_t touched = blocks_.size();  // the first block whose start may have moved
    auto blockAt = [&](size_t b) {
        touched = std::min(touched, b);
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b), std::make_unique<Block>());
        firsts_.insert(firsts_.begin() + static_cast<std::ptrdiff_t>(b), 0);
        return b;
    };
    if (blocks_.empty()) {
        blockAt(0);
        numbered_ = 0;
        p = {0, 0};
    }
    if (p.offset == 0 && p.block > 0) p = {p.block - 1, blocks_[p.block - 1]->size()};
    if (blocks_[p.block]->size() == full && p.offset == full && p.block + 1 < blocks_.size() &&
        blocks_[p.block + 1]->size() < full)
        p = {p.block + 1, 0};
    auto& block = *blocks_[p.block];
    if (block.size() == full) {
        if (p.offset == full) {
            p = {blockAt(p.block + 1), 0};
        } else if (p.offset == 0) {
            p = {blockAt(p.block), 0};
        } else {
            size_t at = std::clamp(p.offset, kBlock / 2, full - kBlock / 2);
            blockAt(p.block + 1);
            blocks_[p.block]->moveTailTo(at, *blocks_[p.block + 1]);
            if (p.offset > at) p = {p.block + 1, p.offset - at};
        }
    }
    blocks_[p.block]->insert(p.offset, text);
    ++count_;
    version_ = nextVersion();
    renumberFrom(std::min(touched, p.block + 1));
    return p;
}

ItemList::Place ItemList::putAt(int index, std::string_view text) {
    if (blocks_.empty() || index == count_)
        return putAt(Place{blocks_.empty() ? 0 : blocks_.size() - 1, blocks_.empty() ? 0 : blocks_.back()->size()},
                     text);
    return putAt(locate(index), text);
}

int ItemList::sortedPlace(std::string_view text) const {
    // After every item that is not greater: equal items keep the order in
    // which they came. Adding in order, the common case, is one comparison.
    if (count_ == 0 || compareNoCase(text, textAt(count_ - 1)) >= 0) return count_;
    int lo = 0, hi = count_ - 1;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (compareNoCase(text, textAt(mid)) < 0) hi = mid;
        else lo = mid + 1;
    }
    return lo;
}

ItemList::Place ItemList::sortedBlockPlace(std::string_view text) const {
    // The first block whose last item is greater, then the place in it:
    // the same place as the search by halves over the items, in order.
    size_t lo = 0, hi = blocks_.size() - 1;
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (compareNoCase(text, blocks_[mid]->back()) < 0) hi = mid;
        else lo = mid + 1;
    }
    const Block& block = *blocks_[lo];
    size_t first = 0, last = block.size();
    while (first < last) {
        size_t mid = first + (last - first) / 2;
        if (compareNoCase(text, block.text(mid)) < 0) last = mid;
        else first = mid + 1;
    }
    return {lo, first};
}

// Lists are mostly filled in order, or in runs that are in order (a second
// sorted list merged into the first): the place after the last item added
// is tried before any search, and the end of the list before that.
bool ItemList::followsLastAdded(std::string_view text) const {
    if (lastAdded_.block >= blocks_.size() || lastAdded_.offset >= blocks_[lastAdded_.block]->size()) return false;
    const Block& block = *blocks_[lastAdded_.block];
    if (compareNoCase(text, block.text(lastAdded_.offset)) < 0) return false;
    if (lastAdded_.offset + 1 < block.size()) return compareNoCase(text, block.text(lastAdded_.offset + 1)) < 0;
    return lastAdded_.block + 1 < blocks_.size() && compareNoCase(text, blocks_[lastAdded_.block + 1]->text(0)) < 0;
}

int ItemList::add(std::string_view text) {
    if (source_) return -1;
    Place p;
    if (!sorted_ || count_ == 0 || compareNoCase(text, blocks_.back()->back()) >= 0) {
        // At the end: into the last block while it has room.
        if (count_ > 0 && !blocks_.back()->full()) {
            blocks_.back()->insert(blocks_.back()->size(), text);
            version_ = nextVersion();
            lastAdded_ = {blocks_.size() - 1, blocks_.back()->size() - 1};
            return count_++;
        }
        p = putAt(count_, text);
    } else if (!inOrder_) {
        // Out of order (after an insert at a chosen place) the search by
        // halves still finds a place, as it does on the platform.
        int index = sortedPlace(text);
        putAt(index, text);
        return index;
    } else if (followsLastAdded(text)) {
        p = putAt(Place{lastAdded_.block, lastAdded_.offset + 1}, text);
    } else {
        p = putAt(sortedBlockPlace(text), text);
    }
    lastAdded_ = p;
    return firstOf(p.block) + static_cast<int>(p.offset);
}

int ItemList::insert(int index, std::string_view text) {
    if (source_) return -1;
    if (index == -1) index = count_;
    if (index < 0 || index > count_) return -1;
    if (sorted_ && inOrder_) {
        bool afterPrevious = index == 0 || compareNoCase(textAt(index - 1), text) <= 0;
        bool beforeNext = index == count_ || compareNoCase(text, textAt(index)) <= 0;
        if (!afterPrevious || !beforeNext) inOrder_ = false;
    }
    putAt(index, text);
    return index;
}

int ItemList::remove(int index) {
    if (source_ || !valid(index)) return -1;
    Place p = locate(index);
    Block& block = *blocks_[p.block];
    block.erase(p.offset);
    --count_;
    version_ = nextVersion();
    if (block.size() == 0) {
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(p.block));
        firsts_.erase(firsts_.begin() + static_cast<std::ptrdiff_t>(p.block));
    }
    renumberFrom(p.block);
    if (count_ == 0) inOrder_ = true;
    return count_;
}

void ItemList::clear() {
    source_ = nullptr;
    blocks_.clear();
    firsts_.clear();
    numbered_ = 0;
    count_ = 0;
    inOrder_ = true;
    version_ = nextVersion();
}

int ItemList::findLinear(int first, std::string_view text, bool exact) const {
    // Block by block from `first`, then from the top up to it; a source's
    // items one by one.
    for (int pass = 0; pass < 2; ++pass) {
        int from = pass == 0 ? first : 0, to = pass == 0 ? count_ : first;
        if (from >= to) continue;
        if (source_) {
            for (int i = from; i < to; ++i)
                if (matches(textAt(i), text, exact)) return i;
            continue;
        }
        Place p = locate(from);
        for (int i = from; i < to; ++i) {
            if (matches(blocks_[p.block]->text(p.offset), text, exact)) return i;
            if (++p.offset == blocks_[p.block]->size()) ++p.block, p.offset = 0;
        }
    }
    return -1;
}

int ItemList::firstNotBefore(std::string_view text) const {
    if (source_ && source_->lowerBound)
        return std::clamp(source_->lowerBound(source_->context, text.data(), text.size()), 0, count_);
    int lo = 0, hi = count_;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (compareNoCase(textAt(mid), text) < 0) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

int ItemList::findSorted(int first, std::string_view text, bool exact) const {
    // In order, the matches are one run, from the first item not less than
    // `text` on: there is one when that item matches, and `first` lies in
    // it when it matches too and does not come before it.
    const int lo = firstNotBefore(text);
    if (lo >= count_ || !matches(textAt(lo), text, exact)) return -1;
    return first >= lo && matches(textAt(first), text, exact) ? first : lo;
}

int ItemList::find(int start, std::string_view text, bool exact) const {
    if (count_ == 0) return -1;
    int first = start < 0 || start >= count_ - 1 ? 0 : start + 1;
    return sorted_ && (source_ || inOrder_) ? findSorted(first, text, exact) : findLinear(first, text, exact);
}

}  // namespace platform::ui
