// A first run: a hive that holds no server's tree (no file yet, an empty
// one, or one of other programs' keys) is offered the installed defaults.
#pragma once

#include <string>

// When the root key of the server's tree does not exist: asks whether to
// create it from default.reg, and on Yes imports that file. On No, or when
// the import fails (after saying why), the hive stays as it was.
void offerDefaultTree();

// default.reg beside the program, in the resources of the tree it was built
// from, or where make install puts it (bin/../share/kelvad); "" if nowhere.
std::string defaultTreeFile();

// Imports the .reg file at `path` through the registry: "" when it is all
// written, else what stopped it. A file that does not parse writes nothing.
std::string importTree(const std::string& path);
