#include "reports/bbs_block.h"

#include "util/text_helpers.h"

namespace brental {

std::vector<StyledLine> bbs_block_lines(const PacketHeaderBlock& block, int attribute) {
  const std::string separator = std::string(78, '\xC4') + "\r\n";
  LineBuilder lines(attribute);
  lines.end_line();
  lines.colour(15).text(separator);
  struct Shown {
    const char* label;
    const std::string& value;
    int highlight;
  } shown[] = {
      {"BBS name", block.bbs_name, 12},     {"City & state", block.city, 10},
      {"Phone number", block.phone, 10},    {"Sysop", block.sysop, 10},
      {"Time & date", block.date_time, 10}, {"User name", block.user, 11},
  };
  for (const Shown& line : shown) {
    lines.marked(kCurrentAttribute, line.highlight,
                 string_printf("%-12s : ~%s ~\r\n", line.label, line.value.c_str()));
  }
  lines.text(separator);
  return lines.take();
}

}  // namespace brental
