// One command-line option, as the driver decodes it: list and log files,
// quick-quit, the /S date, BlueWave and the /C forms.
#include <cstddef>
#include <cstdint>
#include <string>

#include "driver/options.h"
#include "driver/program.h"
#include "support/mem_env.h"
#include "support/screen_model.h"
#include "util/fatal_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brental;
  const std::string option(reinterpret_cast<const char*>(data), size);
  testing::MemEnv env;
  env.add_file("MYBBS.QWK", "a packet");
  env.add_directory("bin");
  testing::ScreenModel screen("n");
  Program program(env, screen);
  program.config.program_dir = "bin/";
  program.config.store_dir = "bin/";
  program.config.blank_quotes = size % 2 == 0;
  program.settings.packet_argument = "MYBBS.QWK";
  try {
    apply_option(program, option, {"MYBBS.QWK"});
  } catch (const FatalError&) {
    // A file that cannot be created ends the run with its message.
  }
  return 0;
}
