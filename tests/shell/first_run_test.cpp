// A first run on a hive without the server's tree: Yes seeds it from
// default.reg, No goes on as before and an OK then writes nothing.

#include "shell/first_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <ostream>
#include <string>

#include "platform/win32.h"
#include "resources/kelvad_ids.h"
#include "tests/support/editor_run.h"

namespace {

const char kOtherProgram[] = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\n\"Kept\"=\"yes\"\n";

enum class Hive { missing, empty, otherTree };

struct FirstRun {
    const char* name;
    Hive hive;
};

void PrintTo(const FirstRun& c, std::ostream* os) { *os << c.name; }

const FirstRun kHives[] = {{"NoFile", Hive::missing}, {"EmptyFile", Hive::empty}, {"OnlyOtherKeys", Hive::otherTree}};

class FirstRunOn : public EditorRun, public ::testing::WithParamInterface<FirstRun> {
protected:
    void SetUp() override {
        EditorRun::SetUp();
        if (GetParam().hive == Hive::empty) std::ofstream(path_).flush();
        if (GetParam().hive == Hive::otherTree) tree(kOtherProgram);
    }
    std::string otherKept() const { return kelvadReg("query 'HKEY_LOCAL_MACHINE\\SOFTWARE\\Other' Kept"); }
};

TEST_P(FirstRunOn, YesSeedsTheDefaultTree) {
    // The question names the hive's file (its box may wrap the folder).
    script_.then([](Script& s) {
        EXPECT_TRUE(s.shows("No configuration found in")) << s.screenText();
        EXPECT_TRUE(s.shows("hive.db. Create it from the defaults?")) << s.screenText();
        s.clickText("Yes");
    });
    // No registry error follows: the sheet shows the defaults.
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Kelvad HTTP Server Properties");
        EXPECT_EQ(s.text(IDC_HTTP_PORT), "80");
        s.key(VK_ESCAPE);
    });
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\HTTPd", "Port"), "80");
    EXPECT_TRUE(loadsWithoutMessage()) << "the whole default tree, lists too";
    if (GetParam().hive == Hive::otherTree) {
        EXPECT_NE(otherKept().find("yes"), std::string::npos) << otherKept();
    }
}

TEST_P(FirstRunOn, NoGoesOnAndAnOkWithNothingChangedWritesNothing) {
    const std::string before = GetParam().hive == Hive::otherTree ? otherKept() : "";
    script_.then([](Script& s) { s.clickText("No"); });
    script_.then([](Script& s) {
        EXPECT_TRUE(s.shows("Corrupted Registry - ReInstall Kelvad")) << s.screenText();
        EXPECT_TRUE(s.shows("the key HKLM\\SOFTWARE\\MELDRIX\\Kelvad is missing.")) << s.screenText();
        s.key(VK_RETURN);
    });
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Kelvad HTTP Server Properties");
        s.key(VK_RETURN);  // OK
    });
    EXPECT_EQ(runEditor(), 0);
    // A hive that was not made yet is still not made: no file, or the empty one.
    struct stat st;
    const bool there = ::stat(path_.c_str(), &st) == 0;
    EXPECT_EQ(there, GetParam().hive != Hive::missing);
    if (GetParam().hive == Hive::empty) {
        EXPECT_EQ(st.st_size, 0);
    }
    EXPECT_EQ(value("", "DNS Entry"), "<missing>");
    const std::string all = kelvadReg("export HKEY_LOCAL_MACHINE");
    EXPECT_EQ(all.find("MELDRIX"), std::string::npos) << all;
    if (GetParam().hive == Hive::otherTree) {
        EXPECT_EQ(otherKept(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Hives, FirstRunOn, ::testing::ValuesIn(kHives),
                         [](const ::testing::TestParamInfo<FirstRun>& i) { return std::string(i.param.name); });

using Seeding = EditorRun;

// A .reg file that does not parse writes nothing, and says where it failed.
TEST_F(Seeding, AFaultyFileWritesNothingAndSaysWhere) {
    const std::string file = dir_ + "/broken.reg";
    std::ofstream(file) << "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad]\n"
                           "\"Port\"=\"80\"\nnot a line of a .reg file\n";
    const std::string why = importTree(file);
    EXPECT_NE(why.find(file + ", line 5: "), std::string::npos) << why;
    EXPECT_EQ(value("", "Port"), "<missing>");
    EXPECT_EQ(importTree(dir_ + "/none.reg"), dir_ + "/none.reg cannot be read.");
}

}  // namespace
