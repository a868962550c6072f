// How the editor bench gives up: a message on stderr and exit 1, so that a
// run that went wrong never prints figures as if it had measured them.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

[[noreturn]] inline void die(const std::string& what) {
    std::fprintf(stderr, "editor-bench: %s\n", what.c_str());
    std::exit(1);
}
