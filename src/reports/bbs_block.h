// The BBS header block shown (and logged) for each packet read.
#pragma once

#include <vector>

#include "console/styled_text.h"
#include "packet/control_file.h"

namespace brental {

// An empty line, then between two separators of 78 box-drawing lines, in
// white: the labelled lines of the BBS name, city, phone, sysop, time and
// user, each value and one blank highlighted.
std::vector<StyledLine> bbs_block_lines(const PacketHeaderBlock& block, int attribute);

}  // namespace brental
