// A whole reading of an unpacked packet: the control file, the conference
// walk, the index records or the walk of MESSAGES.DAT, and the accounting.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "packet/packet_files.h"
#include "stats/accounting.h"
#include "util/fatal_error.h"

namespace {

class NoSink : public brental::MessageSink {
 public:
  void start_conference(const brental::Conference&) override {}
  void count_message(const brental::MessageHeader&, int32_t) override {}
};

class NoProgress : public brental::ProgressLine {
 public:
  void start(const brental::Conference&) override {}
  void count(int32_t) override {}
  void show() override {}
  void finish(int) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brental;
  testing::MemEnv env;
  fuzzing::add_packet_files(env, std::string_view(reinterpret_cast<const char*>(data), size));
  ScratchFiles files;
  files.scan(env, fuzzing::kScratchDir);
  try {
    PacketFiles packet(env, files, ScratchCleanup::remove);
    CountingRules rules;
    rules.today = env.today;
    Statistics statistics;
    NoSink sink;
    NoProgress progress;
    ConferenceWalk& walk = packet.conference_walk();
    while (walk.next()) {
      count_conference(walk.conference(), walk.headers(), rules, statistics, sink, progress);
    }
  } catch (const FatalError&) {
    // The name limits and missing files end a run; that is no fault.
  }
  return 0;
}
