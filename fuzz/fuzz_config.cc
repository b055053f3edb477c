// The configuration file and the archiver command built from it.
#include <cstddef>
#include <cstdint>

#include "config/config.h"
#include "packet/packet_opener.h"
#include "support/mem_env.h"
#include "util/fatal_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brental;
  testing::MemEnv env;
  env.add_file("bin/BRENTAL.CFG", std::string(reinterpret_cast<const char*>(data), size));
  env.add_file("bin/unzip", "");
  Config config;
  if (!read_config(env, "bin/brental", config)) return 0;
  try {
    resolve_archiver(env, config);
  } catch (const FatalError&) {
    // No archiver by that name: the run ends with its message.
    config.archiver_path = "bin/unzip";
    config.archiver_rest = config.archiver_line;
  }
  archiver_arguments({config.archiver_path, config.archiver_rest}, "MY BBS.QWK", "TEMPDIR.QWK");
  return 0;
}
