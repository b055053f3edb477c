// A whole reading of an unpacked packet: the control file, the conference
// walk, the index records or the walk of MESSAGES.DAT, and the accounting.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_counting.h"
#include "fuzz/fuzz_input.h"
#include "util/fatal_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brental;
  testing::MemEnv env;
  fuzzing::add_packet_files(env, std::string_view(reinterpret_cast<const char*>(data), size));
  ScratchFiles files;
  files.scan(env, fuzzing::kScratchDir);
  try {
    PacketFiles packet(env, files, ScratchCleanup::remove);
    fuzzing::count_packet(packet, env.today);
  } catch (const FatalError&) {
    // The name limits and missing files end a run; that is no fault.
  }
  return 0;
}
