// A message sink and a progress line that keep nothing, for counting a
// packet in-process where only the statistics matter.
#pragma once

#include <cstdint>

#include "stats/message_sink.h"
#include "stats/progress_line.h"

namespace brental::testing {

class NoSink : public MessageSink {
 public:
  void start_conference(const Conference&) override {}
  void count_message(const MessageHeader&, int32_t) override {}
};

class NoProgress : public ProgressLine {
 public:
  void start(const Conference&) override {}
  void count(int32_t) override {}
  void show() override {}
  void finish(int) override {}
};

}  // namespace brental::testing
