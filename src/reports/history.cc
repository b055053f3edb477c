#include "reports/history.h"

namespace brental {

void show_subject_history(Program&, std::string) {}

void show_person_history(Program&, std::string) {}

}  // namespace brental
