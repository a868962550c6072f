// The spine's globals, for the whole run.

#include "pages/globals.h"

HINSTANCE HINST;
HICON HICONAPP;
const char SZAPPNAME[] = "Kelvad HTTP Server Configuration";
HWND HWNDMAIN;
HWND HWNDCTRL;
LONG SHT1, SHT2, SHT3, SHT4, SHT5, SHT6, SHT7, SHT8;
int32_t INDEX;
bool BEDIT;
bool BOKFLAG;
