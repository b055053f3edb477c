// The key prompts that every report screen shares. They are shown on the
// screen only, never in the log.
#pragma once

#include <cstdint>

#include "console/printer.h"

namespace brental {

// "Press any key..." in colour 7, a key, then a line end (also logged).
void finish_report(Printer& printer);

// "Press any key to continue...", a key, then the prompt is erased so the
// next line is printed over it.
void pause_report(Printer& printer);

// count * scale / largest, truncated, without overflow; 0 when largest is 0.
int32_t scaled(int64_t count, int64_t scale, int64_t largest);

// A bar of n '*' through the log mirror.
void print_bar(Printer& printer, int32_t n);

}  // namespace brental
