// Wires the real terminal, file system and process runner to the program.
#include <string>
#include <string_view>
#include <vector>

#include "driver/command_line.h"
#include "driver/driver.h"
#include "driver/program.h"
#include "platform/console_posix.h"
#include "platform/descriptor_posix.h"
#include "platform/env_posix.h"
#include "platform/stdin_keys_posix.h"
#include "util/interrupt.h"

int main(int argc, char** argv) {
  // First of all: a file opened on a closed descriptor 1 would get the
  // screen text.
  const brental::ClosedStreams closed = brental::fill_closed_standard_streams();
  if (closed.output) {
    // The screen is all a run shows; with none, it ends before it has made
    // any file.
    brental::write_standard_error(
        "brental: standard output is closed; nothing was done. Send it to a file "
        "or to /dev/null (> /dev/null).\n");
    return 1;
  }
  brental::ignore_broken_pipe();
  brental::install_interrupt_handlers();

  const brental::StandardOutput output = brental::inspect_standard_output();
  brental::PosixEnv env;
  const std::vector<std::string> arguments(argv, argv + argc);
  // With --json - the document has standard output, and the screen goes to
  // standard error.
  const bool screen_on_error = brental::sends_document_to_standard_output(env, arguments);
  const bool screen_is_terminal =
      screen_on_error ? brental::standard_error_is_terminal() : output.is_terminal;
  brental::StdinKeys keys(screen_is_terminal);
  int status = 0;
  {
    std::unique_ptr<brental::Console> console =
        brental::make_console(keys, screen_is_terminal, screen_on_error);
    brental::Program program(env, *console);
    // A script that sends the reports to a file still sees why a run failed;
    // on a terminal, or where both streams lead to one place (2>&1), the
    // text is shown once.
    if (!screen_on_error && !output.is_terminal && !output.same_as_error) {
      program.fatal_text_echo = [](const std::string& text) {
        brental::write_standard_error(text);
      };
    }
    program.standard_error = [](const std::string& text) { brental::write_standard_error(text); };
    program.standard_output = [](std::string_view text) {
      return brental::write_standard_output(text);
    };
    status = brental::run_main(program, arguments);
  }
  keys.restore_terminal();
  return status;
}
