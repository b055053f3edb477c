// A whole packet archive through the built-in reader: the reading of the
// archive (a ZIP of stored and deflated entries by libzip and ISA-L, with
// the CRC checked at each entry's end; the rest by libarchive), the choice
// of its entries, the streaming of MESSAGES.DAT and the headers kept from
// it, then the walk and the accounting. Then again counted while it
// streams, as a run without a list file counts it: the figures, the
// progress lines and where a limit ends the run must be the same.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dates/counted_messages.h"
#include "driver/streamed_counting.h"
#include "fuzz/fuzz_counting.h"
#include "packet/builtin_reader.h"
#include "support/mem_env.h"
#include "util/fatal_error.h"

namespace brental {
namespace {

// What a run shows of its counting and where it ends: each conference's
// progress (its last count and damaged records), and the limit's text.
class ProgressLog : public ProgressLine {
 public:
  void start(const Conference& conference) override {
    log += "start " + std::to_string(conference.number) + " " + conference.name + "\n";
  }
  void count(int32_t headers_read) override { last_ = headers_read; }
  void show() override { log += "shown " + std::to_string(last_) + "\n"; }
  void finish(int damaged) override {
    log += "done " + std::to_string(last_) + " " + std::to_string(damaged) + "\n";
  }
  std::string log;

 private:
  int32_t last_ = -1;
};

// The statistics as the reports read them.
std::string figures_of(const Statistics& statistics) {
  std::string text = std::to_string(statistics.message_total);
  for (int32_t count : statistics.hour_counts) text += " " + std::to_string(count);
  for (int32_t count : statistics.weekday_counts) text += " " + std::to_string(count);
  for (const NameTable* table : {static_cast<const NameTable*>(&statistics.senders),
                                 static_cast<const NameTable*>(&statistics.subjects),
                                 static_cast<const NameTable*>(&statistics.receivers)}) {
    for (const NameTally& entry : table->entries()) {
      text += "\n" + entry.name + "=" + std::to_string(entry.count);
    }
  }
  for (const ConferenceCount& conference : statistics.conferences.entries()) {
    text += "\n#" + std::to_string(conference.number) + " " +
            std::to_string(conference.messages_read) + " " +
            std::to_string(conference.messages_counted);
  }
  const ConversationFigures conversations =
      statistics.conversations.figures(statistics.senders, statistics.subjects);
  text += "\n" + std::to_string(conversations.originals) + " " +
          std::to_string(conversations.replies) + " " +
          std::to_string(conversations.answered_in_run) + " " +
          std::to_string(conversations.threads.size());
  return text;
}

struct Counting {
  std::string figures, progress, failure;
  bool read = false;  // the packet was read whole
};

// Counts the packet as the packet loop does: while it streams, with
// streamed, or after.
Counting count(testing::MemEnv& env, bool while_streaming) {
  Counting counting;
  CountingRules rules;
  rules.today = env.today;
  Statistics statistics;
  CountingMemo memo;
  ProgressLog progress;
  std::optional<StreamedCounting> streamed;
  LoadOptions options;
  if (while_streaming) {
    streamed.emplace(rules, statistics, memo, true);
    options.watcher = &*streamed;
  }
  try {
    PacketFiles packet(read_packet_builtin(env, "P.QWK", options));
    counting.read = true;
    if (streamed && !streamed->stands(*packet.stored_packet())) {
      statistics = Statistics();
      streamed.reset();
    }
    statistics.conversations.start_packet(bbs_id_of(packet.header_block().registration));
    testing::NoSink sink;
    ConferenceWalk& walk = packet.conference_walk();
    for (size_t k = 0; walk.next(); ++k) {
      if (streamed && k < streamed->conferences_counted()) {
        streamed->show_counted(k, progress);
        continue;
      }
      count_conference(walk.conference(), walk.headers(), rules, statistics, sink, progress,
                       nullptr, &memo);
    }
  } catch (const FatalError& failure) {
    counting.failure = failure.screen_text();
  }
  counting.figures = figures_of(statistics);
  counting.progress = progress.log;
  return counting;
}

}  // namespace
}  // namespace brental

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
  const Counting after = count(env, false), streaming = count(env, true);
  // A packet whose reading fails shows nothing of its counting.
  if (after.read != streaming.read || after.failure != streaming.failure ||
      (after.read &&
       (after.figures != streaming.figures || after.progress != streaming.progress))) {
    __builtin_trap();
  }
  return 0;
}
