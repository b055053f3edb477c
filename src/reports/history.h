// Reports 8 and 9: every message of one subject, or from or to one person,
// in every packet of the run, in the run's order. The packets are read as
// the run kept them in memory (never the scratch files again), each with a
// reading of its own and the same conference walk as the accounting, so a
// search disturbs nothing and changes no statistic.
//
// The match lines also reach the log, and so does, in a run of more than
// one packet, the "Packet file" line before each packet's matches. The
// progress line, the key prompts, the conference names before their
// matches and the closing count (or, when nothing matched, the names that
// contain the query) are shown on the screen only, so a run of one packet
// logs what it always did. Text from the query and from the headers is
// shown as it stands: a '~' in it is a tilde, never a colour switch.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "console/pager.h"
#include "packet/stored_packet.h"
#include "util/typed_text.h"

namespace brental {

// A packet of the run as the searches read it: the model the loader built,
// and the packet's name as its header on the screen gives it.
struct SearchedPacket {
  std::string name;
  std::shared_ptr<const StoredPacket> packet;
};

struct SearchInput {
  // Every packet of the run, in the run's order.
  std::vector<SearchedPacket> packets;
  bool blank_quotes = false;
  // --full-names: the full values are compared, whole and in their inner
  // form (the query is taken as UTF-8), and shown cut to their columns.
  bool full_names = false;
};

// The query (its code page 437 form) is tidied as names are; an empty one
// (blanks, tabs and commas only) returns at once without reading a packet
// or printing anything. A query with a character that code page 437 lacks
// finds nothing, and its heading shows it as typed.
void show_subject_history(Pager& pager, const SearchInput& input, const SearchText& query);
void show_person_history(Pager& pager, const SearchInput& input, const SearchText& query);

}  // namespace brental
