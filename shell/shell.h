// Startup and the sheet: the hidden main window, inside whose creation the
// tree is loaded and the property sheet runs.
#pragma once

#include "platform/win32.h"

LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void CREATEPROPERTYSHEET(HWND parent);
int CALLBACK PropSheetProc(HWND sheet, UINT message, LPARAM lParam);
