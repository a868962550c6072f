#include "platform/ui/controls/item_search.h"

#include <algorithm>
#include <cstring>
#include <functional>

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
    return static_cast<int>(threads::most());
}

// Runs `work(i)` for i in 0..n-1 at once, this thread among those that do.
template <class F>
void together(int n, F work) {
    threads::inPieces(static_cast<size_t>(n), [&work](size_t i) { work(static_cast<int>(i)); });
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

void ItemSearch::copy(const Reader& read, int count, int threads, uint64_t version) {
    pieces_.assign(static_cast<size_t>(threads), Piece{});
    together(threads, [&](int i) {
        Piece& piece = pieces_[static_cast<size_t>(i)];
        piece.first = static_cast<int>(static_cast<long long>(count) * i / threads);
        const int end = static_cast<int>(static_cast<long long>(count) * (i + 1) / threads);
        piece.starts.resize(static_cast<size_t>(end - piece.first));
        std::string_view batch[kBatch];
        for (int at = piece.first; at < end; at += kBatch) {
            const int k = std::min(kBatch, end - at);
            read(at, k, batch);
            size_t used = piece.text.size(), need = used;
            for (int j = 0; j < k; ++j) need += batch[j].size() + 1;
            // Room for the piece as long as its first texts are, and a little more.
            if (at == piece.first)
                piece.text.reserve(need * static_cast<size_t>(end - at) / static_cast<size_t>(k) * 9 / 8);
            piece.text.resize(need);
            char* out = piece.text.data();
            for (int j = 0; j < k; ++j) {
                piece.starts[static_cast<size_t>(at - piece.first + j)] = static_cast<uint32_t>(used);
                for (char c : batch[j]) out[used++] = fold(c);
                out[used++] = '\0';
            }
        }
    });
    version_ = version;
}

void ItemSearch::prepare(const ItemList& items) {
    waitForCopy();
    const ITEMSOURCE* source = items.source();
    if (!source || version_ == items.version()) return;
    // What the thread reads is the source itself, which its owner keeps;
    // the list may move meanwhile.
    copying_.emplace(1, [this, source, count = items.count(), parts = threadsFor(items), v = items.version()](size_t) {
        copy([source](int first, int n, std::string_view* out) { sourceTexts(*source, first, n, out); }, count, parts,
             v);
    });
}

void ItemSearch::waitForCopy() {
    if (!copying_) return;
    // Made here when its thread could not start.
    copying_->finish();
    copying_.reset();
}

void ItemSearch::forget() {
    copying_.reset();  // waits for it, and lets it go if it never began
    pieces_.clear();
    pieces_.shrink_to_fit();
    version_ = 0;
}

ItemSearch::Found ItemSearch::find(const ItemList& items, std::string_view part, int sel, From from) {
    // A NUL ends each text: a part holding one can be in none.
    if (part.empty() || items.count() == 0 || part.find('\0') != std::string_view::npos) return {};
    waitForCopy();
    if (version_ != items.version())
        copy([&items](int first, int n, std::string_view* out) { items.texts(first, n, out); }, items.count(),
             threadsFor(items), items.version());
    std::string folded(part);
    for (char& c : folded) c = fold(c);
    const int count = items.count();
    if (!items.valid(sel)) sel = -1;
    // Items before the pivot are behind: forward from it, or back from just before it.
    const int pivot = from == From::Here ? std::max(sel, 0) : from == From::Next ? sel + 1 : sel < 0 ? count : sel;

    // One letter is looked for byte by byte; a longer part with a table
    // made once for every piece and every hit.
    const bool single = folded.size() == 1;
    const std::boyer_moore_horspool_searcher searcher(folded.begin(), folded.end());
    std::vector<Tally> tallies(pieces_.size());
    together(static_cast<int>(pieces_.size()), [&](int i) {
        const Piece& piece = pieces_[static_cast<size_t>(i)];
        Tally t;  // kept here, not beside the other threads' in memory, until the end
        const char* text = piece.text.data();
        const char* const end = text + piece.text.size();
        const size_t n = piece.starts.size();
        const char* at = text;
        size_t k = 0;
        while (at < end) {
            const char* hit = single
                ? static_cast<const char*>(std::memchr(at, folded[0], static_cast<size_t>(end - at)))
                : std::search(at, end, searcher);
            if (!hit || hit == end) break;
            const auto offset = static_cast<uint32_t>(hit - text);
            // The text it lies in: the last that begins at or before it. The
            // hits come in order, so the texts are passed over once.
            while (k + 1 < n && piece.starts[k + 1] <= offset) ++k;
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
            at = k < n ? text + piece.starts[k] : end;
        }
        tallies[static_cast<size_t>(i)] = t;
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
