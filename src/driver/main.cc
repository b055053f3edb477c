// Wires the real terminal, file system and process runner to the program.
#include <csignal>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/program.h"
#include "platform/env_posix.h"
#include "platform/terminal_posix.h"
#include "util/interrupt.h"

int main(int argc, char** argv) {
  // A closed output pipe ends the output, not the program: the scratch
  // directory must still be removed.
  std::signal(SIGPIPE, SIG_IGN);
  brental::install_interrupt_handlers();

  brental::PosixEnv env;
  brental::StdinKeys keys;
  int status = 0;
  {
    std::unique_ptr<brental::Console> console = brental::make_console(keys);
    brental::Program program(env, *console);
    status = brental::run_main(program, std::vector<std::string>(argv, argv + argc));
  }
  keys.restore_terminal();
  return status;
}
