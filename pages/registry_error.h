// Where the server's tree lies, and what a page or loader says when the tree
// cannot be read.
#pragma once

// The root key of the server's tree, below HKEY_LOCAL_MACHINE.
#define KELVAD_ROOT "SOFTWARE\\MELDRIX\\Kelvad"

// MessageBoxA(HWNDMAIN, "Corrupted Registry - ReInstall Kelvad", "Registry Error", MB_ICONERROR),
// after saying so first when the hive may only be read.
void showRegistryError();
