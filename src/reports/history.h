// Reports 8 and 9: every message of one subject, or from or to one person,
// in the packet read last.
//
// Not built yet: both return at once, and the menu is shown again.
#pragma once

#include <string>

namespace brental {

struct Program;

void show_subject_history(Program& program, std::string query);
void show_person_history(Program& program, std::string query);

}  // namespace brental
