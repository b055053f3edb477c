// The /C option: its text ("!" counts nothing, "from-to" a range of
// conferences) and the question about a packet the store has counted
// already. The store itself only reads and writes its files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "dates/date_store.h"
#include "util/env.h"

namespace brental {

// The text after "/C".
struct CountItOption {
  bool counts_nothing = false;                 // "!": no days, no register
  std::optional<ConferenceRange> conferences;  // "from-to"; none: every conference
};

// "!" at the start counts nothing. Any other text is a range: a run of '-'
// counts as one and a leading one is skipped, and a missing or digitless
// field reads as 0 ("5" is 5 to 0, "OUNT" 0 to 0), as atoi reads them.
CountItOption parse_count_it_option(std::string_view text);

// Reads one /C option (text is what follows "/C"): the first one opens the
// store in store_dir for the packet argument, making the directory on first
// use, and asks about each packet of packet_paths that the register holds
// (naming it when the run reads several, on a line of its own when long;
// y counts it again, any other key not; with several, a counts it and
// every later one again, N none of them). A later /C option uses the store already open and asks
// nothing, since the first one's answers stand; once nothing counts, a range counts nothing. Says
// on the console what the run will count. Throws FatalError as open_date_store does.
void apply_count_it_option(DateStore& store, Env& env, Console& console,
                           const std::string& store_dir, const std::string& packet_argument,
                           const std::vector<std::string>& packet_paths, std::string_view text);

}  // namespace brental
