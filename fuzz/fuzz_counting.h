// The accounting of a whole packet, with sinks and a progress line that
// keep nothing: what the packet targets run their inputs through.
#pragma once

#include <cstdint>

#include "dates/counted_messages.h"
#include "packet/packet_files.h"
#include "stats/accounting.h"
#include "support/silent_outputs.h"

namespace brental::fuzzing {

using testing::NoProgress;
using testing::NoSink;

// Walks the packet's conferences and counts every message, then matches
// the replies to their parents. Throws FatalError where a run would end
// (the name limits).
inline void count_packet(PacketFiles& packet, const LocalTime& today) {
  CountingRules rules;
  rules.today = today;
  Statistics statistics;
  NoSink sink;
  NoProgress progress;
  statistics.conversations.start_packet(bbs_id_of(packet.header_block().registration));
  ConferenceWalk& walk = packet.conference_walk();
  while (walk.next()) {
    count_conference(walk.conference(), walk.headers(), rules, statistics, sink, progress);
  }
  (void)statistics.conversations.figures(statistics.senders, statistics.subjects);
}

}  // namespace brental::fuzzing
