#include "platform/registry/file_image.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <system_error>
#include <thread>

#include "platform/text/no_case.h"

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

uint64_t append(std::vector<char>& text, const void* p, int size) {
    uint64_t at = text.size();
    if (size > 0) text.insert(text.end(), static_cast<const char*>(p), static_cast<const char*>(p) + size);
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
        out.keys.push_back({sqlite3_column_int64(s, id), parent < 0 ? 0 : sqlite3_column_int64(s, parent),
                            static_cast<uint32_t>(at), static_cast<uint32_t>(size)});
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
    }
    Statement keys;
    out.rc = sqlite3_prepare_v2(db, kKeys, -1, &keys.s, nullptr);
    if (out.rc != SQLITE_OK) return;
    sqlite3_bind_int64(keys.s, 1, from);
    sqlite3_bind_int64(keys.s, 2, to);
    out.rc = takeKeys(keys.s, 0, 1, 2, out);
}

// The value table as read: each row, the key it belongs to, and its name
// and data in a text of their own.
struct ValueScan {
    struct Row {
        int64_t row;
        KeyId key;
        uint64_t text;
        uint32_t nameSize, dataSize;
        DWORD type;
    };
    std::vector<Row> rows;
    std::vector<char> text;
    int rc = SQLITE_OK;
};

// The rows of ids [from, to).
void scanValues(sqlite3* db, int64_t from, int64_t to, size_t rows, size_t textBytes, ValueScan& out) {
    out.rows.reserve(rows);
    out.text.reserve(textBytes);
    Statement values;
    out.rc = sqlite3_prepare_v2(db, kValues, -1, &values.s, nullptr);
    if (out.rc != SQLITE_OK) return;
    sqlite3_bind_int64(values.s, 1, from);
    sqlite3_bind_int64(values.s, 2, to);
    int rc;
    while ((rc = sqlite3_step(values.s)) == SQLITE_ROW) {
        ValueScan::Row r;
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
// on as many processors as there are, up to four; one for a small file.
size_t workParts(size_t rows) {
    if (rows < 4096) return 1;
    return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
}

// Runs work(0) .. work(parts - 1) at once, the last on this thread, and
// any part whose thread cannot be started too.
template <class Work>
void inParts(size_t parts, Work&& work) {
    std::vector<std::thread> others;
    others.reserve(parts);
    for (size_t p = 0; p + 1 < parts; ++p) {
        try {
            others.emplace_back([&work, p] { work(p); });
        } catch (const std::system_error&) {
            work(p);
        }
    }
    work(parts - 1);
    for (std::thread& t : others) t.join();
}

// The bounds of `ranges` ranges of ids up to `last`: range r is
// [bound(r), bound(r + 1)), the first from the lowest id there can be and
// the last to the highest.
int64_t bound(int64_t last, size_t ranges, size_t r) {
    if (r == 0) return INT64_MIN;
    if (r == ranges) return INT64_MAX;
    return static_cast<int64_t>(static_cast<__int128>(last) * static_cast<int64_t>(r) / static_cast<int64_t>(ranges));
}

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

    // With more connections, the keys are read in two parts at once, and
    // the values meanwhile on the others, each a range of their ids: every
    // part on a thread of its own.
    const size_t keyParts = more.size() >= 2 ? 2 : 1;
    const std::span<sqlite3* const> valueReaders = more.subspan(keyParts - 1);
    const size_t ranges = std::max<size_t>(valueReaders.size(), 1);
    const int64_t lastKey = sqlite3_column_int64(sizes.s, 0) + 1, lastValue = sqlite3_column_int64(sizes.s, 1) + 1;
    std::vector<ValueScan> scans(ranges);
    std::vector<Part> keyScans(keyParts);
    std::vector<std::thread> threads;
    struct Join {
        std::vector<std::thread>& threads;
        ~Join() {
            for (std::thread& t : threads)
                if (t.joinable()) t.join();
        }
    } join{threads};
    auto start = [&threads](auto&& work, int& failed) {
        try {
            threads.emplace_back(std::move(work));
        } catch (const std::system_error&) {
            failed = SQLITE_NOMEM;
        }
    };
    for (size_t r = 0; r < valueReaders.size(); ++r)
        start(
            [&, r] {
                // The first range is given room for all: the others follow it there.
                scanValues(valueReaders[r], bound(lastValue, ranges, r), bound(lastValue, ranges, r + 1),
                           r == 0 ? valueRows : valueRows / ranges + 16, r == 0 ? textBytes : textBytes / ranges + 64,
                           scans[r]);
            },
            scans[r].rc);
    // The first part is given room for all, as the values' first range is.
    auto keysOf = [&](sqlite3* on, size_t part) {
        scanKeys(on, part == 0, bound(lastKey, keyParts, part), bound(lastKey, keyParts, part + 1) - 1,
                 part == 0 ? keyRows : keyRows / keyParts + 16, part == 0 ? textBytes : textBytes / keyParts + 64,
                 keyScans[part]);
    };
    if (keyParts == 2) start([&] { keysOf(more[0], 1); }, keyScans[1].rc);
    keysOf(db, 0);
    if (keyParts == 2 && !threads.empty()) {
        // The values' threads come first; the keys' is the last.
        threads.back().join();
        threads.pop_back();
    }
    for (const Part& k : keyScans)
        if (k.rc != SQLITE_OK) return k.rc;

    // The parts one after another, in order of their parents: the first
    // part's names stay where they were read; the others' follow them.
    m.keys_ = std::move(keyScans[0].keys);
    m.text_ = std::move(keyScans[0].text);
    for (size_t part = 1; part < keyParts; ++part) {
        Part& k = keyScans[part];
        const uint64_t base = m.text_.size();
        if (base + k.text.size() > UINT32_MAX) return SQLITE_TOOBIG;
        m.text_.insert(m.text_.end(), k.text.begin(), k.text.end());
        for (Key key : k.keys) {
            key.name += static_cast<uint32_t>(base);
            m.keys_.push_back(key);
        }
        k = Part{};
    }
    KeyId lowest = INT64_MAX, highest = INT64_MIN;
    for (const Key& k : m.keys_) {
        lowest = std::min(lowest, k.id);
        highest = std::max(highest, k.id);
    }

    const size_t n = m.keys_.size();
    m.placeIds(lowest, highest);
    // Each parent's children lie together: note where.
    for (uint32_t i = 0; i < n;) {
        uint32_t end = i + 1;
        while (end < n && m.keys_[end].parent == m.keys_[i].parent) ++end;
        uint32_t p = m.at(m.keys_[i].parent);
        if (p != kNowhere) {
            m.keys_[p].firstChild = i;
            m.keys_[p].children = end - i;
        }
        i = end;
    }
    m.inTreeOrder();
    m.placeIds(lowest, highest);

    if (valueReaders.empty()) scanValues(db, INT64_MIN, INT64_MAX, valueRows, textBytes, scans[0]);
    for (std::thread& t : threads) t.join();
    for (const ValueScan& v : scans)
        if (v.rc != SQLITE_OK) return v.rc;
    // The ranges one after another, in the table's order.
    ValueScan& scan = scans[0];
    for (size_t r = 1; r < ranges; ++r) {
        const uint64_t base = scan.text.size();
        scan.text.insert(scan.text.end(), scans[r].text.begin(), scans[r].text.end());
        for (ValueScan::Row v : scans[r].rows) {
            v.text += base;
            scan.rows.push_back(v);
        }
        scans[r] = ValueScan{};
    }
    // Each key's rows together, in the table's order; a value of no key
    // is passed over, as no read finds it. This is done in parts at once,
    // each part the rows of its own range of keys, so that no two touch
    // the same key.
    const size_t rowCount = scan.rows.size(), parts = workParts(rowCount);
    std::vector<uint32_t> owner(rowCount);
    inParts(parts, [&](size_t part) {
        for (size_t r = rowCount * part / parts, end = rowCount * (part + 1) / parts; r < end; ++r)
            owner[r] = m.at(scan.rows[r].key);
    });
    auto mine = [&](size_t part) {
        return std::pair<uint32_t, uint32_t>(static_cast<uint32_t>(n * part / parts),
                                             static_cast<uint32_t>(n * (part + 1) / parts));
    };
    inParts(parts, [&](size_t part) {
        const auto [first, last] = mine(part);
        for (size_t r = 0; r < rowCount; ++r) {
            if (owner[r] < first || owner[r] >= last) continue;  // kNowhere is no part's
            ++m.keys_[owner[r]].values;
        }
    });
    uint32_t at = 0;
    for (Key& k : m.keys_) {
        k.firstValue = at;
        at += k.values;
        k.values = 0;
    }
    m.rows_.resize(at);
    inParts(parts, [&](size_t part) {
        const auto [first, last] = mine(part);
        for (size_t r = 0; r < rowCount; ++r) {
            if (owner[r] < first || owner[r] >= last) continue;
            Key& k = m.keys_[owner[r]];
            const ValueScan::Row& v = scan.rows[r];
            m.rows_[k.firstValue + k.values++] = {v.row, v.text, v.nameSize, v.dataSize, v.type};
        }
    });
    // The text laid out again in the order of the keys, as lists are read:
    // an entry's values then lie beside the next entry's.
    std::vector<uint64_t> from(m.rows_.size());
    uint64_t to = 0;
    for (size_t r = 0; r < m.rows_.size(); ++r) {
        Row& row = m.rows_[r];
        from[r] = row.text;
        row.text = to;
        to += uint64_t(row.nameSize) + row.dataSize;
    }
    scan.rows = {};
    owner = {};
    m.valueText_.resize(to);
    inParts(parts, [&](size_t part) {
        const size_t laid = m.rows_.size();
        for (size_t r = laid * part / parts, end = laid * (part + 1) / parts; r < end; ++r) {
            const Row& row = m.rows_[r];
            const uint64_t size = uint64_t(row.nameSize) + row.dataSize;
            if (size) std::memcpy(m.valueText_.data() + row.text, scan.text.data() + from[r], size);
        }
    });
    m.text_.shrink_to_fit();
    out = std::move(image);
    return SQLITE_OK;
}

// Where each id lies: a table by id when the ids lie close together, as
// they do, else a map.
void FileImage::placeIds(KeyId lowest, KeyId highest) {
    const size_t n = keys_.size();
    if (n > 0 && static_cast<uint64_t>(highest - lowest) < 4 * n + 1024) {
        firstId_ = lowest;
        dense_.assign(static_cast<size_t>(highest - lowest) + 1, kNowhere);
        for (uint32_t i = 0; i < n; ++i) dense_[static_cast<size_t>(keys_[i].id - lowest)] = i;
    } else {
        sparse_.clear();
        sparse_.reserve(n);
        for (uint32_t i = 0; i < n; ++i) sparse_.emplace(keys_[i].id, i);
    }
}

// The children of each key stay together, and each key's children come
// right after those of the key met before it in a walk of the tree: a
// loader that reads a list's entries one after another, and what lies
// below each, then reads the image from one end to the other. A key no
// walk from the root reaches (in a damaged file) is left out, as no read
// finds it.
void FileImage::inTreeOrder() {
    std::vector<Key> laid;
    laid.reserve(keys_.size());
    std::vector<uint32_t> next;  // keys laid whose children are still to come, the next last
    auto lay = [&](uint32_t first, uint32_t count) {
        const uint32_t at = static_cast<uint32_t>(laid.size());
        laid.insert(laid.end(), keys_.begin() + first, keys_.begin() + first + count);
        for (uint32_t i = count; i > 0; --i) next.push_back(at + i - 1);
        return at;
    };
    for (uint32_t i = 0, n = static_cast<uint32_t>(keys_.size()); i < n;) {
        uint32_t end = i + 1;
        while (end < n && keys_[end].parent == keys_[i].parent) ++end;
        if (at(keys_[i].parent) == kNowhere) lay(i, end - i);  // the root
        i = end;
    }
    while (!next.empty()) {
        const uint32_t k = next.back();
        next.pop_back();
        if (laid[k].children) laid[k].firstChild = lay(laid[k].firstChild, laid[k].children);
    }
    keys_ = std::move(laid);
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
    parent = keys_[i].parent;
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
            out.maxSubkeyName = std::max(out.maxSubkeyName, keys_[k.firstChild + c].nameSize);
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
