// CONTROL.DAT: the BBS header block and the conference list.
//
// Lines 1-10: BBS name, city, phone, sysop, registration, "date,time",
// user, menu, network address, message count; line 11: number of
// conferences minus 1; then a number line and a name line per conference,
// then further lines (welcome, news, goodbye screens).
#include <cstdio>

#include "packet/packet_reader.h"
#include "util/text_helpers.h"

namespace brental {
namespace {

constexpr size_t kMaxLineChars = 254;
constexpr size_t kMaxConferenceNameChars = 38;
constexpr size_t kBbsNameChars = 80;
constexpr size_t kPacketValueChars = 39;

// The separator line: 78 horizontal box-drawing lines.
const std::string& header_separator() {
  static const std::string line = std::string(78, '\xC4') + "\r\n";
  return line;
}

}  // namespace

bool PacketReader::read_control_line(std::string& line, size_t max_chars) {
  return control_->read_line(line, max_chars);
}

void PacketReader::show_packet_header() {
  Console& console = printer_.console();
  console.set_colour(15);
  printer_.log_printf("%s", header_separator().c_str());

  // Each shown line: its label in the current attribute, the value and one
  // blank highlighted.
  auto show_line = [&](const char* label, int highlight) {
    read_control_line(line_, kMaxLineChars);
    chomp(line_);
    printer_.log_printf_marked(kCurrentAttribute, highlight, "%-12s : ~%s ~\r\n", label,
                               line_.c_str());
  };

  show_line("BBS name", 12);
  packet_bbs_name_ = line_.substr(0, kBbsNameChars);
  show_line("City & state", 10);
  show_line("Phone number", 10);
  show_line("Sysop", 10);
  read_control_line(line_, kMaxLineChars);  // registration number and BBS id
  show_line("Time & date", 10);
  std::string_view tokens[2];
  const int found = split_fields(line_, ", ", tokens, 2);
  packet_date_ = found > 0 ? std::string(tokens[0].substr(0, kPacketValueChars)) : "";
  packet_time_ = found > 1 ? std::string(tokens[1].substr(0, kPacketValueChars)) : "";
  show_line("User name", 11);
  for (int skipped = 0; skipped < 3; ++skipped) {  // menu, network address, message count
    read_control_line(line_, kMaxLineChars);
  }
  printer_.log_printf("%s", header_separator().c_str());
}

int PacketReader::next_conference() {
  if (!read_control_line(line_, kMaxLineChars)) return -1;
  current_number_ = static_cast<int16_t>(parse_leading_int(line_));
  const bool number_begins_with_zero = !line_.empty() && line_[0] == '0';
  read_control_line(current_name_, kMaxConferenceNameChars);
  // A 0 read from a line that is not the digit 0 is no conference: this is
  // how the extra call after the list ends on the lines that follow it.
  if (current_number_ == 0 && !number_begins_with_zero) return -1;
  chomp(current_name_);

  char index_name[16];
  std::snprintf(index_name, sizeof index_name, "%03d.NDX", current_number_);
  index_.reset();
  skipped_records_ = 0;
  const std::string index_path = scratch_files_.path_of(index_name);
  std::unique_ptr<SequentialFile> file;
  if (!index_path.empty()) file = env_.open_sequential(index_path);
  if (!file) return -1;
  index_ = std::make_unique<IndexReader>(std::move(file));
  return 0;
}

}  // namespace brental
