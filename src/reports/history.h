// Reports 8 and 9: every message of one subject, or from or to one person,
// in the packet read last. Each search opens a reading of the packet of its
// own, with the same conference walk as the accounting, so it never
// disturbs the packet's state, and it changes no statistic. Which reader
// holds the packet is the caller's business.
//
// The match lines also reach the log; the progress line and the key prompts
// are shown on the screen only. Text from the query and from the headers is
// shown as it stands: a '~' in it is a tilde, never a colour switch.
#pragma once

#include <functional>
#include <memory>

#include "console/pager.h"
#include "packet/packet_files.h"
#include "util/typed_text.h"

namespace brental {

struct SearchInput {
  // Opens a new reading of the packet read last; throws FatalError when
  // one of its files is gone.
  std::function<std::unique_ptr<PacketFiles>()> open_packet;
  bool blank_quotes = false;
  // --full-names: the full values are compared, whole and in their inner
  // form (the query is taken as UTF-8), and shown cut to their columns.
  bool full_names = false;
};

// The query (its code page 437 form) is tidied as names are; an empty one
// (blanks, tabs and commas only) returns at once without opening a file or
// printing anything. A query with a character that code page 437 lacks
// finds nothing, and its heading shows it as typed. Throws what
// open_packet throws.
void show_subject_history(Pager& pager, const SearchInput& input, const SearchText& query);
void show_person_history(Pager& pager, const SearchInput& input, const SearchText& query);

}  // namespace brental
