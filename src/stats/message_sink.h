// What the accounting tells the outputs beside the statistics (the list
// file, the date store) about each message it counts.
#pragma once

#include <cstdint>
#include <vector>

#include "packet/conference_walk.h"
#include "packet/full_values.h"
#include "packet/message_header.h"

namespace brental {

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // A conference's messages follow.
  virtual void start_conference(const Conference& conference) = 0;
  // A message that passed the date filter, with the day number of its date.
  virtual void count_message(const MessageHeader& header, int32_t day_number) = 0;
  // The same with the message's full values (--full-names); a sink that
  // uses no name takes the header alone.
  virtual void count_full_message(const MessageHeader& header, int32_t day_number,
                                  const FullValues&) {
    count_message(header, day_number);
  }
  // Whether count_message reads the header's fields.
  virtual bool reads_headers() const { return true; }
};

// Passes everything on to several sinks, in the order they were added.
class MessageSinks : public MessageSink {
 public:
  // Requires: sink outlives this.
  void add(MessageSink& sink) { sinks_.push_back(&sink); }
  bool empty() const { return sinks_.empty(); }

  void start_conference(const Conference& conference) override {
    for (MessageSink* sink : sinks_) sink->start_conference(conference);
  }
  void count_message(const MessageHeader& header, int32_t day_number) override {
    for (MessageSink* sink : sinks_) sink->count_message(header, day_number);
  }
  void count_full_message(const MessageHeader& header, int32_t day_number,
                          const FullValues& values) override {
    for (MessageSink* sink : sinks_) sink->count_full_message(header, day_number, values);
  }
  bool reads_headers() const override {
    for (const MessageSink* sink : sinks_) {
      if (sink->reads_headers()) return true;
    }
    return false;
  }

 private:
  std::vector<MessageSink*> sinks_;
};

}  // namespace brental
