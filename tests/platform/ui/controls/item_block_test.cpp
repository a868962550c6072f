// One block of an item list against a plain vector: texts in its own
// buffer through puts, removals (which leave garbage behind), growth,
// splits and values set on some items only.
#include "platform/ui/controls/item_block.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using platform::ui::ItemBlock;

namespace {

using Model = std::vector<std::pair<std::string, LPARAM>>;

void expectSame(const ItemBlock& b, const Model& model, int step) {
    ASSERT_EQ(b.size(), model.size()) << "step " << step;
    for (size_t i = 0; i < model.size(); ++i) {
        ASSERT_EQ(b.text(i), model[i].first) << "step " << step << ", item " << i;
        ASSERT_EQ(b.data(i), model[i].second) << "step " << step << ", item " << i;
    }
}

TEST(ItemBlock, KeepsEveryTextAndValueThroughPutsRemovalsAndSplits) {
    struct Case {
        const char* name;
        size_t shortest, longest;
    } cases[] = {
        {"short names", 4, 14},
        {"empty texts among others", 0, 3},
        {"long texts", 200, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(11);
        auto block = std::make_unique<ItemBlock>();
        Model model;
        LPARAM serial = 0;
        for (int step = 0; step < 4000; ++step) {
            int what = static_cast<int>(rng() % 20);
            if (what < 11 && !block->full()) {
                size_t length = c.shortest + rng() % (c.longest - c.shortest + 1);
                std::string t(length, static_cast<char>('a' + step % 26));
                if (length > 0) t[0] = static_cast<char>('A' + rng() % 26);
                size_t at = rng() % (model.size() + 1);
                block->insert(at, t);
                model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), {t, 0});
            } else if (what < 18 && !model.empty()) {
                size_t at = rng() % model.size();
                block->erase(at);
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
            } else if (what < 19 && !model.empty()) {
                // Values on some items only; a 0 is as good as none.
                size_t at = rng() % model.size();
                LPARAM v = rng() % 3 ? ++serial : 0;
                block->setData(at, v);
                model[at].second = v;
            } else if (model.size() > 1) {
                // Split, and go on with the head or with the tail.
                size_t at = 1 + rng() % (model.size() - 1);
                auto tail = std::make_unique<ItemBlock>();
                block->moveTailTo(at, *tail);
                Model tailModel(model.begin() + static_cast<std::ptrdiff_t>(at), model.end());
                model.resize(at);
                expectSame(*block, model, step);
                expectSame(*tail, tailModel, step);
                if (rng() % 2) block = std::move(tail), model = std::move(tailModel);
            }
            expectSame(*block, model, step);
        }
    }
}

// A text of the block itself, put in as its buffer has to grow (a block
// of one short text has little room; copies of a long one soon fill it):
// the copy must be taken before the old buffer goes.
TEST(ItemBlock, PutsInCopiesOfItsOwnTexts) {
    ItemBlock b;
    Model model;
    b.insert(0, "a");
    b.insert(1, std::string(2000, 'x') + "end");
    model = {{"a", 0}, {std::string(2000, 'x') + "end", 0}};
    while (!b.full()) {
        b.insert(1, b.back());
        model.insert(model.begin() + 1, model.back());
    }
    expectSame(b, model, 0);
}

}  // namespace
