// Count-it mode's date store: per-day message counts kept across runs in
// the .BR1 file beside the program, and the register of counted packets in
// the .BR2 file.
//
// Not built yet: the operations below are the places the rest of the
// program calls, and they do nothing so far.
#pragma once

#include <cstdint>
#include <string_view>

namespace brental {

struct Program;

struct DateStore {
  // The conference range of per-day counting: count_from -1 is every
  // conference, -2 none; otherwise count_from to count_to.
  int32_t count_from = -1;
  int32_t count_to = -1;
};

// Opens and loads the store and reads the /C option's text (after "/C").
void open_date_store(Program& program, std::string_view option_text);
// Adds count messages to a day.
void add_day_count(DateStore& store, int32_t day_number, int32_t count);
// Writes the per-day counts back and registers the packet.
void write_date_store(Program& program);

}  // namespace brental
