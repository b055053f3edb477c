#include "driver/count_it_option.h"

#include <optional>
#include <string>

#include "config/config_locations.h"
#include "util/text_helpers.h"

namespace brental {
namespace {

// The screen's width that the question keeps within.
constexpr size_t kScreenColumns = 80;

// text, then name after a blank, or on a line of its own when the two
// would not fit on one line of the screen.
std::string with_name(const std::string& text, const std::string& name,
                      const std::string& after = "") {
  if (text.size() + 1 + name.size() + after.size() < kScreenColumns) {
    return text + " " + name + after + "\r\n";
  }
  return text + "\r\n" + name + after + "\r\n";
}

// The answer to the question about a packet counted already: for this
// packet, or ("a", "N") for it and every one still to be asked about.
enum class Answer { yes, no, yes_to_all, no_to_all };

Answer answer_of(int key) {
  if (key == 'y' || key == 'Y') return Answer::yes;
  if (key == 'a') return Answer::yes_to_all;
  if (key == 'N') return Answer::no_to_all;
  return Answer::no;
}

// Asks about a registered packet, unless an answer to all (given) stands.
// named is set when the run reads more than one packet, so that the user
// knows which one is meant and may answer for the rest too.
Answer ask_about_registered_packet(StorePacket& packet, Console& console, bool named,
                                   std::optional<Answer> given) {
  if (named) {
    console.write(with_name("Warning!!! This packet has probably been counted already!",
                            "(" + packet.path + ")"));
  } else {
    console.write("Warning!!! This packet has probably been counted already!\r\n");
  }
  Answer answer;
  if (given) {
    answer = *given;
  } else if (named) {
    console.write("Do you want to count it again? [y/n, a = yes to all, N = no to all]\r\n");
    answer = answer_of(console.read_key());
  } else {
    console.write("Do you want to count it again? [y/N]\r\n");
    answer = answer_of(console.read_key());
  }
  if (answer == Answer::yes || answer == Answer::yes_to_all) {
    console.write("Ok. It was your choice...\r\n");
  } else {
    packet.counted = false;
    console.write(named ? with_name("Allright. I will NOT count the dates of", packet.path, "...")
                        : std::string("Allright. I will NOT count any dates...\r\n"));
  }
  return answer;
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
    std::optional<Answer> to_all;
    for (StorePacket& packet : store.packets) {
      if (packet.registered) {
        const Answer answer =
            ask_about_registered_packet(packet, console, store.packets.size() > 1, to_all);
        if (answer == Answer::yes_to_all || answer == Answer::no_to_all) to_all = answer;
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
