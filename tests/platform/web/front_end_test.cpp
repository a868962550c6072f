// The web front end with a fake connection: what it sends the page, and
// the page's events reaching the windows as the terminal's input does.

#include "platform/ui/front_end.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/web/web_front_end.h"
#include "platform/win32.h"
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
using platform::web::WebFrontEnd;

class FakeChannel : public platform::web::Channel {
public:
    std::vector<json> sent;
    std::function<void(const json&)> onSend;
    void send(std::string text) override {
        sent.push_back(json::parse(text));
        if (onSend) onSend(sent.back());
    }
};

std::string typed;

INT_PTR CALLBACK allProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg != WM_COMMAND || (LOWORD(wp) != IDOK && LOWORD(wp) != IDCANCEL)) return FALSE;
    char text[64] = {};
    GetDlgItemTextA(h, 104, text, sizeof text);
    typed = text;
    EndDialog(h, LOWORD(wp));
    return TRUE;
}

// The dialog on the web front end, `page` answering each message sent.
INT_PTR runOnTheWeb(FakeChannel& channel, WebFrontEnd& web, std::function<void(const json&)> page) {
    channel.onSend = std::move(page);
    platform::ui::setFrontEnd(&web);
    web.connected();
    INT_PTR r = DialogBoxParamA(nullptr, "ALL", nullptr, allProc, 0);
    platform::ui::setFrontEnd(nullptr);
    return r;
}

uint64_t idWithText(const json& msg, const char* text) {
    for (const json& n : msg["nodes"])
        if (n["t"] == text) return n["id"].get<uint64_t>();
    return 0;
}

TEST(WebFrontEnd, SendsTheWholeSceneAndTakesKeysToTheFocus) {
    FakeChannel channel;
    WebFrontEnd web(channel);
    INT_PTR r = runOnTheWeb(channel, web, [&](const json& msg) {
        if (channel.sent.size() != 1) return;
        EXPECT_TRUE(msg["full"].get<bool>());
        EXPECT_EQ(msg["order"].size(), 1u);
        EXPECT_NE(idWithText(msg, "&OK"), 0u);
        web.received(R"({"t":"key","ch":120})");
        web.received(R"({"t":"key","vk":13})");
    });
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(typed, "x");
    ASSERT_GE(channel.sent.size(), 2u);
    EXPECT_FALSE(channel.sent[1]["full"].get<bool>()) << "after the first, only changes";
}

TEST(WebFrontEnd, AClickOnAButtonPressesIt) {
    FakeChannel channel;
    WebFrontEnd web(channel);
    INT_PTR r = runOnTheWeb(channel, web, [&](const json& msg) {
        if (channel.sent.size() != 1) return;
        const std::string id = std::to_string(idWithText(msg, "Cancel"));
        web.received(R"({"t":"mouse","m":"press","id":)" + id + "}");
        web.received(R"({"t":"mouse","m":"release","id":)" + id + "}");
    });
    EXPECT_EQ(r, IDCANCEL);
}

// A page that connects again gets the whole scene again; its close box
// closes the dialog as the terminal's does. Bad events on the way are
// passed over.
TEST(WebFrontEnd, AConnectionAgainGetsAWholeSceneAndTheCloseBoxCloses) {
    FakeChannel channel;
    WebFrontEnd web(channel);
    INT_PTR r = runOnTheWeb(channel, web, [&](const json&) {
        if (channel.sent.size() == 1) {
            web.disconnected();
            web.connected();
        } else if (channel.sent.size() == 2) {
            web.received("{oops");
            web.received(R"({"t":"mouse","m":"press","id":12345})");
            web.received(R"({"t":"close"})");
        }
    });
    EXPECT_EQ(r, IDCANCEL);
    ASSERT_GE(channel.sent.size(), 2u);
    EXPECT_TRUE(channel.sent[1]["full"].get<bool>());
    EXPECT_EQ(channel.sent[1]["nodes"].size(), channel.sent[0]["nodes"].size());
}

}  // namespace
