// Reports 8 and 9: every message of one subject, or from or to one person,
// in the packet read last. Each search reads the unpacked packet again with
// files of its own and the same conference walk as the accounting, so it
// never disturbs the packet's state, and it changes no statistic.
//
// The match lines also reach the log; the progress line and the key prompts
// are shown on the screen only. Text from the query and from the headers is
// shown as it stands: a '~' in it is a tilde, never a colour switch.
#pragma once

#include <string>

#include "console/pager.h"
#include "packet/scratch_dir.h"
#include "packet/stored_packet.h"
#include "util/env.h"
#include "util/typed_text.h"

namespace brental {

struct SearchInput {
  Env& env;
  const ScratchFiles& files;  // of the packet read last
  bool blank_quotes;
  // --full-names: the full values are compared, whole and in their inner
  // form (the query is taken as UTF-8), and shown cut to their columns.
  bool full_names = false;
  // The packet as the built-in reader holds it; when set, the search reads
  // it from there.
  std::shared_ptr<const StoredPacket> stored = nullptr;
};

// The query (its code page 437 form) is tidied as names are; an empty one
// (blanks, tabs and commas only) returns at once without opening a file or
// printing anything. A query with a character that code page 437 lacks
// finds nothing, and its heading shows it as typed. Throws FatalError,
// after which the scratch directory is removed, when MESSAGES.DAT or
// CONTROL.DAT is gone.
void show_subject_history(Pager& pager, const SearchInput& input, const SearchText& query);
void show_person_history(Pager& pager, const SearchInput& input, const SearchText& query);

}  // namespace brental
