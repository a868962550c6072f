// kelvad-reg import while the hive's file system fails: the Nth write, sync,
// lock or shared-memory map refused, for every N of the whole command (open,
// the batch, the commit, the close). The import is all or nothing: it fails
// with a message and exit code 1 and the tree is as it was, or it succeeds
// and the tree holds the whole file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "platform/registry/registry.h"
#include "tests/support/fault_vfs.h"
#include "tests/support/temp_hive.h"
#include "tests/tools/kelvad-reg/tool_runner.h"
#include "tools/kelvad-reg/commands.h"

namespace {

namespace fs = std::filesystem;
using fault_vfs::Kind;

// A few dozen keys over the default tree: new keys, changed and deleted
// values, deleted keys with their subtrees.
std::string importText() {
    const std::string root = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad";
    std::string t = "Windows Registry Editor Version 5.00\n\n";
    t += root + "\\HTTPd]\n\"Port\"=\"8080\"\n\"Error Path\"=-\n\n";
    t += root + "\\Users]\n\"Number of Users\"=\"30\"\n\n";
    for (int i = 0; i < 30; ++i)
        t += root + "\\Users\\user" + std::to_string(i) + "]\n\"Password\"=\"p" + std::to_string(i) + "\"\n\n";
    t += root + "\\Groups]\n\"Number of Groups\"=\"1\"\n\n";
    t += root + "\\Groups\\staff]\n\"Number of Members\"=\"5\"\n\n";
    for (int i = 0; i < 5; ++i) t += root + "\\Groups\\staff\\Members\\user" + std::to_string(i) + "]\n\n";
    t += "[-" + root.substr(1) + "\\MIME\\gif]\n\n[-" + root.substr(1) + "\\Directory Mappings\\/]\n\n";
    return t;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Case {
    Kind kind;
    bool persistent;  // every call from the Nth on fails, not the Nth alone
    bool replace;     // import --replace: the emptying of the file's keys is part of the one transaction
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << fault_vfs::kindName(c.kind) << (c.persistent ? ", from the Nth on" : ", the Nth only")
        << (c.replace ? ", --replace" : "");
}

// What the import in a child process tells the test, in memory they share.
struct Report {
    int exitCode = -1;
    int injected = 0;
    fault_vfs::Counts counts;
};

// One import in a child process: armed (n > 0) or counting (n == 0).
struct Import {
    Case c;
    int n;
    std::string file, errors;
    Report* report;
};

int importInChild(void* arg) {
    auto* run = static_cast<Import*>(arg);
    int fd = ::open(run->errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::dup2(fd, 2) < 0) return 100;
    if (run->n > 0) fault_vfs::arm(run->c.kind, run->n, run->c.persistent);
    else fault_vfs::reset();
    run->report->exitCode = kelvad_reg::runImport(run->file, run->c.replace);
    platform::registry::closeHive();  // as the tool ends: the log folded into the hive
    run->report->counts = fault_vfs::counts();
    run->report->injected = fault_vfs::injected();
    return 0;
}

class ImportFaults : public TempHive, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        fault_vfs::install();  // before any connection of this process
        TempHive::SetUp();
        void* p = ::mmap(nullptr, sizeof(Report), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(p, MAP_FAILED);
        report_ = new (p) Report{};
    }
    void TearDown() override {
        if (report_) ::munmap(report_, sizeof(Report));
        TempHive::TearDown();
    }

    // The tree as another program reads it; the export must work.
    std::string exported() {
        ToolRun r = runKelvadReg({"export"}, path_, dir_);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    }
    void restore() {
        platform::registry::closeHive();
        fs::remove(path_ + "-wal");
        fs::remove(path_ + "-shm");
        fs::copy_file(dir_ + "/pristine.db", path_, fs::copy_options::overwrite_existing);
    }

    Report* report_ = nullptr;
};

TEST_P(ImportFaults, EveryPointOfTheImportFailsWithNothingWrittenOrImportsTheWholeFile) {
    const Case c = GetParam();
    ToolRun seeded = runKelvadReg({"import", KELVAD_DEFAULT_REG}, path_, dir_);
    ASSERT_EQ(seeded.exitCode, 0) << seeded.err;
    const std::string before = exported();
    ASSERT_FALSE(fs::exists(path_ + "-wal"));
    fs::copy_file(path_, dir_ + "/pristine.db");
    Import run{c, 0, dir_ + "/in.reg", dir_ + "/errors.txt", report_};
    std::ofstream(run.file, std::ios::binary) << importText();

    ASSERT_EQ(runInChild([&] { return importInChild(&run); }), 0);
    ASSERT_EQ(report_->exitCode, 0) << slurp(run.errors);
    const std::string after = exported();
    ASSERT_NE(after, before);
    const int calls = report_->counts[c.kind];
    ASSERT_GT(calls, 0) << "the import makes no " << fault_vfs::kindName(c.kind) << " call";

    int failed = 0;
    for (run.n = 1; run.n <= calls; ++run.n) {
        restore();
        *report_ = Report{};
        SCOPED_TRACE(std::string(fault_vfs::kindName(c.kind)) + " " + std::to_string(run.n) + " of " +
                     std::to_string(calls));
        ASSERT_EQ(runInChild([&] { return importInChild(&run); }), 0) << "the import crashed";
        EXPECT_GT(report_->injected, 0) << "the fault was not reached";
        const std::string errors = slurp(run.errors), tree = exported();
        if (report_->exitCode == 0) {
            EXPECT_EQ(errors, "");
            EXPECT_EQ(tree, after) << "a successful import holds the whole file";
        } else {
            ++failed;
            EXPECT_EQ(report_->exitCode, 1);
            EXPECT_EQ(errors.rfind("kelvad-reg: ", 0), 0u) << "a failure says why: " << errors;
            EXPECT_EQ(tree, before) << "a failed import changes nothing\n" << errors;
        }
        if (::testing::Test::HasFailure()) break;  // one point at a time
    }
    std::printf("%s faults%s%s: %d points of the import, %d failed it, %d left it whole\n", fault_vfs::kindName(c.kind),
                c.persistent ? " (persistent)" : "", c.replace ? " with --replace" : "", calls, failed, calls - failed);
}

const Case kCases[] = {
    {Kind::Write, false, false}, {Kind::Write, true, false}, {Kind::Sync, false, false},   {Kind::Sync, true, false},
    {Kind::Lock, false, false},  {Kind::Lock, true, false},  {Kind::ShmMap, false, false}, {Kind::ShmMap, true, false},
    {Kind::Write, false, true},  {Kind::Write, true, true},  {Kind::Sync, true, true},     {Kind::Lock, true, true},
};

INSTANTIATE_TEST_SUITE_P(Kinds, ImportFaults, ::testing::ValuesIn(kCases), [](const ::testing::TestParamInfo<Case>& i) {
    std::string name = fault_vfs::kindName(i.param.kind);
    if (name == "shm-map") name = "ShmMap";
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name + (i.param.persistent ? "FromTheNthOn" : "TheNthOnly") + (i.param.replace ? "Replacing" : "");
});

}  // namespace
