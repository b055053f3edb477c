#include "reports/history.h"

namespace brental {

void show_subject_history(Pager&, const SearchInput&, std::string) {}

void show_person_history(Pager&, const SearchInput&, std::string) {}

}  // namespace brental
