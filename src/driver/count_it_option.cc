#include "driver/count_it_option.h"

#include <string>

#include "config/config_locations.h"
#include "util/text_helpers.h"

namespace brental {
namespace {

// The answer holds for this packet alone; named is set when the run reads
// more than one, so that the user knows which one is meant.
void ask_about_registered_packet(StorePacket& packet, Console& console, bool named) {
  const std::string which = named ? " (" + packet.path + ")" : "";
  console.write("Warning!!! This packet has probably been counted already!" + which + "\r\n");
  console.write("Do you want to count it again? [y/N]\r\n");
  const int key = console.read_key();
  if (key == 'y' || key == 'Y') {
    console.write("Ok. It was your choice...\r\n");
  } else {
    packet.counted = false;
    console.write(named ? "Allright. I will NOT count the dates of " + packet.path + "...\r\n"
                        : std::string("Allright. I will NOT count any dates...\r\n"));
  }
}

}  // namespace

CountItOption parse_count_it_option(std::string_view text) {
  CountItOption option;
  if (!text.empty() && text[0] == '!') {
    option.counts_nothing = true;
    return option;
  }
  if (text.empty()) return option;
  std::string_view fields[2];
  const int found = split_fields(text, "-", fields, 2);
  const int32_t from = found > 0 ? parse_leading_int(fields[0]) : 0;
  const int32_t to = found > 1 ? parse_leading_int(fields[1]) : 0;
  option.conferences = ConferenceRange::between(from, to);
  return option;
}

void apply_count_it_option(DateStore& store, Env& env, Console& console,
                           const std::string& store_dir, const std::string& packet_argument,
                           const std::vector<std::string>& packet_paths, std::string_view text) {
  const CountItOption option = parse_count_it_option(text);
  const bool first_option = !store.is_open();
  if (first_option) {
    prepare_store_directory(env, store_dir);
    open_date_store(store, env, console, store_dir, packet_argument, packet_paths,
                    option.counts_nothing ? StoreUse::count_nothing : StoreUse::count);
  }
  if (option.counts_nothing) {
    store.skip_register = true;
    console.write("Date mode on, but I will NOT count any dates (again)...\r\n");
    store.counted_conferences = ConferenceRange::none();
    return;
  }
  if (first_option) {
    bool any_new = false, any_counted = false;
    for (StorePacket& packet : store.packets) {
      if (packet.registered) {
        ask_about_registered_packet(packet, console, store.packets.size() > 1);
      }
      any_new = any_new || !packet.registered;
      any_counted = any_counted || packet.counted;
    }
    store.skip_register = !any_new;
    if (!any_counted) store.counted_conferences = ConferenceRange::none();
  }
  if (!option.conferences || store.counted_conferences == ConferenceRange::none()) return;
  store.counted_conferences = *option.conferences;
  console.write(string_printf("Will count dates for conference #%d-%d\r\n",
                              option.conferences->from, option.conferences->to));
}

}  // namespace brental
