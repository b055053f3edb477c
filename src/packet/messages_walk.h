// The walk of MESSAGES.DAT, which finds the headers of a packet that
// carries no numbered index files (the index files are optional on many
// systems); the header picker (header_picker.h) walks by these rules.
//
// From block 2 on, each message is a header block followed by its text
// blocks; the header gives the message's length in blocks and its
// conference number (message_header.h). A block that
// is no plausible header (status byte outside the printable range, a block
// count that is no number from 1 up, a date or time field without its
// separators) is stepped over one block at a time, so the walk always
// advances and costs one pass over the file. A header with status 'V' is a
// vote or poll record, which no index file lists: it is stepped over by its
// block count and is no message.
#pragma once

#include <cstdint>

#include "packet/message_header.h"

namespace brental {

// The length in blocks of the message whose header the block is (0 when
// it is no plausible header).
uint64_t plausible_header_blocks(const char* block);

// What the walk makes of the block it stands on, for every reader that
// walks: how far on it looks next, and whether the block is a message's
// header.
struct WalkStep {
  uint64_t blocks = 1;     // to the next block the walk looks at
  bool plausible = false;  // a plausible header; otherwise stepped over
  bool message = false;    // a message's header, not a vote or poll record
};
WalkStep walk_step(const char* block);

}  // namespace brental
