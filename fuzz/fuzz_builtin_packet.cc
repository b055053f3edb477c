// A whole packet archive through the built-in reader: the reading of the
// archive (a ZIP of stored and deflated entries by libzip and ISA-L, with
// the CRC checked at each entry's end; the rest by libarchive), the choice
// of its entries, the streaming of MESSAGES.DAT and the headers kept from
// it, then the walk and the accounting.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_counting.h"
#include "packet/builtin_reader.h"
#include "support/mem_env.h"
#include "util/fatal_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brental;
  testing::MemEnv env;
  env.add_file("P.QWK", std::string(reinterpret_cast<const char*>(data), size));
  try {
    // What the full names read is kept too, so that its keeping is reached.
    PacketFiles packet(read_packet_builtin(env, "P.QWK", full_name_options()));
    fuzzing::count_packet(packet, env.today);
  } catch (const FatalError&) {
    // An unreadable packet, a missing file, a name limit: the run ends.
  }
  return 0;
}
