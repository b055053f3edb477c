#include "packet/conference_walk.h"

#include "packet/control_file.h"
#include "util/text_helpers.h"

namespace brental {
namespace {

constexpr size_t kConferenceNameChars = 38;

}  // namespace

bool ConferenceWalk::read_pair() {
  if (!control_.read_line(line_, kControlLineChars)) return false;
  const int number = control_number(line_);
  const bool number_begins_with_zero = !line_.empty() && line_[0] == '0';
  std::string name;
  control_.read_line(name, kConferenceNameChars);
  if (number == 0 && !number_begins_with_zero) return false;
  conference_.number = number;
  conference_.name = chomp(name);
  return true;
}

bool ConferenceWalk::next() {
  while (pairs_left_ > 0) {
    --pairs_left_;
    if (!read_pair()) continue;
    source_ = headers_.open_conference(conference_.number);
    if (source_) return true;
  }
  source_.reset();
  return false;
}

}  // namespace brental
