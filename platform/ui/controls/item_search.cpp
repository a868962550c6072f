#include "platform/ui/controls/item_search.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace platform::ui {

namespace {

// Lists shorter than this are copied and scanned on the calling thread.
constexpr int kAlone = 50'000;
// Texts read from a list at a time.
constexpr int kBatch = 1024;

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

int threadsFor(const ItemList& items) {
    // Only a source may be read on several threads (see ITEMSOURCE).
    if (!items.source() || items.count() < kAlone) return 1;
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

// Runs `work(i)` for i in 0..n-1, on n - 1 threads beside this one.
template <class F>
void together(int n, F work) {
    std::vector<std::thread> others;
    for (int i = 1; i < n; ++i) others.emplace_back(work, i);
    work(0);
    for (std::thread& t : others) t.join();
}

// What one piece says about the items holding the part, by their index.
struct Tally {
    int count = 0;
    int before = 0;       // of them, those before the pivot
    int atOrAfter = -1;   // the first not before it
    int lastBefore = -1;  // the last before it
    int first = -1, last = -1;
};

}  // namespace

void ItemSearch::copy(const ItemList& items) {
    const int n = threadsFor(items), count = items.count();
    pieces_.assign(static_cast<size_t>(n), Piece{});
    together(n, [&](int i) {
        Piece& piece = pieces_[static_cast<size_t>(i)];
        piece.first = static_cast<int>(static_cast<long long>(count) * i / n);
        const int end = static_cast<int>(static_cast<long long>(count) * (i + 1) / n);
        piece.starts.reserve(static_cast<size_t>(end - piece.first));
        std::string_view batch[kBatch];
        for (int at = piece.first; at < end; at += kBatch) {
            const int k = std::min(kBatch, end - at);
            items.texts(at, k, batch);
            for (int j = 0; j < k; ++j) {
                piece.starts.push_back(static_cast<uint32_t>(piece.text.size()));
                for (char c : batch[j]) piece.text.push_back(fold(c));
                piece.text.push_back('\0');
            }
        }
    });
    version_ = items.version();
}

void ItemSearch::forget() {
    pieces_.clear();
    pieces_.shrink_to_fit();
    version_ = 0;
}

ItemSearch::Found ItemSearch::find(const ItemList& items, std::string_view part, int sel, From from) {
    // A NUL ends each text: a part holding one can be in none.
    if (part.empty() || items.count() == 0 || part.find('\0') != std::string_view::npos) return {};
    if (version_ != items.version()) copy(items);
    std::string folded(part);
    for (char& c : folded) c = fold(c);
    const int count = items.count();
    if (!items.valid(sel)) sel = -1;
    // Items before the pivot are behind: forward from it, or back from just before it.
    const int pivot = from == From::Here ? std::max(sel, 0) : from == From::Next ? sel + 1 : sel < 0 ? count : sel;

    std::vector<Tally> tallies(pieces_.size());
    together(static_cast<int>(pieces_.size()), [&](int i) {
        const Piece& piece = pieces_[static_cast<size_t>(i)];
        Tally& t = tallies[static_cast<size_t>(i)];
        const char* text = piece.text.data();
        const size_t size = piece.text.size();
        size_t at = 0, k = 0;
        while (at < size) {
            const void* hit = memmem(text + at, size - at, folded.data(), folded.size());
            if (!hit) break;
            const auto offset = static_cast<uint32_t>(static_cast<const char*>(hit) - text);
            // The text it lies in: the last that begins at or before it.
            k = static_cast<size_t>(std::upper_bound(piece.starts.begin() + static_cast<std::ptrdiff_t>(k),
                                                     piece.starts.end(), offset) -
                                    piece.starts.begin()) -
                1;
            const int item = piece.first + static_cast<int>(k);
            ++t.count;
            if (t.first < 0) t.first = item;
            t.last = item;
            if (item < pivot) {
                ++t.before;
                t.lastBefore = item;
            } else if (t.atOrAfter < 0) {
                t.atOrAfter = item;
            }
            // On past this text: each item counts once.
            ++k;
            at = k < piece.starts.size() ? piece.starts[k] : size;
        }
    });

    Tally all;
    for (const Tally& t : tallies) {
        if (t.count == 0) continue;
        if (all.first < 0) all.first = t.first;
        all.last = t.last;
        if (all.atOrAfter < 0) all.atOrAfter = t.atOrAfter;
        if (t.lastBefore >= 0) all.lastBefore = t.lastBefore;
        all.count += t.count;
        all.before += t.before;
    }
    if (all.count == 0) return {};
    if (from == From::Previous) {
        if (all.lastBefore >= 0) return {all.lastBefore, all.before, all.count};
        return {all.last, all.count, all.count};  // round from the end
    }
    if (all.atOrAfter >= 0) return {all.atOrAfter, all.before + 1, all.count};
    return {all.first, 1, all.count};  // round from the top
}

}  // namespace platform::ui
