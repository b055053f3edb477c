// CONTROL.DAT, the packet's text file that names the BBS, the packet's time,
// the user and the conferences.
//
// Lines 1-10: BBS name, city and state, phone, sysop, registration and BBS
// id, "date,time", user, menu, network address, message count; line 11: the
// number of conferences minus 1; then a number line and a name line per
// conference; then further lines (welcome, news and goodbye screens). A line
// missing at the end of the file counts as empty.
#pragma once

#include <cstdint>
#include <string>

#include "util/line_reader.h"

namespace brental {

// A line keeps at most this many characters; the rest of it is passed over.
constexpr size_t kControlLineChars = 254;
// The line that the conference list starts on.
constexpr int kConferenceListLine = 12;

// What lines 1 to 11 hold.
struct PacketHeaderBlock {
  // Lines 1, 2, 3, 4, 6 and 7 without their line feeds, as shown.
  std::string bbs_name, city, phone, sysop, date_time, user;
  // Line 5, the registration number and the BBS ID ("0,MYBBS"): the date
  // store knows a BBS's messages by that ID.
  std::string registration;
  // The values the list file uses: the BBS name cut to 80 characters, and
  // the first two tokens of line 6 (separated by commas and blanks), each
  // cut to 39.
  std::string packet_bbs_name, packet_date, packet_time;
  // Line 11 plus 1: the number of conferences. Numbers are 16-bit; a larger
  // value keeps its low 16 bits.
  int entry_count = 1;
};

// Reads lines 1 to 11 and leaves control on line 12, the first of the
// conference list.
PacketHeaderBlock read_header_block(LineReader& control);

// A 16-bit number line: leading white space, an optional sign, digits; no
// digits give 0.
int16_t control_number(const std::string& line);

}  // namespace brental
