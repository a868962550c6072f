#include "platform/registry/file_image.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <span>

#include "platform/text/no_case.h"
#include "platform/threads/pool.h"

namespace platform::registry {

namespace {

// The keys are read through the index of their parent and name, which
// holds every column asked for, so that each key's children come together
// and in their order; in parts by their parent's id (?1 parts, this one
// ?2), a parent's children all in one part. The values are read in the
// table's own order, which is each key's values' order, in ranges of ids.
constexpr const char* kKeys =
    "SELECT id, parent, name FROM key WHERE abs(ifnull(parent, 0)) % ?1 = ?2 ORDER BY parent, name";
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

// Keys as read, in enumeration order, their names in a text of their own.
struct KeyScan {
    struct Row {
        KeyId id, parent;
        uint64_t text;
        uint32_t nameSize;
    };
    std::vector<Row> rows;
    std::vector<char> text;
    int rc = SQLITE_OK;
};

void scanKeys(sqlite3* db, int parts, int part, size_t rows, size_t textBytes, KeyScan& out) {
    out.rows.reserve(rows);
    out.text.reserve(textBytes);
    Statement keys;
    out.rc = sqlite3_prepare_v2(db, kKeys, -1, &keys.s, nullptr);
    if (out.rc != SQLITE_OK) return;
    sqlite3_bind_int(keys.s, 1, parts);
    sqlite3_bind_int(keys.s, 2, part);
    int rc;
    while ((rc = sqlite3_step(keys.s)) == SQLITE_ROW) {
        KeyScan::Row k;
        k.id = sqlite3_column_int64(keys.s, 0);
        k.parent = sqlite3_column_int64(keys.s, 1);  // the root's NULL reads as 0
        const int size = sqlite3_column_bytes(keys.s, 2);
        k.text = append(out.text, sqlite3_column_text(keys.s, 2), size);
        k.nameSize = static_cast<uint32_t>(size);
        out.rows.push_back(k);
    }
    out.rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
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
// as many as the pool has, up to four (some passes read every row in each
// part); one for a small file.
size_t workParts(size_t rows) {
    if (rows < 4096) return 1;
    return std::min<size_t>(threads::most(), 4);
}

// Runs work(0) .. work(parts - 1) at once, this thread among those that do.
template <class Work>
void inParts(size_t parts, Work&& work) {
    threads::inPieces(parts, work);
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
    const int64_t lastValue = sqlite3_column_int64(sizes.s, 1) + 1;
    auto bound = [&](size_t range) {
        if (range == 0) return INT64_MIN;
        if (range == ranges) return INT64_MAX;
        return static_cast<int64_t>(static_cast<__int128>(lastValue) * static_cast<int64_t>(range) /
                                    static_cast<int64_t>(ranges));
    };
    std::vector<ValueScan> scans(ranges);
    std::vector<KeyScan> keyScans(keyParts);
    // A part whose thread cannot start is read on this one, when its
    // reads are wanted.
    threads::Crew valueCrew(valueReaders.size(), [&](size_t r) {
        // The first range is given room for all: the others follow it there.
        scanValues(valueReaders[r], bound(r), bound(r + 1), r == 0 ? valueRows : valueRows / ranges + 16,
                   r == 0 ? textBytes : textBytes / ranges + 64, scans[r]);
    });
    threads::Crew keyCrew(keyParts - 1,
                          [&](size_t) { scanKeys(more[0], 2, 1, keyRows / 2 + 16, textBytes / 2 + 64, keyScans[1]); });
    scanKeys(db, static_cast<int>(keyParts), 0, keyParts == 2 ? keyRows / 2 + 16 : keyRows,
             keyParts == 2 ? textBytes / 2 + 64 : textBytes, keyScans[0]);
    keyCrew.finish();
    for (const KeyScan& k : keyScans)
        if (k.rc != SQLITE_OK) return k.rc;

    // Both parts in order of their parents, as one scan would have read
    // them: a parent's children lie in one part, together. The first part's
    // names stay where they were read; the second's follow them.
    size_t total = 0, names = 0;
    for (const KeyScan& k : keyScans) {
        total += k.rows.size();
        names += k.text.size();
    }
    m.keys_.reserve(total);
    m.text_ = std::move(keyScans[0].text);
    m.text_.reserve(names);
    KeyId lowest = INT64_MAX, highest = INT64_MIN;
    auto take = [&](const KeyScan::Row& r, uint64_t name) {
        Key k;
        k.id = r.id;
        k.parent = r.parent;
        k.name = name;
        k.nameSize = r.nameSize;
        lowest = std::min(lowest, k.id);
        highest = std::max(highest, k.id);
        m.keys_.push_back(k);
    };
    {
        const std::vector<KeyScan::Row>& a = keyScans[0].rows;
        static const KeyScan none;
        const KeyScan& b = keyParts == 2 ? keyScans[1] : none;
        size_t i = 0, j = 0;
        while (i < a.size() || j < b.rows.size()) {
            if (j == b.rows.size() || (i < a.size() && a[i].parent <= b.rows[j].parent)) {
                const KeyId parent = a[i].parent;
                for (; i < a.size() && a[i].parent == parent; ++i) take(a[i], a[i].text);
            } else {
                const KeyId parent = b.rows[j].parent;
                for (; j < b.rows.size() && b.rows[j].parent == parent; ++j) {
                    const KeyScan::Row& r = b.rows[j];
                    take(r, append(m.text_, b.text.data() + r.text, static_cast<int>(r.nameSize)));
                }
            }
        }
    }
    keyScans.clear();

    // Where each id lies.
    const size_t n = m.keys_.size();
    if (n > 0 && static_cast<uint64_t>(highest - lowest) < 4 * n + 1024) {
        m.firstId_ = lowest;
        m.dense_.assign(static_cast<size_t>(highest - lowest) + 1, kNone);
        for (uint32_t i = 0; i < n; ++i) m.dense_[static_cast<size_t>(m.keys_[i].id - lowest)] = i;
    } else {
        m.sparse_.reserve(n);
        for (uint32_t i = 0; i < n; ++i) m.sparse_.emplace(m.keys_[i].id, i);
    }
    // Each parent's children lie together: note where.
    for (uint32_t i = 0; i < n;) {
        uint32_t end = i + 1;
        while (end < n && m.keys_[end].parent == m.keys_[i].parent) ++end;
        uint32_t p = m.at(m.keys_[i].parent);
        if (p != kNone) {
            m.keys_[p].firstChild = i;
            m.keys_[p].children = end - i;
        }
        i = end;
    }

    if (valueReaders.empty()) scanValues(db, bound(0), bound(1), valueRows, textBytes, scans[0]);
    valueCrew.finish();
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
            if (owner[r] < first || owner[r] >= last) continue;  // kNone is no part's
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
    m.valueText_.resize(to);
    inParts(parts, [&](size_t part) {
        const size_t laid = m.rows_.size();
        for (size_t r = laid * part / parts, end = laid * (part + 1) / parts; r < end; ++r) {
            const Row& row = m.rows_[r];
            const uint64_t size = uint64_t(row.nameSize) + row.dataSize;
            if (size) std::memcpy(m.valueText_.data() + row.text, scan.text.data() + from[r], size);
        }
    });
    out = std::move(image);
    return SQLITE_OK;
}

size_t FileImage::bytes() const {
    return keys_.size() * sizeof(Key) + rows_.size() * sizeof(Row) + text_.size() + valueText_.size() +
        dense_.capacity() * sizeof(uint32_t) + sparse_.size() * 32;
}

uint32_t FileImage::at(KeyId id) const {
    if (!dense_.empty()) {
        if (id < firstId_ || static_cast<uint64_t>(id - firstId_) >= dense_.size()) return kNone;
        return dense_[static_cast<size_t>(id - firstId_)];
    }
    auto it = sparse_.find(id);
    return it == sparse_.end() ? kNone : it->second;
}

bool FileImage::keyOf(KeyId id, KeyId& parent, std::string_view& name) const {
    uint32_t i = at(id);
    if (i == kNone) return false;
    parent = keys_[i].parent;
    name = nameOf(keys_[i]);
    return true;
}

bool FileImage::child(KeyId parent, std::string_view name, KeyId& out) const {
    uint32_t p = at(parent);
    if (p == kNone) return false;
    const Key& k = keys_[p];
    auto first = keys_.begin() + k.firstChild, last = first + k.children;
    auto it = std::lower_bound(
        first, last, name, [this](const Key& c, std::string_view n) { return text::compareNoCase(nameOf(c), n) < 0; });
    if (it == last || !text::equalsNoCase(nameOf(*it), name)) return false;
    out = it->id;
    return true;
}

uint32_t FileImage::childCount(KeyId parent) const {
    uint32_t p = at(parent);
    return p == kNone ? 0 : keys_[p].children;
}

FileImage::Child FileImage::childAt(KeyId parent, uint32_t i) const {
    const Key& c = keys_[keys_[at(parent)].firstChild + i];
    return {nameOf(c), c.id};
}

bool FileImage::seen(KeyId parent, SeenChildren& out) const {
    const uint32_t p = at(parent);
    if (p == kNone) return false;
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
    if (!k.summed) {
        Fingerprint f;
        for (uint32_t i = 0; i < k.values; ++i) {
            const Value v = valueOf(rowAt(k, i));
            f.add(v.name, v.type, v.data);
        }
        k.fingerprint = f;
        k.summed = true;
    }
    return k.fingerprint;
}

uint32_t FileImage::valueCount(KeyId key) const {
    uint32_t k = at(key);
    return k == kNone ? 0 : keys_[k].values;
}

FileImage::Value FileImage::valueOf(const Row& r) const {
    const char* t = valueText_.data() + r.text;
    return {r.row, {t, r.nameSize}, r.type, {t + r.nameSize, r.dataSize}};
}

FileImage::Value FileImage::valueAt(KeyId key, uint32_t i) const { return valueOf(rowAt(keys_[at(key)], i)); }

bool FileImage::value(KeyId key, std::string_view name, DWORD& type, std::string_view& data) const {
    uint32_t k = at(key);
    if (k == kNone) return false;
    for (uint32_t i = 0; i < keys_[k].values; ++i) {
        const Row& r = rowAt(keys_[k], i);
        if (r.nameSize == name.size() && text::equalsNoCase({valueText_.data() + r.text, r.nameSize}, name)) {
            type = r.type;
            data = {valueText_.data() + r.text + r.nameSize, r.dataSize};
            return true;
        }
    }
    return false;
}

void FileImage::info(KeyId key, bool subkeys, bool values, KeyInfo& out) const {
    uint32_t i = at(key);
    if (i == kNone) return;
    const Key& k = keys_[i];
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
