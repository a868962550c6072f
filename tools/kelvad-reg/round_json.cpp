#include "tools/kelvad-reg/round_json.h"

#include <time.h>

#include <cstdio>

#include "tools/kelvad-reg/key_path.h"
#include "tools/kelvad-reg/round_text.h"
#include "tools/kelvad-reg/text_codec.h"

namespace kelvad_reg {

using platform::registry::Change;
using platform::registry::ChangeKind;
using platform::registry::Round;

namespace {

void appendEscape(std::string& out, unsigned unit) {
    char text[8];
    std::snprintf(text, sizeof text, "\\u%04x", unit);
    out += text;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void appendUnit(std::string& out, char16_t u) {
    switch (u) {
        case u'"': out += "\\\""; return;
        case u'\\': out += "\\\\"; return;
        case u'\n': out += "\\n"; return;
        case u'\r': out += "\\r"; return;
        case u'\t': out += "\\t"; return;
        default: break;
    }
    const bool control = u < 0x20 || (u >= 0x7F && u <= 0x9F);
    const bool surrogate = u >= 0xD800 && u <= 0xDFFF;  // a lone one: a stray byte
    if (control || surrogate) {
        appendEscape(out, u);
    } else {
        appendUtf8(out, u);
    }
}

bool isHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

std::string hexOf(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0F];
    }
    return out;
}

std::string idOrNull(int64_t id) { return id ? std::to_string(id) : std::string("null"); }

const char* kindName(ChangeKind kind) {
    switch (kind) {
        case ChangeKind::keyAdded: return "key_added";
        case ChangeKind::keyDeleted: return "key_deleted";
        case ChangeKind::keyRenamed: return "key_renamed";
        case ChangeKind::valueAdded: return "value_added";
        case ChangeKind::valueChanged: return "value_changed";
        case ChangeKind::valueDeleted: return "value_deleted";
    }
    return "unknown";
}

bool isTextType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

std::string dataJson(std::string_view name, DWORD type, std::string_view data, bool secrets) {
    std::string out = "{\"type\":" + std::to_string(type);
    if (isSecretValue(name) && !secrets) {
        out += ",\"masked\":true";
    } else if (isTextType(type) && isValidUtf8(data)) {
        out += ",\"text\":" + jsonString(data);
    } else {
        out += ",\"hex\":\"" + hexOf(data) + "\"";
    }
    return out + "}";
}

bool isValueKind(ChangeKind kind) { return kind >= ChangeKind::valueAdded; }

}  // namespace

std::string jsonString(std::string_view bytes) {
    const std::u16string units = utf8ToUtf16(bytes);
    std::string out = "\"";
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (isHigh(units[i]) && i + 1 < units.size() && isLow(units[i + 1])) {
            appendUtf8(out, 0x10000 + ((char32_t{units[i]} - 0xD800) << 10) + (char32_t{units[i + 1]} - 0xDC00));
            ++i;
        } else {
            appendUnit(out, units[i]);
        }
    }
    return out + "\"";
}

std::string utcTime(int64_t ms) {
    const int64_t rest = (ms % 1000 + 1000) % 1000;
    const auto seconds = static_cast<time_t>((ms - rest) / 1000);
    struct tm utc {};
    char text[40] = "";
    if (gmtime_r(&seconds, &utc)) {
        char whole[32];
        strftime(whole, sizeof whole, "%Y-%m-%dT%H:%M:%S", &utc);
        std::snprintf(text, sizeof text, "%s.%03dZ", whole, static_cast<int>(rest));
    }
    return text;
}

std::string roundJson(const Round& round, std::string_view summary, bool secrets) {
    const std::vector<std::string> words = shownCommand(round, secrets);
    std::string command = "[";
    for (std::size_t i = 0; i < words.size(); ++i) command += (i ? "," : "") + jsonString(words[i]);
    command += "]";
    return "{\"id\":" + std::to_string(round.id) + ",\"time\":\"" + utcTime(round.time) +
        "\",\"user\":" + jsonString(round.user) + ",\"command\":" + command + ",\"summary\":" + jsonString(summary) +
        ",\"undoes\":" + idOrNull(round.undoes) + ",\"undone_by\":" + idOrNull(round.undoneBy) +
        ",\"cut\":" + (round.cut ? "true" : "false") + ",\"changes\":" + std::to_string(round.changes) + "}";
}

std::string changeJson(const Change& c, bool secrets) {
    std::string out = "{\"kind\":\"" + std::string(kindName(c.kind)) + "\",\"key\":" + jsonString(fullKeyName(c.key));
    if (c.kind == ChangeKind::keyRenamed || isValueKind(c.kind)) out += ",\"name\":" + jsonString(c.name);
    if (c.kind == ChangeKind::valueChanged || c.kind == ChangeKind::valueDeleted)
        out += ",\"old\":" + dataJson(c.name, c.oldType, c.oldData, secrets);
    if (c.kind == ChangeKind::valueChanged || c.kind == ChangeKind::valueAdded)
        out += ",\"new\":" + dataJson(c.name, c.newType, c.newData, secrets);
    return out + "}";
}

}  // namespace kelvad_reg
