// OK while another program holds the hive's write lock: the screen says
// that the editor waits, over the sheet, for as long as the wait lasts; then
// the save goes through when the lock goes in time, or the usual message
// comes up when it does not.

#include "platform/ui/wait_note.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/front_end.h"
#include "platform/win32.h"
#include "resources/kelvad_ids.h"
#include "tests/support/editor_run.h"
#include "tests/support/hive_lock.h"

namespace {

using platform::ui::Canvas;
using platform::ui::kWaitNoteText;

constexpr int PORT = IDC_HTTP_PORT;

std::atomic<bool> lockHeld{false};

// Hands everything on to the script, and keeps every screen shown with
// whether the other program held the lock then: the script alone keeps the
// last screen only, and the note is shown and gone within one keystroke.
class Screens : public platform::ui::FrontEnd {
public:
    struct Shown {
        std::string text;
        bool lockHeld;
        bool has(const std::string& s) const { return text.find(s) != std::string::npos; }
    };

    explicit Screens(Script& script) : script_(script) { platform::ui::setFrontEnd(this); }
    ~Screens() override { platform::ui::setFrontEnd(&script_); }

    int width() override { return script_.width(); }
    int height() override { return script_.height(); }
    void present(const Canvas& canvas) override {
        script_.present(canvas);
        shown.push_back({script_.screenText(), lockHeld.load()});
    }
    platform::ui::Input nextInput() override { return script_.nextInput(); }

    std::vector<Shown> shown;

private:
    Script& script_;
};

struct Case {
    const char* name;
    bool letGo;  // the other program lets go during the wait, not after it
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class WaitNote : public EditorRun, public ::testing::WithParamInterface<Case> {};

TEST_P(WaitNote, ShowsWhileTheLockIsHeldThenTheSaveEndsAsBefore) {
    const Case c = GetParam();
    tree(defaultTree());
    Screens screens(script_);
    // A lock held past the wait needs only a timeout that outlasts the grace
    // before the note; one let go at 600 ms keeps the whole 5 s to do so in.
    std::optional<ShortBusyTimeout> armed;
    if (!c.letGo) armed.emplace();
    std::unique_ptr<HiveLock> lock;
    std::thread later;
    script_.then([](Script& s) {
        s.click(s.find(PORT));
        s.key(VK_END);
        s.key(VK_BACK);
        s.key(VK_BACK);
        s.type("8080");
    });
    script_.then([&](Script& s) {
        lock = std::make_unique<HiveLock>(path_);
        ASSERT_FALSE(sqlite3_get_autocommit(lock->db)) << "the other program holds the lock";
        lockHeld = true;
        if (c.letGo)
            later = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(600));
                lockHeld = false;
                lock->release();
            });
        s.key(VK_RETURN);  // OK
    });
    if (!c.letGo) {
        script_.then([&](Script& s) {
            EXPECT_EQ(s.caption(), "Registry Error");
            EXPECT_TRUE(s.shows("The configuration was not saved")) << s.screenText();
            EXPECT_FALSE(s.shows(kWaitNoteText)) << s.screenText();
            lockHeld = false;
            lock->release();
            s.key(VK_RETURN);
        });
        script_.then([](Script& s) {
            EXPECT_EQ(s.caption(), "Kelvad HTTP Server Properties") << "the sheet stays";
            EXPECT_EQ(s.text(PORT), "8080");
            s.key(VK_ESCAPE);
        });
        script_.then([](Script& s) {
            EXPECT_EQ(s.caption(), "Pending Changes") << "the edit not saved is still pending";
            s.clickText("Yes");
        });
    }
    EXPECT_EQ(runEditor(), 0);
    if (later.joinable()) later.join();

    const std::vector<Screens::Shown>& shown = screens.shown;
    size_t note = 0;
    while (note < shown.size() && !shown[note].has(kWaitNoteText)) ++note;
    ASSERT_LT(note, shown.size()) << "the note was never shown";
    EXPECT_TRUE(shown[note].lockHeld) << "shown while the other program held the lock";
    EXPECT_TRUE(shown[note].has("Kelvad HTTP Server Properties")) << "over the sheet as it stands\n"
                                                                  << shown[note].text;
    ASSERT_LT(note + 1, shown.size());
    EXPECT_FALSE(shown[note + 1].has(kWaitNoteText)) << "shown once, and gone when the wait ends\n"
                                                     << shown[note + 1].text;
    EXPECT_FALSE(shown[note + 1].has("Registry Error")) << "the note goes before the message comes";
    for (size_t i = note + 1; i < shown.size(); ++i) EXPECT_FALSE(shown[i].has(kWaitNoteText)) << i;
    EXPECT_EQ(value("\\HTTPd", "Port"), c.letGo ? "8080" : "80");
}

const Case kCases[] = {{"LetGoDuringTheWait", true}, {"HeldPastTheWait", false}};

INSTANTIATE_TEST_SUITE_P(Locks, WaitNote, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
