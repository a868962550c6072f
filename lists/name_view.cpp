#include "lists/name_view.h"

#include <algorithm>
#include <cstring>

namespace {

const NameView& of(void* context) { return *static_cast<const NameView*>(context); }

}  // namespace

NameView::NameView()
    : source_{this, [](void* c) { return of(c).count(); },
              [](void* c, int i, size_t* length) {
                  std::string_view t = of(c).text(i);
                  *length = t.size();
                  return t.data();
              },
              [](void* c, const char* text, size_t length) {
                  return of(c).lowerBound({text, length});
              },
              [](void* c, int first, int count, ITEMTEXT* out) {
                  of(c).texts(static_cast<size_t>(first), static_cast<size_t>(count), out);
              }} {}

size_t NameView::Part::placeOf(size_t v) const {
    size_t k = v;
    for (size_t h : hidden) {
        if (h > k) break;
        ++k;  // passed over: the name v lies one further on
    }
    return k;
}

size_t NameView::Part::below(size_t k) const {
    return k - static_cast<size_t>(std::lower_bound(hidden.begin(), hidden.end(), k) - hidden.begin());
}

void NameView::show(const NameIndex* first, const NameIndex* second) {
    parts_[0] = {first, {}};
    parts_[1] = {second, {}};
    own_.clear();
}

int NameView::count() const { return static_cast<int>(parts_[0].size() + parts_[1].size() + own_.size()); }

int NameView::lowerBound(std::string_view name) const {
    auto before = [name](const std::string& s) { return nameOrder(s, name) < 0; };
    const size_t own = static_cast<size_t>(std::partition_point(own_.begin(), own_.end(), before) - own_.begin());
    return static_cast<int>(parts_[0].lowerBound(name) + parts_[1].lowerBound(name) + own);
}

// A name of its own comes after every index's name equal to it, and after
// those of its own before it.
size_t NameView::itemOfOwn(size_t j) const { return j + parts_[0].upperBound(own_[j]) + parts_[1].upperBound(own_[j]); }

NameView::Item NameView::locate(size_t i) const {
    // The names of its own before item i, by halving over them: their items
    // rise with them.
    size_t lo = 0, hi = own_.size();
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (itemOfOwn(mid) < i) lo = mid + 1;
        else hi = mid;
    }
    if (lo < own_.size() && itemOfOwn(lo) == i) return {2, lo};
    // Then item r of the two parts merged: of its first r + 1 names, the
    // first part gives the first a, found by halving as the largest a
    // whose last name still comes before the second part's next one (the
    // first part's first where names are equal).
    const size_t r = i - lo;
    const Part &A = parts_[0], &B = parts_[1];
    const size_t na = A.size(), nb = B.size();
    if (nb == 0) return {0, r};
    if (na == 0) return {1, r};
    size_t a = r + 1 > nb ? r + 1 - nb : 0, most = std::min(r + 1, na);
    while (a < most) {
        size_t mid = a + (most - a + 1) / 2, b = r + 1 - mid;
        if (b >= nb || nameOrder(B.name(b), A.name(mid - 1)) >= 0) a = mid;
        else most = mid - 1;
    }
    const size_t b = r + 1 - a;
    if (b == 0) return {0, a - 1};
    if (a == 0) return {1, b - 1};
    // The later of the two last names; the second part's where equal.
    return nameOrder(B.name(b - 1), A.name(a - 1)) >= 0 ? Item{1, b - 1} : Item{0, a - 1};
}

std::string_view NameView::text(int i) const {
    const Item item = locate(static_cast<size_t>(i));
    if (item.part == 2) return own_[item.at];
    return parts_[item.part].name(item.at);
}

int NameView::add(std::string_view name) {
    auto notAfter = [name](const std::string& s) { return nameOrder(s, name) <= 0; };
    const auto at = std::partition_point(own_.begin(), own_.end(), notAfter);
    const size_t j = static_cast<size_t>(at - own_.begin());
    own_.insert(at, std::string(name));
    return static_cast<int>(itemOfOwn(j));
}

void NameView::remove(int i) {
    const Item item = locate(static_cast<size_t>(i));
    if (item.part == 2) {
        own_.erase(own_.begin() + static_cast<std::ptrdiff_t>(item.at));
        return;
    }
    Part& part = parts_[item.part];
    const size_t k = part.placeOf(item.at);
    part.hidden.insert(std::lower_bound(part.hidden.begin(), part.hidden.end(), k), k);
}

void NameView::texts(size_t first, size_t count, ITEMTEXT* out) const {
    if (count == 0) return;
    // How many names of each part come before item `first`: the one it is
    // takes its number there, the others as many as the merge puts before
    // its name (the first part's before the second's, its own after both).
    const Item item = locate(first);
    const std::string_view name = item.part == 2 ? std::string_view(own_[item.at]) : parts_[item.part].name(item.at);
    auto ownBefore = [&] {
        auto before = [name](const std::string& s) { return nameOrder(s, name) < 0; };
        return static_cast<size_t>(std::partition_point(own_.begin(), own_.end(), before) - own_.begin());
    };
    size_t at[3];
    switch (item.part) {
        case 0: at[0] = item.at, at[1] = parts_[1].lowerBound(name), at[2] = ownBefore(); break;
        case 1: at[0] = parts_[0].upperBound(name), at[1] = item.at, at[2] = ownBefore(); break;
        default: at[0] = parts_[0].upperBound(name), at[1] = parts_[1].upperBound(name), at[2] = item.at; break;
    }
    // Then the merge itself, each part's names read in place: the index's
    // places, stepping over those taken out.
    struct Walk {
        const Part* part;
        size_t left, k, h;  // names left; the index's place of the next; the first hidden place not passed
        const char* next;   // that name, null when none is left
        void step() {
            if (--left == 0) {
                next = nullptr;
                return;
            }
            ++k;
            while (h < part->hidden.size() && part->hidden[h] < k) ++h;
            while (h < part->hidden.size() && part->hidden[h] == k) ++k, ++h;
            next = part->index->nameAt(k);
        }
    } walks[2];
    for (int p = 0; p < 2; ++p) {
        const Part& part = parts_[p];
        const size_t left = part.size() - at[p];
        const size_t k = left ? part.placeOf(at[p]) : 0;
        const size_t h =
            static_cast<size_t>(std::lower_bound(part.hidden.begin(), part.hidden.end(), k) - part.hidden.begin());
        walks[p] = {&part, left, k, h, left ? part.index->nameAt(k) : nullptr};
    }
    size_t j = at[2];
    for (size_t n = 0; n < count; ++n) {
        const char* a = walks[0].next;
        const char* b = walks[1].next;
        int from = a ? 0 : b ? 1 : 2;
        if (a && b && nameOrder(b, a) < 0) from = 1;
        const char* best = from == 0 ? a : from == 1 ? b : nullptr;
        if (j < own_.size() && (!best || nameOrder(own_[j], best) < 0)) from = 2;
        if (from == 2) {
            out[n] = {own_[j].data(), own_[j].size()};
            ++j;
        } else {
            out[n] = {best, std::strlen(best)};
            walks[from].step();
        }
    }
}
