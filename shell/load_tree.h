// The load of the whole tree at startup: the settings, then the four lists.
// It sits above the settings and the list stores, which know nothing of
// each other's loading.
#pragma once

// Reads fields 1 to 21 from the registry, then runs the list loaders. At the
// first failure: the registry error message, and nothing more is read.
void GETREGISTRYDATA();
