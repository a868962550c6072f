// An export run inside another program leaves that program's signal
// handlers as they were: its own removal of a temporary file is armed only
// where a signal would end the program, and only while the export runs.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>

#include "tests/support/temp_hive.h"
#include "tools/kelvad-reg/commands.h"

namespace {

void programsOwn(int) {}

using ExportInProcess = TempHive;

TEST_F(ExportInProcess, LeavesTheProgramsSignalHandlersAsTheyWere) {
    const std::string file = dir_ + "/in.reg";
    std::ofstream(file, std::ios::binary) << "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n\"x\"=\"1\"\n";
    ASSERT_EQ(kelvad_reg::runImport(file), 0);
    auto* const before = std::signal(SIGALRM, programsOwn);
    const std::string out = dir_ + "/out.reg";
    for (int i = 0; i < 2; ++i) {  // a new file, then one replaced
        ASSERT_EQ(kelvad_reg::runExport(false, std::string("HKLM\\SOFTWARE\\A"), out), 0);
        EXPECT_EQ(std::signal(SIGALRM, programsOwn), programsOwn) << "export " << i;
        EXPECT_EQ(std::signal(SIGTERM, SIG_DFL), SIG_DFL) << "export " << i << ": the default is given back";
    }
    std::signal(SIGALRM, before);
}

}  // namespace
