// A fresh hive in a temporary folder for each test, named by KELVAD_REGISTRY.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

class TempHive : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string dir_;   // the temporary folder, removed afterwards
    std::string path_;  // dir_ + "/hive.db", not yet created
};

// Runs `body` in a child process and returns its exit status (or -1 when it
// died by a signal). The hive is closed first, so the child opens its own.
int runInChild(const std::function<int()>& body);
