#include "platform/registry/file_image.h"

#include <sqlite3.h>

#include <algorithm>

#include "platform/text/no_case.h"

namespace platform::registry {

namespace {

// Each statement reads its table in one pass: the keys through the index
// of their parent and name, which holds every column asked for, so that
// each key's children come together and in their order; the values in the
// table's own order, which is each key's values' order.
constexpr const char* kKeys = "SELECT id, parent, name FROM key ORDER BY parent, name";
constexpr const char* kValues = "SELECT id, key, name, type, data FROM value";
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

}  // namespace

int FileImage::read(sqlite3* db, size_t textBytes, std::unique_ptr<FileImage>& out) {
    auto image = std::make_unique<FileImage>();
    FileImage& m = *image;
    Statement keys, values, sizes;
    // Room for every row at once: the highest ids bound their numbers.
    int rc = sqlite3_prepare_v2(db, kSizes, -1, &sizes.s, nullptr);
    if (rc != SQLITE_OK) return rc;
    if ((rc = sqlite3_step(sizes.s)) != SQLITE_ROW) return rc;
    m.keys_.reserve(static_cast<size_t>(sqlite3_column_int64(sizes.s, 0)));
    m.rows_.reserve(static_cast<size_t>(sqlite3_column_int64(sizes.s, 1)));
    m.text_.reserve(textBytes);
    rc = sqlite3_prepare_v2(db, kKeys, -1, &keys.s, nullptr);
    if (rc != SQLITE_OK) return rc;
    KeyId lowest = INT64_MAX, highest = INT64_MIN;
    while ((rc = sqlite3_step(keys.s)) == SQLITE_ROW) {
        Key k;
        k.id = sqlite3_column_int64(keys.s, 0);
        k.parent = sqlite3_column_int64(keys.s, 1);  // the root's NULL reads as 0
        const int size = sqlite3_column_bytes(keys.s, 2);
        k.name = append(m.text_, sqlite3_column_text(keys.s, 2), size);
        k.nameSize = static_cast<uint32_t>(size);
        lowest = std::min(lowest, k.id);
        highest = std::max(highest, k.id);
        m.keys_.push_back(k);
    }
    if (rc != SQLITE_DONE) return rc;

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

    rc = sqlite3_prepare_v2(db, kValues, -1, &values.s, nullptr);
    if (rc != SQLITE_OK) return rc;
    std::vector<uint32_t> owner;
    owner.reserve(m.rows_.capacity());
    while ((rc = sqlite3_step(values.s)) == SQLITE_ROW) {
        uint32_t k = m.at(sqlite3_column_int64(values.s, 1));
        if (k == kNone) continue;  // a value of no key: no read finds it
        Row r;
        r.row = sqlite3_column_int64(values.s, 0);
        const int nameSize = sqlite3_column_bytes(values.s, 2);
        r.text = append(m.text_, sqlite3_column_text(values.s, 2), nameSize);
        r.nameSize = static_cast<uint32_t>(nameSize);
        r.type = static_cast<DWORD>(sqlite3_column_int64(values.s, 3));
        const void* data = sqlite3_column_blob(values.s, 4);
        const int dataSize = sqlite3_column_bytes(values.s, 4);
        append(m.text_, data, dataSize);
        r.dataSize = static_cast<uint32_t>(dataSize);
        m.rows_.push_back(r);
        owner.push_back(k);
        ++m.keys_[k].values;
    }
    if (rc != SQLITE_DONE) return rc;
    // Grouped by key, each key's rows staying in the table's order.
    uint32_t at = 0;
    for (Key& k : m.keys_) {
        k.firstValue = at;
        at += k.values;
        k.values = 0;
    }
    // Each key's rows together, looked up without going through an index.
    std::vector<Row> grouped(m.rows_.size());
    for (uint32_t r = 0; r < m.rows_.size(); ++r) {
        Key& k = m.keys_[owner[r]];
        grouped[k.firstValue + k.values++] = m.rows_[r];
    }
    m.rows_ = std::move(grouped);
    out = std::move(image);
    return SQLITE_OK;
}

size_t FileImage::bytes() const {
    return keys_.size() * sizeof(Key) + rows_.size() * sizeof(Row) + text_.size() +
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

uint32_t FileImage::valueCount(KeyId key) const {
    uint32_t k = at(key);
    return k == kNone ? 0 : keys_[k].values;
}

FileImage::Value FileImage::valueOf(const Row& r) const {
    const char* t = text_.data() + r.text;
    return {r.row, {t, r.nameSize}, r.type, {t + r.nameSize, r.dataSize}};
}

FileImage::Value FileImage::valueAt(KeyId key, uint32_t i) const { return valueOf(rowAt(keys_[at(key)], i)); }

bool FileImage::value(KeyId key, std::string_view name, DWORD& type, std::string_view& data) const {
    uint32_t k = at(key);
    if (k == kNone) return false;
    for (uint32_t i = 0; i < keys_[k].values; ++i) {
        const Row& r = rowAt(keys_[k], i);
        if (r.nameSize == name.size() && text::equalsNoCase({text_.data() + r.text, r.nameSize}, name)) {
            type = r.type;
            data = {text_.data() + r.text + r.nameSize, r.dataSize};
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
