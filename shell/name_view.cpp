#include "shell/name_view.h"

#include <algorithm>

namespace {

const NAMEVIEW& of(void* context) { return *static_cast<const NAMEVIEW*>(context); }

}  // namespace

NAMEVIEW::NAMEVIEW()
    : source_{this, [](void* c) { return of(c).count(); },
              [](void* c, int i, size_t* length) {
                  std::string_view t = of(c).text(i);
                  *length = t.size();
                  return t.data();
              },
              [](void* c, const char* text, size_t length) {
                  return of(c).lowerBound({text, length});
              }} {}

size_t NAMEVIEW::PART::placeOf(size_t v) const {
    size_t k = v;
    for (size_t h : hidden) {
        if (h > k) break;
        ++k;  // passed over: the name v lies one further on
    }
    return k;
}

size_t NAMEVIEW::PART::below(size_t k) const {
    return k - static_cast<size_t>(std::lower_bound(hidden.begin(), hidden.end(), k) - hidden.begin());
}

void NAMEVIEW::show(const NAMEINDEX* first, const NAMEINDEX* second) {
    parts_[0] = {first, {}};
    parts_[1] = {second, {}};
    own_.clear();
}

int NAMEVIEW::count() const { return static_cast<int>(parts_[0].size() + parts_[1].size() + own_.size()); }

int NAMEVIEW::lowerBound(std::string_view name) const {
    auto before = [name](const std::string& s) { return NAMEORDER(s, name) < 0; };
    const size_t own = static_cast<size_t>(std::partition_point(own_.begin(), own_.end(), before) - own_.begin());
    return static_cast<int>(parts_[0].lowerBound(name) + parts_[1].lowerBound(name) + own);
}

// A name of its own comes after every index's name equal to it, and after
// those of its own before it.
size_t NAMEVIEW::itemOfOwn(size_t j) const { return j + parts_[0].upperBound(own_[j]) + parts_[1].upperBound(own_[j]); }

NAMEVIEW::ITEM NAMEVIEW::locate(size_t i) const {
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
    const PART &A = parts_[0], &B = parts_[1];
    const size_t na = A.size(), nb = B.size();
    if (nb == 0) return {0, r};
    if (na == 0) return {1, r};
    size_t a = r + 1 > nb ? r + 1 - nb : 0, most = std::min(r + 1, na);
    while (a < most) {
        size_t mid = a + (most - a + 1) / 2, b = r + 1 - mid;
        if (b >= nb || NAMEORDER(B.name(b), A.name(mid - 1)) >= 0) a = mid;
        else most = mid - 1;
    }
    const size_t b = r + 1 - a;
    if (b == 0) return {0, a - 1};
    if (a == 0) return {1, b - 1};
    // The later of the two last names; the second part's where equal.
    return NAMEORDER(B.name(b - 1), A.name(a - 1)) >= 0 ? ITEM{1, b - 1} : ITEM{0, a - 1};
}

std::string_view NAMEVIEW::text(int i) const {
    const ITEM item = locate(static_cast<size_t>(i));
    if (item.part == 2) return own_[item.at];
    return parts_[item.part].name(item.at);
}

int NAMEVIEW::add(std::string_view name) {
    auto notAfter = [name](const std::string& s) { return NAMEORDER(s, name) <= 0; };
    const auto at = std::partition_point(own_.begin(), own_.end(), notAfter);
    const size_t j = static_cast<size_t>(at - own_.begin());
    own_.insert(at, std::string(name));
    return static_cast<int>(itemOfOwn(j));
}

void NAMEVIEW::remove(int i) {
    const ITEM item = locate(static_cast<size_t>(i));
    if (item.part == 2) {
        own_.erase(own_.begin() + static_cast<std::ptrdiff_t>(item.at));
        return;
    }
    PART& part = parts_[item.part];
    const size_t k = part.placeOf(item.at);
    part.hidden.insert(std::lower_bound(part.hidden.begin(), part.hidden.end(), k), k);
}
