// Count-it mode's date store: per-day message counts kept across runs in
// the .BR1 file beside the program, and the register of counted packets in
// the .BR2 file.
//
// Not built yet: opening, loading and writing back do nothing so far; the
// per-day counting below is what the accounting feeds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "packet/message_sink.h"
#include "util/env.h"

namespace brental {

class DateStore : public MessageSink {
 public:
  // The conference range of per-day counting: count_from -1 is every
  // conference, -2 none; otherwise count_from to count_to.
  int32_t count_from = -1;
  int32_t count_to = -1;

  // A conference's messages count per day when the range covers it.
  void start_conference(const Conference& conference) override;
  void count_message(const MessageHeader& header, int32_t day_number) override;

 private:
  bool counting_ = false;
};

// Opens and loads the store for the packet argument and reads the /C
// option's text (after "/C"). The files lie in program_dir.
void open_date_store(DateStore& store, Env& env, Console& console, const std::string& program_dir,
                     const std::string& packet_argument, std::string_view option_text);
// Adds count messages to a day.
void add_day_count(DateStore& store, int32_t day_number, int32_t count);
// Writes the per-day counts back and registers the packet.
void write_date_store(DateStore& store, Env& env);

}  // namespace brental
