#include "platform/console_posix.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/ansi_console_posix.h"
#include "platform/plain_console_posix.h"

namespace brental {

std::unique_ptr<Console> make_console(KeySource& keys, bool output_is_terminal,
                                      bool on_standard_error) {
  const int fd = on_standard_error ? STDERR_FILENO : STDOUT_FILENO;
  if (output_is_terminal) {
    const char* no_color = std::getenv("NO_COLOR");
    const bool colours = no_color == nullptr || no_color[0] == '\0';
    auto console = std::make_unique<AnsiConsole>(fd, keys, colours);
    console->follow_terminal();
    return console;
  }
  return std::make_unique<PlainConsole>(fd, keys);
}

}  // namespace brental
