// A call of a .reg file's operations made as the editor's calls make it.
#pragma once

#include "platform/win32.h"
#include "tools/kelvad-reg/reg_parser.h"

// Runs `op` through the Reg* functions: its answer.
LONG runOperation(const kelvad_reg::Operation& op);
