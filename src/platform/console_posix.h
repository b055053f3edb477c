// The console on Linux, chosen once at start-up: the ANSI terminal or the
// plain-text writer.
#pragma once

#include <memory>

#include "console/console.h"
#include "console/key_source.h"

namespace brental {

// The console for this process, on standard output or, with
// on_standard_error, on standard error: ANSI when that is a terminal
// (output_is_terminal, asked once at start-up), plain text otherwise.
// NO_COLOR set to anything but the empty text turns colours off
// (no-color.org).
std::unique_ptr<Console> make_console(KeySource& keys, bool output_is_terminal,
                                      bool on_standard_error = false);

}  // namespace brental
