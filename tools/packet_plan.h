// The shape of a packet to build: the control file's lines, the conferences
// and their messages, and the switches that make deliberately damaged
// fixtures.
#ifndef BRENTAL_TOOLS_PACKET_PLAN_H_
#define BRENTAL_TOOLS_PACKET_PLAN_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brental::tools {

struct MessagePlan {
  char status = ' ';              // header byte 0; '*' = private, 'V' = a vote (no index record)
  std::string number;             // header bytes 1..7, left-aligned, blank padded, e.g. "1"
  std::string reference;          // bytes 108..115: the number this message answers; blank: none
  std::string date;               // bytes 8..15 "MM-DD-YY"
  std::string time;               // bytes 16..20 "HH:MM"
  std::string to, from, subject;  // 21..45, 46..70, 71..95, blank padded to 25 (longer input cut)
  // 128-byte text blocks written after the header (header bytes 116..121 = blocks incl. header,
  // left-aligned blank padded decimal). A negative count is taken as 0.
  int text_blocks = 1;
  std::optional<std::string> raw_header;  // when set (must be 128 bytes), written instead
  // Full values beside the header: a section of HEADERS.DAT, or QWKE lines
  // ("From: ", "To: ", "Subject: ", each ended by 0xE3, or by LF when utf8)
  // at the top of the text, whose blocks then grow as needed. An empty value
  // is not written.
  enum class FullForm { none, headers_dat, kludge_lines };
  FullForm full_form = FullForm::none;
  std::string full_from, full_to, full_subject;
  bool utf8 = false;  // the section says "Utf8 = true"
};

struct ConferencePlan {
  int number = 0;
  std::string name;                      // CONTROL.DAT name line
  std::vector<MessagePlan> messages;     // appended to MESSAGES.DAT; each gets an index record here
  bool write_index = true;               // false: no NDX file for this conference
  std::optional<std::string> raw_index;  // when set, the NDX file's exact bytes
  // File name override; default: number as %03d + ".NDX". Two conferences with the same
  // file name: the later one's file replaces the earlier one's.
  std::string index_name;
};

struct PacketPlan {
  std::string bbs_name = "Brental Sample BBS", city = "Budapest, Hungary", phone = "+36-1-555-0199",
              sysop = "Sam Sysop", registration = "0,SAMPLE", date_time = "12-22-26,16:04:05",
              user = "PAT READER", menu = "SAMPLE", network = "0", message_count_line = "0";
  std::vector<ConferencePlan> conferences;
  std::optional<std::string> conference_count_line;  // line 11; default: conferences.size()-1
  std::vector<std::string> trailing_lines = {"HELLO", "NEWS", "GOODBYE"};  // after the list
  std::optional<std::string> raw_control;  // when set, CONTROL.DAT's exact bytes
  std::string messages_name = "MESSAGES.DAT", control_name = "CONTROL.DAT";  // case variants
  bool write_messages = true, write_control = true;
  // HEADERS.DAT, written when a message has a section there: its name, the
  // sender's key ("Sender" or "From"), and the line end ("\r\n" or "\n").
  std::string headers_name = "HEADERS.DAT", sender_key = "Sender", headers_line_end = "\r\n";
};

// Block numbers are stored as MBF singles; beyond 2^24 they stop being exact, so the writers
// refuse packets whose headers would lie past this block.
inline constexpr uint64_t kMaxExactBlock = uint64_t{1} << 24;

}  // namespace brental::tools

#endif  // BRENTAL_TOOLS_PACKET_PLAN_H_
