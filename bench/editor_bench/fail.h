// How the editor bench and those that share its parts give up: a message on
// stderr under the program's name and exit 1, so that a run that went
// wrong never prints figures as if it had measured them.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

[[noreturn]] inline void die(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what.c_str());
    std::exit(1);
}
