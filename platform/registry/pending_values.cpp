// The values the batch writes: found by name, set, deleted, read and listed.

#include <algorithm>
#include <utility>

#include "platform/registry/pending.h"
#include "platform/text/no_case.h"

namespace platform::registry {

namespace {

bool gone(const Pending::Row& r) { return r.row == Pending::kGone; }
bool byName(const Pending::Row& r) { return r.row == Pending::kByName; }

}  // namespace

Pending::Found Pending::rowOf(Node& n, std::string_view name, uint64_t hash) {
    Found f;
    if (auto t = valueNames_.find(&n); t != valueNames_.end()) {
        f.slot = t->second.find(name, hash, [&n](uint32_t at) { return n.values[at].name; });
        if (f.slot != ValueNames::kMissing) f.row = n.values.begin() + t->second.place(f.slot);
        return f;
    }
    // A few: the last of the name, which is the one not gone when there is one.
    for (Row& r : n.values)
        if (text::equalsNoCase(r.name, name)) f.row = &r;
    return f;
}

Pending::Row& Pending::addRow(Node& n, const Row& r, uint64_t hash, const Found& found) {
    Row& added = append(n.values, r);
    const auto place = static_cast<uint32_t>(n.values.size() - 1);
    if (auto t = valueNames_.find(&n); t != valueNames_.end()) {
        if (found.slot != ValueNames::kMissing) t->second.move(found.slot, place);
        else t->second.add(hash, place);
        bytes_ += ValueNames::kBytesPerName;
    } else if (n.values.size() > kTableFrom) {
        indexValues(n);
    }
    return added;
}

void Pending::indexValues(Node& n) {
    ValueNames& t = valueNames_[&n];
    t.clear();
    for (uint32_t i = 0; i < n.values.size(); ++i) {
        const std::string_view name = n.values[i].name;
        const uint64_t hash = ValueNames::hashOf(name);
        // Of a name there twice, gone and set again, the later counts.
        const size_t slot = t.find(name, hash, [&n](uint32_t at) { return n.values[at].name; });
        if (slot != ValueNames::kMissing) t.move(slot, i);
        else t.add(hash, i);
    }
    bytes_ += n.values.size() * ValueNames::kBytesPerName;
}

void Pending::squeeze(Node& n) {
    Row* kept = std::remove_if(n.values.begin(), n.values.end(), gone);
    n.values.size_ = static_cast<uint32_t>(kept - n.values.begin());
    if (n.values.size() > kTableFrom) indexValues(n);
    else valueNames_.erase(&n);
}

void Pending::squeeze() {
    for (Node* n : holed_)
        if (!n->picked) squeeze(*n);
    holed_.clear();
}

Pending::Node& Pending::valuesOf(KeyId key) {
    Node& n = nodeOf(key);
    // Made keys hold theirs from the first: this is a stored key.
    if (!n.valuesHeld) n.picked = true;
    return n;
}

LONG Pending::lookUp(KeyId key, std::string_view name, FileValue& out) { return file_.value(key, name, out); }

LONG Pending::setValue(KeyId key, std::string_view name, DWORD type, const void* data, size_t size) {
    Node& n = valuesOf(key);
    const std::string_view bytes(static_cast<const char*>(data), size);
    const uint64_t hash = ValueNames::hashOf(name);
    const Found found = rowOf(n, name, hash);
    if (found.row && !gone(*found.row)) {
        // Replaced in place: the value keeps its name as stored and its place.
        found.row->type = type;
        found.row->data = keep(bytes);
        n.summed = false;
        bytes_ += size;
        return ERROR_SUCCESS;
    }
    if (!found.row && n.picked && madeAhead(key)) {
        addRow(n, {keep(name), type, keep(bytes), kByName}, hash, found);
        bytes_ += sizeof(Row) + name.size() + size;
        return ERROR_SUCCESS;
    }
    if (!found.row && n.picked) {
        FileValue stored;
        LONG e = lookUp(key, name, stored);
        if (e == ERROR_SUCCESS) {
            // A stored value picked: replaced in its row.
            addRow(n, {keep(stored.name), type, keep(bytes), stored.row}, hash, found);
            bytes_ += sizeof(Row) + sizeof(FileValue) + 2 * stored.name.size() + stored.data.size() + size;
            stored_.at(key).stored.push_back(std::move(stored));
            return ERROR_SUCCESS;
        }
        if (e != ERROR_FILE_NOT_FOUND) return e;
    }
    const Row& r = addRow(n, {keep(name), type, keep(bytes), 0}, hash, found);
    if (n.summed) n.sum.add(r.name, r.type, r.data);
    bytes_ += sizeof(Row) + name.size() + size;
    return ERROR_SUCCESS;
}

LONG Pending::deleteValue(KeyId key, std::string_view name) {
    Node& n = valuesOf(key);
    const uint64_t hash = ValueNames::hashOf(name);
    const Found found = rowOf(n, name, hash);
    if (found.row && byName(*found.row)) {
        // The file may hold it too: then it goes from there as well.
        FileValue stored;
        LONG e = lookUp(key, name, stored);
        if (e != ERROR_SUCCESS && e != ERROR_FILE_NOT_FOUND) return e;
        found.row->row = kGone;
        if (e == ERROR_SUCCESS) stored_.at(key).stored.push_back(std::move(stored));
        return ERROR_SUCCESS;
    }
    if (found.row && !gone(*found.row)) {
        n.summed = false;
        // A few held whole close up; else the row stays, gone, where the
        // table finds it.
        if (!n.picked && found.slot == ValueNames::kMissing) {
            n.values.erase(found.row);
        } else {
            found.row->row = kGone;
            if (!n.picked) holed_.push_back(&n);
        }
        return ERROR_SUCCESS;
    }
    if (found.row || !n.picked) return ERROR_FILE_NOT_FOUND;
    FileValue stored;
    if (LONG e = lookUp(key, name, stored)) return e;
    addRow(n, {keep(stored.name), stored.type, {}, kGone}, hash, found);
    bytes_ += sizeof(Row) + sizeof(FileValue) + 2 * stored.name.size() + stored.data.size();
    stored_.at(key).stored.push_back(std::move(stored));
    return ERROR_SUCCESS;
}

LONG Pending::resolveByName(KeyId key, Node& n) {
    for (Row& r : n.values) {
        if (!byName(r)) continue;
        FileValue stored;
        LONG e = lookUp(key, r.name, stored);
        if (e == ERROR_FILE_NOT_FOUND) {
            r.row = 0;
            continue;
        }
        if (e) return e;
        r.name = keep(stored.name);
        r.row = stored.row;
        stored_.at(key).stored.push_back(std::move(stored));
    }
    return ERROR_SUCCESS;
}

LONG Pending::holdValues(KeyId key, Node& n) {
    if (n.valuesHeld) return ERROR_SUCCESS;
    if (LONG e = resolveByName(key, n)) return e;
    StoredNode& s = stored_.at(key);
    std::vector<FileValue> file;
    if (LONG e = file_.values(key, file)) return e;
    // The picked rows that stand in stored ones, by row, and the stored rows
    // picked: one picked and not standing was deleted.
    const Rows picked = n.values;  // its room stays until clear()
    std::vector<std::pair<int64_t, const Row*>> standing;
    for (const Row& r : picked)
        if (r.row > 0) standing.emplace_back(r.row, &r);
    std::sort(standing.begin(), standing.end());
    std::vector<int64_t> met;
    for (const FileValue& v : s.stored) met.push_back(v.row);
    std::sort(met.begin(), met.end());
    n.values = Rows{};
    valueNames_.erase(&n);
    for (const FileValue& v : file) {
        auto at = std::lower_bound(standing.begin(), standing.end(), v.row,
                                   [](const std::pair<int64_t, const Row*>& p, int64_t row) { return p.first < row; });
        if (at != standing.end() && at->first == v.row) append(n.values, *at->second);
        else if (!std::binary_search(met.begin(), met.end(), v.row))
            append(n.values, {keep(v.name), v.type, keep(v.data), v.row});
    }
    for (const Row& r : picked)
        if (r.row == 0) append(n.values, r);
    bytes_ += sizeof(StoredNode) + 2 * file.size() * (sizeof(Row) + 32);
    s.stored = std::move(file);
    n.picked = false;
    n.valuesHeld = true;
    n.summed = false;
    if (n.values.size() > kTableFrom) indexValues(n);
    return ERROR_SUCCESS;
}

LONG Pending::readValue(KeyId key, std::string_view name, DWORD& type, std::string_view& data) {
    Node& n = isNew(key) ? made_[static_cast<size_t>(key - kFirstNew)] : stored_.at(key);
    const Found found = rowOf(n, name, ValueNames::hashOf(name));
    if (found.row) {
        if (gone(*found.row)) return ERROR_FILE_NOT_FOUND;
        type = found.row->type;
        data = found.row->data;
        return ERROR_SUCCESS;
    }
    if (!n.picked) return ERROR_FILE_NOT_FOUND;
    if (LONG e = lookUp(key, name, read_)) return e;
    type = read_.type;
    data = read_.data;
    return ERROR_SUCCESS;
}

LONG Pending::values(KeyId key, std::vector<Value>& out) {
    out.clear();
    Node& n = nodeOf(key);
    if (LONG e = holdValues(key, n)) return e;
    out.reserve(n.values.size());
    for (const Row& r : n.values)
        if (!gone(r)) out.push_back({std::string(r.name), r.type, std::string(r.data)});
    return ERROR_SUCCESS;
}

LONG Pending::valueInfo(KeyId key, KeyInfo& out) {
    Node& n = nodeOf(key);
    if (LONG e = holdValues(key, n)) return e;
    out.values = 0;
    for (const Row& r : n.values) {
        if (gone(r)) continue;
        ++out.values;
        out.maxValueName = std::max(out.maxValueName, static_cast<DWORD>(r.name.size()));
        out.maxValueData = std::max(out.maxValueData, static_cast<DWORD>(r.data.size()));
    }
    return ERROR_SUCCESS;
}

Fingerprint Pending::valuesFingerprint(const Node& n) {
    if (n.summed) return n.sum;
    Fingerprint f;
    for (const Row& r : n.values)
        if (!gone(r)) f.add(r.name, r.type, r.data);
    return f;
}

}  // namespace platform::registry
