// Runs the built kelvad-reg as a separate process, the way a user does.
#pragma once

#include <string>
#include <vector>

struct ToolRun {
    int exitCode;     // -1 when the process died by a signal
    std::string out;  // everything it wrote to standard output
    std::string err;  // everything it wrote to standard error
};

// Runs kelvad-reg with `args` and KELVAD_REGISTRY=`hive`, the rest of the
// environment inherited and standard input empty. `scratchDir` holds the
// files that catch its output.
ToolRun runKelvadReg(const std::vector<std::string>& args, const std::string& hive, const std::string& scratchDir);

// As runKelvadReg, with standard output a pseudo-terminal in raw mode (so
// the bytes are the tool's, no line ends translated), as a user's terminal
// is; `out` is what reached it.
ToolRun runKelvadRegOnTerminal(const std::vector<std::string>& args, const std::string& hive,
                               const std::string& scratchDir);
