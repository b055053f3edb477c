#include "packet/control_file.h"

#include "util/text_helpers.h"

namespace brental {
namespace {

constexpr size_t kBbsNameChars = 80;
constexpr size_t kPacketValueChars = 39;

std::string next_line(LineReader& control) {
  std::string line;
  control.read_line(line, kControlLineChars);
  return chomp(line);
}

}  // namespace

int16_t control_number(const std::string& line) {
  return static_cast<int16_t>(parse_leading_int(line));
}

PacketHeaderBlock read_header_block(LineReader& control) {
  PacketHeaderBlock block;
  block.bbs_name = next_line(control);
  block.city = next_line(control);
  block.phone = next_line(control);
  block.sysop = next_line(control);
  block.registration = next_line(control);
  block.date_time = next_line(control);
  block.user = next_line(control);
  for (int passed_over = 0; passed_over < 3; ++passed_over) {  // menu, network, message count
    next_line(control);
  }
  std::string count_line;
  control.read_line(count_line, kControlLineChars);
  block.entry_count = static_cast<int16_t>(control_number(count_line) + 1);

  block.packet_bbs_name = block.bbs_name.substr(0, kBbsNameChars);
  std::string_view tokens[2];
  const int found = split_fields(block.date_time, ", ", tokens, 2);
  if (found > 0) block.packet_date = std::string(tokens[0].substr(0, kPacketValueChars));
  if (found > 1) block.packet_time = std::string(tokens[1].substr(0, kPacketValueChars));
  return block;
}

}  // namespace brental
