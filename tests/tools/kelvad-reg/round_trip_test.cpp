// Whatever the writer writes, the parser must read back as the same keys and
// values, in both encodings: this is what makes an export a faithful copy.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "tools/kelvad-reg/key_path.h"
#include "tools/kelvad-reg/reg_parser.h"
#include "tools/kelvad-reg/reg_writer.h"

namespace kelvad_reg {
namespace {

// One value as the tests hold it: data is the raw bytes of the value, and an empty name stands for
// the key's default value, as in the root entry of the fixed tree.
struct Value {
    std::string name;
    DWORD type;
    std::string data;
};

// The path is relative to the root and "" is the root itself. Only write() adds the full name,
// through fullKeyName, while the parser's keyPath is compared with this short form.
struct Key {
    std::string path;
    std::vector<Value> values;
};

// Calls the writer in the order a file needs: the header once, then for each key beginKey, its
// values and endKey. Values have no path of their own in the output, so they must come between the
// two calls of their key.
std::string write(const std::vector<Key>& tree, Encoding encoding) {
    std::ostringstream out;
    RegWriter writer(out, encoding);
    writer.writeHeader();
    for (const Key& key : tree) {
        writer.beginKey(fullKeyName(key.path));
        for (const Value& v : key.values) writer.addValue(v.name, v.type, v.data);
        writer.endKey();
    }
    return out.str();
}

// The tree a parsed file describes, for files that only create keys and set values.
std::vector<Key> treeOf(const ParseResult& parsed) {
    std::vector<Key> tree;
    // A SetValue belongs to the key created last, so the operations are folded in file order. Two
    // CreateKey operations with the same path stay two entries.
    for (const Operation& op : parsed.operations) {
        if (op.kind == OperationKind::CreateKey) {
            tree.push_back({op.keyPath, {}});
        } else {
            // EXPECT and not ASSERT, because a fatal assertion returns without a value and does
            // not compile in a function that returns one.
            EXPECT_EQ(op.kind, OperationKind::SetValue);
            EXPECT_EQ(op.keyPath, tree.back().path);
            tree.back().values.push_back({op.valueName, op.type, op.data});
        }
    }
    return tree;
}

void expectSameTree(const std::vector<Key>& actual, const std::vector<Key>& expected) {
    // The sizes are fatal checks because the loops index actual by the positions of expected. A
    // fatal failure leaves only this helper, and the caller goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        ASSERT_EQ(actual[k].path, expected[k].path);
        ASSERT_EQ(actual[k].values.size(), expected[k].values.size()) << "key " << expected[k].path;
        for (std::size_t i = 0; i < expected[k].values.size(); ++i) {
            const Value& a = actual[k].values[i];
            const Value& e = expected[k].values[i];
            EXPECT_EQ(a.name, e.name) << "key " << expected[k].path << ", value " << i;
            EXPECT_EQ(a.type, e.type) << "key " << expected[k].path << ", value " << e.name;
            EXPECT_EQ(a.data, e.data) << "key " << expected[k].path << ", value " << e.name;
        }
    }
}

void expectRoundTrip(const std::vector<Key>& tree) {
    for (Encoding encoding : {Encoding::Utf8, Encoding::Utf16le}) {
        SCOPED_TRACE(encoding == Encoding::Utf8 ? "UTF-8" : "UTF-16LE");
        const std::string text = write(tree, encoding);
        const ParseResult parsed = parseRegFile(text);
        // The message after << is evaluated only when the assertion fails, which is just when
        // parsed.error is set and can be dereferenced.
        ASSERT_FALSE(parsed.error) << "line " << parsed.error->line << ": " << parsed.error->message;
        const std::vector<Key> back = treeOf(parsed);
        expectSameTree(back, tree);
        // Writing the parsed tree again must give the same bytes, which also holds the writer to
        // one form for each value. This runs even if expectSameTree has failed.
        EXPECT_EQ(write(back, encoding), text);
    }
}

TEST(RoundTrip, EveryTypeAndOddTextComesBack) {
    // Four kinds of bad UTF-8 in one string: a byte that starts nothing, a lead byte followed by
    // "(", an encoded surrogate (ED B2 80) and a lone continuation byte. The surrogate would
    // decode to U+DC80, the unit that also stands for a stray 80, so a lax decoder would confuse
    // the two.
    const std::string stray = "\xFF\xC3(\xED\xB2\x80\x80";
    const std::vector<Key> tree = {
        {"", {{"", REG_SZ, "root default"}}},
        {"SOFTWARE\\MELDRIX\\Kelvad",
         {
             {"", REG_SZ, ""},
             {"plain", REG_SZ, "a \"quoted\" c:\\path ; [x]"},
             {"with nul", REG_SZ, std::string("a\0", 2)},
             {"lines", REG_SZ, "a\r\nb\n"},
             {"stray text", REG_SZ, stray},
             {"expand", REG_EXPAND_SZ, "%HOME%\\" + stray},
             {"expand empty", REG_EXPAND_SZ, ""},
             {"multi", REG_MULTI_SZ, std::string("one\0tw\xC3\xB6\0\xFF\0\0", 12)},
             {"multi empty", REG_MULTI_SZ, ""},
             {"dword", REG_DWORD, "\x01\x02\x03\x04"},
             {"dword short", REG_DWORD, "\x01"},
             {"dword empty", REG_DWORD, ""},
             {"binary", REG_BINARY, std::string(200, '\xAB')},
             {"binary empty", REG_BINARY, ""},
             {"none", REG_NONE, std::string("\0\1", 2)},
             {"big endian", REG_DWORD_BIG_ENDIAN, "\0\0\0\1"},
             {"qword", REG_QWORD, std::string(8, '\x7F')},
             {"odd type", 0xDEADBEEFu, "\x01"},
             {"\"q\\u\"o\\", REG_SZ, "\\"},
             {stray, REG_SZ, "stray name"},
             {"line\nbreak\r", REG_SZ, "escaped"},
             {"\\n\\r not a break", REG_SZ, "a backslash and a letter"},
             {"\r\n\"\\\n", REG_DWORD, "\1\0\0\0"},
             {std::string(90, 'L'), REG_BINARY, std::string(90, '\1')},
         }},
        {"SOFTWARE\\" + stray + "\\] [x", {{"@", REG_SZ, "not the default"}}},
        {" spaced \\-dash", {}},
        {"line\nbreak\\cr\r \"q\" ] \\n", {{"a\nb", REG_SZ, "in a key whose name is quoted"}}},
        {"\n", {}},
    };
    expectRoundTrip(tree);
}

TEST(RoundTrip, RandomTreesComeBack) {
    // A fixed seed gives the same trees in each run, so a failing round can be repeated. Adding or
    // moving a draw changes all trees after it.
    std::mt19937 random(20240601);
    // Returns 0 to maxLength bytes, both ends included, and draws a byte again while it is in
    // forbidden. An empty forbidden set accepts the first draw.
    auto randomBytes = [&](std::size_t maxLength, std::string_view forbidden) {
        std::string s(random() % (maxLength + 1), '\0');
        for (char& c : s) {
            do {
                // Mostly high bytes and ASCII punctuation, where escaping and
                // conversion can go wrong.
                c = static_cast<char>(random() % 2 ? 0x80 + random() % 128 : random() % 128);
            } while (forbidden.find(c) != std::string_view::npos);
        }
        return s;
    };
    // Line breaks in names are escaped, so they come back too.
    const std::string_view noNul("\0", 1);
    // A backslash inside a level would split it in two. The explicit length keeps the leading NUL
    // in the set, where a bare literal would end at once.
    const std::string_view noLevelBreak("\0\\", 2);
    const DWORD types[] = {REG_NONE, REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD, REG_MULTI_SZ, REG_QWORD, 0x10000};
    for (int round = 0; round < 20; ++round) {
        std::vector<Key> tree;
        for (int k = 0; k < 10; ++k) {
            std::string path;
            for (std::size_t level = 0, depth = 1 + random() % 3; level < depth; ++level) {
                std::string name = randomBytes(12, noLevelBreak);
                // An empty level would leave a path with nothing between two backslashes, so it
                // becomes "k". Names need not be unique, as the trees are compared entry by entry
                // in order.
                if (name.empty()) name = "k";
                path += (level ? "\\" : "") + name;
            }
            Key key{path, {}};
            for (int v = 0, count = static_cast<int>(random() % 6); v < count; ++v) {
                const DWORD type = types[random() % std::size(types)];
                // The data is drawn without regard to the type, so a REG_DWORD gets 0 to 100 bytes
                // and seldom exactly four.
                key.values.push_back({randomBytes(10, noNul), type, randomBytes(100, "")});
            }
            tree.push_back(key);
        }
        SCOPED_TRACE("round " + std::to_string(round));
        expectRoundTrip(tree);
    }
}

}  // namespace
}  // namespace kelvad_reg
