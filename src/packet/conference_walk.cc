#include "packet/conference_walk.h"

#include "packet/control_file.h"
#include "util/text_helpers.h"

namespace brental {
namespace {

constexpr size_t kConferenceNameChars = 38;

bool holds_a_name(const std::string& line) {
  return line.find_first_not_of(" \t\r\n") != std::string::npos &&
         line.find_first_of("0123456789") == std::string::npos;
}

}  // namespace

ConferenceWalk::ConferenceWalk(LineReader& control, int entry_count, PacketHeaders& headers)
    : control_(control), pairs_left_(entry_count + 1), headers_(headers) {
  first_line_ahead_ = control_.read_line(line_, kControlLineChars);
  if (first_line_ahead_ && holds_a_name(line_)) {
    std::string text = line_;
    unnumbered_ = UnnumberedList{kConferenceListLine, chomp(text)};
    // One line a conference, and no line read beyond the list.
    pairs_left_ = entry_count;
  }
}

bool ConferenceWalk::read_line(std::string& line, size_t max_chars) {
  if (first_line_ahead_) {
    // Read into line_ with the longest limit; cut to this one, as a read
    // with it would have cut, the line feed kept.
    first_line_ahead_ = false;
    line = line_;
    const bool ended = !line.empty() && line.back() == '\n';
    if (ended) line.pop_back();
    if (line.size() > max_chars) line.resize(max_chars);
    if (ended) line += '\n';
    return true;
  }
  return control_.read_line(line, max_chars);
}

bool ConferenceWalk::read_pair() {
  if (unnumbered_) {
    if (!read_line(line_, kConferenceNameChars)) return false;
    conference_.number = next_unnumbered_++;
    conference_.name = chomp(line_);
    return true;
  }
  if (!read_line(line_, kControlLineChars)) return false;
  const int number = control_number(line_);
  const bool number_begins_with_zero = !line_.empty() && line_[0] == '0';
  std::string name;
  read_line(name, kConferenceNameChars);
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
