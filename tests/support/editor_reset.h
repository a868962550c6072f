// Starting the editor again in the same process. The editor's globals live
// for one run of the program; a fuzz target that runs WinMain once per input
// puts them back as the program begins before each run.
#pragma once

// The record, the four tables with their "incomplete" marks, the settings
// noted as unread, the spine's hand-over globals and the hidden main window
// of the run before: all as at the start of the program. The hive is closed;
// it is read again (KELVAD_REGISTRY) by the next registry call.
void resetEditor();
