// Reports 8 and 9: every message of one subject, or from or to one person,
// in the packet read last. Each search reads the unpacked packet again with
// files of its own.
//
// Not built yet: both return at once, and the menu is shown again.
#pragma once

#include <string>

#include "console/pager.h"
#include "packet/scratch_dir.h"
#include "util/env.h"

namespace brental {

struct SearchInput {
  Env& env;
  const ScratchFiles& files;  // of the packet read last
  bool blank_quotes;
};

void show_subject_history(Pager& pager, const SearchInput& input, std::string query);
void show_person_history(Pager& pager, const SearchInput& input, std::string query);

}  // namespace brental
