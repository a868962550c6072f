#include "platform/registry/file_image.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>

#include "platform/text/no_case.h"
#include "platform/threads/pool.h"

namespace platform::registry {

namespace {

// The keys are read through the index of their parent and name, which
// holds every column asked for, so that each key's children come together
// and in their order; in parts, each the keys of a range of parents (the
// root, which has none, in the first), so that one part after another is
// the whole table in that order. The values are read in the table's own
// order, which is each key's values' order, in ranges of ids.
constexpr const char* kRoot = "SELECT id, name FROM key WHERE parent IS NULL ORDER BY name";
constexpr const char* kKeys = "SELECT id, parent, name FROM key WHERE parent BETWEEN ?1 AND ?2 ORDER BY parent, name";
constexpr const char* kValues = "SELECT id, key, name, type, data FROM value WHERE id >= ?1 AND id < ?2";
constexpr const char* kSizes = "SELECT ifnull((SELECT max(id) FROM key), 0), ifnull((SELECT max(id) FROM value), 0)";

struct Statement {
    sqlite3_stmt* s = nullptr;
    ~Statement() { sqlite3_finalize(s); }
};

uint64_t append(FileImage::Text& text, const void* p, int size) {
    const uint64_t at = text.size();
    if (size > 0) {
        text.resize(at + static_cast<size_t>(size));
        std::memcpy(text.data() + at, p, static_cast<size_t>(size));
    }
    return at;
}

// The rows of `s` as keys, each its id and its parent's from `id` and
// `parent` (a column of NULL reads as 0), its name from `name`, appended to
// `out`; past 4 GiB of names, SQLITE_TOOBIG.
int takeKeys(sqlite3_stmt* s, int id, int parent, int name, FileImage::Part& out) {
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const int size = sqlite3_column_bytes(s, name);
        const uint64_t at = append(out.text, sqlite3_column_text(s, name), size);
        if (out.text.size() > UINT32_MAX) return SQLITE_TOOBIG;
        const KeyId key = sqlite3_column_int64(s, id);
        out.lowest = std::min(out.lowest, key);
        out.highest = std::max(out.highest, key);
        out.keys.push_back({key, parent < 0 ? 0 : sqlite3_column_int64(s, parent), static_cast<uint32_t>(at),
                            static_cast<uint32_t>(size), 0, 0, 0, 0});
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The keys of the parents in [from, to], and the root first when asked.
void scanKeys(sqlite3* db, bool root, int64_t from, int64_t to, size_t rows, size_t textBytes, FileImage::Part& out) {
    out.keys.reserve(rows);
    out.text.reserve(textBytes);
    if (root) {
        Statement r;
        out.rc = sqlite3_prepare_v2(db, kRoot, -1, &r.s, nullptr);
        if (out.rc == SQLITE_OK) out.rc = takeKeys(r.s, 0, -1, 1, out);
        if (out.rc != SQLITE_OK) return;
        out.roots = static_cast<uint32_t>(out.keys.size());
    }
    Statement keys;
    out.rc = sqlite3_prepare_v2(db, kKeys, -1, &keys.s, nullptr);
    if (out.rc != SQLITE_OK) return;
    sqlite3_bind_int64(keys.s, 1, from);
    sqlite3_bind_int64(keys.s, 2, to);
    out.rc = takeKeys(keys.s, 0, 1, 2, out);
}

}  // namespace

// The value table as read: each row, the key it belongs to, and its name
// and data in a text of their own.
struct FileImage::ValueScan {
    struct Row {
        int64_t row;
        KeyId key;
        uint64_t text;
        uint32_t nameSize, dataSize;
        DWORD type;
    };
    std::vector<Row, ImageMemory<Row>> rows;
    Text text;
    int rc = SQLITE_OK;
};

namespace {

// The rows of ids [from, to).
void scanValues(sqlite3* db, int64_t from, int64_t to, size_t rows, size_t textBytes, FileImage::ValueScan& out) {
    out.rows.reserve(rows);
    out.text.reserve(textBytes);
    Statement values;
    out.rc = sqlite3_prepare_v2(db, kValues, -1, &values.s, nullptr);
    if (out.rc != SQLITE_OK) return;
    sqlite3_bind_int64(values.s, 1, from);
    sqlite3_bind_int64(values.s, 2, to);
    int rc;
    while ((rc = sqlite3_step(values.s)) == SQLITE_ROW) {
        FileImage::ValueScan::Row r;
        r.row = sqlite3_column_int64(values.s, 0);
        r.key = sqlite3_column_int64(values.s, 1);
        const int nameSize = sqlite3_column_bytes(values.s, 2);
        r.text = append(out.text, sqlite3_column_text(values.s, 2), nameSize);
        r.nameSize = static_cast<uint32_t>(nameSize);
        r.type = static_cast<DWORD>(sqlite3_column_int64(values.s, 3));
        const void* data = sqlite3_column_blob(values.s, 4);
        const int dataSize = sqlite3_column_bytes(values.s, 4);
        append(out.text, data, dataSize);
        r.dataSize = static_cast<uint32_t>(dataSize);
        out.rows.push_back(r);
    }
    out.rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// How many parts the work on `rows` rows is shared among: a thread each,
// as many as the pool has, up to four (some passes read every row in each
// part); one for a small file.
size_t workParts(size_t rows) {
    if (rows < 4096) return 1;
    return std::min<size_t>(threads::most(), 4);
}

// The bounds of `ranges` ranges of ids up to `last`: range r is
// [bound(r), bound(r + 1)), the first from the lowest id there can be and
// the last to the highest.
int64_t bound(int64_t last, size_t ranges, size_t r) {
    if (r == 0) return INT64_MIN;
    if (r == ranges) return INT64_MAX;
    return static_cast<int64_t>(static_cast<__int128>(last) * static_cast<int64_t>(r) / static_cast<int64_t>(ranges));
}

// Room for one of `parts` parts of `total`: `times` its share, as they
// differ (a list's entries all lie below one parent); what is not filled
// costs no memory, and a part that needs more grows.
size_t roomOf(size_t total, size_t parts, size_t times) { return std::min(total, total / parts * times + 1024); }

}  // namespace

int FileImage::read(sqlite3* db, std::span<sqlite3* const> more, size_t textBytes, std::unique_ptr<FileImage>& out) {
    auto image = std::make_unique<FileImage>();
    FileImage& m = *image;
    Statement sizes;
    // Room for every row at once: the highest ids bound their numbers.
    int rc = sqlite3_prepare_v2(db, kSizes, -1, &sizes.s, nullptr);
    if (rc != SQLITE_OK) return rc;
    if ((rc = sqlite3_step(sizes.s)) != SQLITE_ROW) return rc;
    // No more rows than the file has room for, whatever ids a damaged one holds.
    auto room = [&](int column) {
        const int64_t highest = sqlite3_column_int64(sizes.s, column);
        return std::min(static_cast<size_t>(std::max<int64_t>(highest, 0)), textBytes / 8 + 16);
    };
    const size_t keyRows = room(0), valueRows = room(1);
    const int64_t lastKey = sqlite3_column_int64(sizes.s, 0) + 1, lastValue = sqlite3_column_int64(sizes.s, 1) + 1;

    // The keys in parts by ranges of their parents, then the values in
    // ranges of their ids: tasks that each connection takes up in turn as
    // it comes free, on a thread of its own. Once every part of the keys
    // is read, this thread lays them out while the others read the values,
    // then takes up what is left of those. There are a few parts of each a
    // connection: the keys' differ in size (a list's entries all lie below
    // one parent), and the values' that are left when the keys are laid
    // out are short.
    const size_t readers = 1 + more.size(), keyParts = readers == 1 ? 1 : 4 * readers, ranges = keyParts;
    const size_t tasks = keyParts + ranges;
    std::vector<Part> keyScans(keyParts);
    std::vector<ValueScan> scans(ranges);
    std::atomic<size_t> next{0}, keysLeft{keyParts};
    auto run = [&](sqlite3* on, size_t t) {
        if (t < keyParts) {
            // The keys' names take a small part of the file: a part's share
            // of it is room enough.
            scanKeys(on, t == 0, bound(lastKey, keyParts, t), bound(lastKey, keyParts, t + 1) - 1,
                     roomOf(keyRows, keyParts, 2), roomOf(textBytes, keyParts, 1), keyScans[t]);
            if (keysLeft.fetch_sub(1) == 1) keysLeft.notify_all();
            return;
        }
        const size_t r = t - keyParts;
        scanValues(on, bound(lastValue, ranges, r), bound(lastValue, ranges, r + 1), roomOf(valueRows, ranges, 2),
                   roomOf(textBytes, ranges, 2), scans[r]);
    };
    auto work = [&](sqlite3* on, size_t until) {
        for (size_t t = next.load(); t < until;)
            if (next.compare_exchange_weak(t, t + 1)) {
                run(on, t);
                t = next.load();
            }
    };
    // Each connection beside this one takes the next task as it comes free,
    // on a thread of the pool; one that cannot start leaves its tasks to the
    // others, this one among them.
    threads::Crew crew(more.size(), [&](size_t i) { work(more[i], tasks); });
    struct Stop {
        std::atomic<size_t>& next;
        size_t tasks;
        ~Stop() { next = tasks; }  // a failure: what is not begun is not needed
    } stop{next, tasks};
    work(db, keyParts);
    for (size_t left = keysLeft.load(); left != 0; left = keysLeft.load()) keysLeft.wait(left);
    if ((rc = m.layKeys(keyScans)) != SQLITE_OK) return rc;
    work(db, tasks);
    crew.finish();
    if ((rc = m.layValues(scans)) != SQLITE_OK) return rc;
    out = std::move(image);
    return SQLITE_OK;
}

// The parts' keys laid a level of the tree at a time: the children of each
// key together, right after those of the key laid before it on its level,
// so that a loader that reads a list's entries one after another, and what
// lies below each, reads each level of the image from one end to the
// other; their names in that order too. A key no walk from the root
// reaches (in a damaged file) is left out, as no read finds it. Then where
// each id lies.
int FileImage::layKeys(std::vector<Part>& parts) {
    size_t n = 0, textSize = 0;
    KeyId lowest = INT64_MAX, highest = INT64_MIN;
    std::vector<size_t> base, textBase;  // where each part and its names begin, counted over all
    for (const Part& p : parts) {
        if (p.rc != SQLITE_OK) return p.rc;
        base.push_back(n);
        textBase.push_back(textSize);
        n += p.keys.size();
        textSize += p.text.size();
        lowest = std::min(lowest, p.lowest);
        highest = std::max(highest, p.highest);
    }
    if (n >= kNowhere || textSize > UINT32_MAX) return SQLITE_TOOBIG;
    if (n == 0) return SQLITE_OK;
    auto partOf = [&base](size_t i) {
        return static_cast<size_t>(std::upper_bound(base.begin(), base.end(), i) - base.begin()) - 1;
    };
    // Each key is told where its children lie among the parts, and how many
    // there are, through a table of where each id lies there: each part
    // fills in its own at once, when the table is by id. Its name is then
    // told where it lies counted over all the parts' names.
    makeIdTable(lowest, highest, n);
    auto inEachPart = [&](auto&& work) {
        const size_t shares = idsByTable() ? std::min(workParts(n), parts.size()) : 1;
        threads::inPieces(shares, [&](size_t share) {
            for (size_t p = share; p < parts.size(); p += shares) work(p);
        });
    };
    inEachPart([&](size_t p) {
        auto& keys = parts[p].keys;
        for (size_t i = 0; i < keys.size(); ++i) {
            place(keys[i].id, static_cast<uint32_t>(base[p] + i));
            keys[i].name += static_cast<uint32_t>(textBase[p]);
        }
    });
    // A parent is told of its children: where they and their names begin
    // among the parts, and how many bytes the names take, as they lie
    // together.
    inEachPart([&](size_t p) {
        const auto& keys = parts[p].keys;
        for (size_t i = parts[p].roots, end; i < keys.size(); i = end) {
            for (end = i + 1; end < keys.size() && keys[end].parent == keys[i].parent;) ++end;
            const uint32_t parent = at(keys[i].parent);
            if (parent == kNowhere) continue;
            const size_t q = partOf(parent);
            ReadKey& k = parts[q].keys[parent - base[q]];
            k.firstChild = static_cast<uint32_t>(base[p] + i);
            k.children = static_cast<uint32_t>(end - i);
            k.childNames = keys[i].name;
            k.childNamesSize = keys[end - 1].name + keys[end - 1].nameSize - keys[i].name;
        }
    });

    // Then a level of the tree at a time, from the root down: the children
    // of the keys of one level are the next, each key's in a block of its
    // own, in the order of the keys, and so are their names. The blocks of
    // a level are copied in parts at once, each where the sums of those
    // before it say. Until its children are laid, a key keeps where they
    // lie as read in the room of its values.
    keys_.resize(n);
    text_.resize(textSize);
    auto lay = [](const ReadKey& k, uint32_t parent, uint32_t name) {
        return Key{k.id, parent, name, k.firstChild, k.children, k.childNamesSize, k.childNames};
    };
    const Part& first = parts[0];
    const size_t roots = first.roots;
    for (size_t i = 0; i < roots; ++i) keys_[i] = lay(first.keys[i], kNowhere, first.keys[i].name);
    uint32_t textEnd = roots ? first.keys[roots - 1].name + first.keys[roots - 1].nameSize : 0;
    if (textEnd) std::memcpy(text_.data(), first.text.data(), textEnd);
    struct Block {
        uint32_t parent, from, fromText, toText;  // laid; where its children and their names lie
    };
    std::vector<Block> blocks;
    size_t from = 0, to = roots;
    while (from < to) {
        blocks.clear();
        size_t end = to;
        for (size_t i = from; i < to; ++i) {
            Key& k = keys_[i];
            if (k.children) {
                blocks.push_back({static_cast<uint32_t>(i), k.firstChild, k.values, textEnd});
                k.firstChild = static_cast<uint32_t>(end);
                end += k.children;
                textEnd += k.firstValue;
            }
            k.firstValue = k.values = 0;
        }
        const size_t shares = blocks.size() < 4096 ? 1 : workParts(end - to);
        threads::inPieces(shares, [&](size_t share) {
            for (size_t b = blocks.size() * share / shares, stop = blocks.size() * (share + 1) / shares; b < stop;
                 ++b) {
                const Block& block = blocks[b];
                const Key& k = keys_[block.parent];
                const size_t p = partOf(block.from), at = block.from - base[p];
                const ReadKey* source = parts[p].keys.data() + at;
                Key* laid = keys_.data() + k.firstChild;
                for (uint32_t c = 0; c < k.children; ++c)
                    laid[c] = lay(source[c], block.parent, source[c].name - block.fromText + block.toText);
                const ReadKey& last = source[k.children - 1];
                const size_t bytes = last.name + last.nameSize - block.fromText;
                if (bytes)
                    std::memcpy(text_.data() + block.toText, parts[p].text.data() + (block.fromText - textBase[p]),
                                bytes);
            }
        });
        from = to;
        to = end;
    }
    keys_.resize(to);
    text_.resize(textEnd);
    const size_t laid = keys_.size(), shares = workParts(laid);
    for (Part& p : parts) p = Part{};
    // Then the table tells where each key lies, in parts at once when it can.
    makeIdTable(lowest, highest, laid);
    const size_t placing = idsByTable() ? shares : 1;
    threads::inPieces(placing, [&](size_t share) {
        for (size_t i = laid * share / placing, end = laid * (share + 1) / placing; i < end; ++i)
            place(keys_[i].id, static_cast<uint32_t>(i));
    });
    return SQLITE_OK;
}

// Each key's rows together, in the table's order; a value of no key is
// passed over, as no read finds it. This is done in parts at once, each
// part the rows of its own range of keys, so that no two touch the same
// key; then their text is laid out again in the order of the keys, as
// lists are read: an entry's values then lie beside the next entry's.
int FileImage::layValues(std::vector<ValueScan>& scans) {
    size_t rowCount = 0;
    for (const ValueScan& v : scans) {
        if (v.rc != SQLITE_OK) return v.rc;
        rowCount += v.rows.size();
    }
    const size_t parts = workParts(rowCount), n = keys_.size();
    // Runs fn(r, row, text) on the rows [from, to), counted over all ranges.
    auto eachRow = [&scans](size_t from, size_t to, auto&& fn) {
        size_t r = 0;
        for (const ValueScan& v : scans) {
            const size_t size = v.rows.size();
            for (size_t i = from > r ? from - r : 0; i < size && r + i < to; ++i) fn(r + i, v.rows[i], v.text.data());
            r += size;
            if (r >= to) return;
        }
    };
    std::vector<uint32_t> owner(rowCount);
    threads::inPieces(parts, [&](size_t part) {
        eachRow(rowCount * part / parts, rowCount * (part + 1) / parts,
                [&](size_t r, const ValueScan::Row& v, const char*) { owner[r] = at(v.key); });
    });
    auto mine = [&](size_t part) {
        return std::pair<uint32_t, uint32_t>(static_cast<uint32_t>(n * part / parts),
                                             static_cast<uint32_t>(n * (part + 1) / parts));
    };
    threads::inPieces(parts, [&](size_t part) {
        const auto [first, last] = mine(part);
        for (size_t r = 0; r < rowCount; ++r) {
            if (owner[r] < first || owner[r] >= last) continue;  // kNowhere is no part's
            ++keys_[owner[r]].values;
        }
    });
    uint32_t at = 0;
    for (Key& k : keys_) {
        k.firstValue = at;
        at += k.values;
        k.values = 0;
    }
    rows_.resize(at);
    std::vector<const char*> from(at);  // where each row's text lies as read
    threads::inPieces(parts, [&](size_t part) {
        const std::pair<uint32_t, uint32_t> keys = mine(part);
        const uint32_t first = keys.first, last = keys.second;
        eachRow(0, rowCount, [&](size_t r, const ValueScan::Row& v, const char* text) {
            if (owner[r] < first || owner[r] >= last) return;
            Key& k = keys_[owner[r]];
            const uint32_t i = k.firstValue + k.values++;
            rows_[i] = {v.row, 0, v.nameSize, v.dataSize, v.type};
            from[i] = text + v.text;
        });
    });
    owner = {};
    uint64_t to = 0;
    for (Row& row : rows_) {
        row.text = to;
        to += uint64_t(row.nameSize) + row.dataSize;
    }
    valueText_.resize(to);
    threads::inPieces(parts, [&](size_t part) {
        const size_t laid = rows_.size();
        for (size_t r = laid * part / parts, end = laid * (part + 1) / parts; r < end; ++r) {
            const Row& row = rows_[r];
            const uint64_t size = uint64_t(row.nameSize) + row.dataSize;
            if (size) std::memcpy(valueText_.data() + row.text, from[r], size);
        }
    });
    return SQLITE_OK;
}

// Where each id lies: a table by id when the ids lie close together, as
// they do, else a map.
void FileImage::makeIdTable(KeyId lowest, KeyId highest, size_t n) {
    dense_.clear();
    sparse_.clear();
    if (n > 0 && static_cast<uint64_t>(highest - lowest) < 4 * n + 1024) {
        firstId_ = lowest;
        dense_.assign(static_cast<size_t>(highest - lowest) + 1, kNowhere);
    } else {
        sparse_.reserve(n);
    }
}

size_t FileImage::bytes() const {
    return keys_.size() * sizeof(Key) + rows_.size() * sizeof(Row) + text_.size() + valueText_.size() +
        dense_.capacity() * sizeof(uint32_t) + sparse_.size() * 32;
}

uint32_t FileImage::at(KeyId id) const {
    if (!dense_.empty()) {
        if (id < firstId_ || static_cast<uint64_t>(id - firstId_) >= dense_.size()) return kNowhere;
        return dense_[static_cast<size_t>(id - firstId_)];
    }
    auto it = sparse_.find(id);
    return it == sparse_.end() ? kNowhere : it->second;
}

bool FileImage::keyOf(KeyId id, KeyId& parent, std::string_view& name) const {
    uint32_t i = at(id);
    if (i == kNowhere) return false;
    parent = keys_[i].parent == kNowhere ? 0 : keys_[keys_[i].parent].id;
    name = nameOf(keys_[i]);
    return true;
}

bool FileImage::child(KeyId parent, std::string_view name, KeyId& out) const {
    const uint32_t p = at(parent);
    const uint32_t c = p == kNowhere ? kNowhere : childPlace(p, name);
    if (c == kNowhere) return false;
    out = keys_[c].id;
    return true;
}

uint32_t FileImage::childPlace(uint32_t place, std::string_view name) const {
    const Key& k = keys_[place];
    auto first = keys_.begin() + k.firstChild, last = first + k.children;
    auto it = std::lower_bound(
        first, last, name, [this](const Key& c, std::string_view n) { return text::compareNoCase(nameOf(c), n) < 0; });
    if (it == last || !text::equalsNoCase(nameOf(*it), name)) return kNowhere;
    return static_cast<uint32_t>(it - keys_.begin());
}

uint32_t FileImage::childCount(KeyId parent) const {
    uint32_t p = at(parent);
    return p == kNowhere ? 0 : keys_[p].children;
}

FileImage::Child FileImage::childAt(KeyId parent, uint32_t i) const {
    const Key& c = keys_[keys_[at(parent)].firstChild + i];
    return {nameOf(c), c.id};
}

bool FileImage::seen(KeyId parent, SeenChildren& out) const {
    const uint32_t p = at(parent);
    if (p == kNowhere) return false;
    out.size = keys_[p].children;
    out.first = keys_[p].firstChild;
    out.from = this;
    out.at = [](const void* from, size_t i) {
        const FileImage& im = *static_cast<const FileImage*>(from);
        const Key& c = im.keys_[i];
        return SeenChildren::Child{im.nameOf(c), c.id, &im.sumOf(c), static_cast<int32_t>(c.children)};
    };
    return true;
}

const Fingerprint& FileImage::sumOf(const Key& k) const {
    const size_t i = static_cast<size_t>(&k - keys_.data());
    if (!sums_) {
        // Zeroed room for every key, taken from the system as it is first
        // written: a commit sums a list's keys, which lie together.
        sums_.reset(static_cast<Fingerprint*>(std::calloc(keys_.size(), sizeof(Fingerprint))));
        summed_.assign(keys_.size(), false);
        if (!sums_) throw std::bad_alloc();
    }
    if (!summed_[i]) {
        Fingerprint f;
        for (uint32_t v = 0; v < k.values; ++v) {
            const Value value = valueOf(rowAt(k, v));
            f.add(value.name, value.type, value.data);
        }
        sums_.get()[i] = f;
        summed_[i] = true;
    }
    return sums_.get()[i];
}

uint32_t FileImage::valueCount(KeyId key) const {
    uint32_t k = at(key);
    return k == kNowhere ? 0 : keys_[k].values;
}

FileImage::Value FileImage::valueOf(const Row& r) const {
    const char* t = valueText_.data() + r.text;
    return {r.row, {t, r.nameSize}, r.type, {t + r.nameSize, r.dataSize}};
}

FileImage::Value FileImage::valueAt(KeyId key, uint32_t i) const { return valueOf(rowAt(keys_[at(key)], i)); }

bool FileImage::value(KeyId key, std::string_view name, DWORD& type, std::string_view& data) const {
    const uint32_t k = at(key);
    return k != kNowhere && valueIn(k, name, type, data);
}

bool FileImage::valueIn(uint32_t place, std::string_view name, DWORD& type, std::string_view& data) const {
    const Key& k = keys_[place];
    for (uint32_t i = 0; i < k.values; ++i) {
        const Row& r = rowAt(k, i);
        if (r.nameSize == name.size() && text::equalsNoCase({valueText_.data() + r.text, r.nameSize}, name)) {
            type = r.type;
            data = {valueText_.data() + r.text + r.nameSize, r.dataSize};
            return true;
        }
    }
    return false;
}

void FileImage::info(KeyId key, bool subkeys, bool values, KeyInfo& out) const {
    const uint32_t i = at(key);
    if (i != kNowhere) infoIn(i, subkeys, values, out);
}

void FileImage::infoIn(uint32_t place, bool subkeys, bool values, KeyInfo& out) const {
    const Key& k = keys_[place];
    if (subkeys) {
        out.subkeys = k.children;
        for (uint32_t c = 0; c < k.children; ++c)
            out.maxSubkeyName = std::max(out.maxSubkeyName, static_cast<DWORD>(nameOf(keys_[k.firstChild + c]).size()));
    }
    if (values) {
        out.values = k.values;
        for (uint32_t v = 0; v < k.values; ++v) {
            const Row& r = rowAt(k, v);
            out.maxValueName = std::max(out.maxValueName, r.nameSize);
            out.maxValueData = std::max(out.maxValueData, r.dataSize);
        }
    }
}

}  // namespace platform::registry
