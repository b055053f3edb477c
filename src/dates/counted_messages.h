// The messages whose days the date store has counted, so that a packet sent
// again (a resent packet, or the same messages packed another way) adds no
// day twice. A message is known by the BBS ID of its packet (CONTROL.DAT's
// fifth line, after the comma), its conference and its message number; the
// numbers of one conference are kept as ranges, since a packet's numbers
// are mostly consecutive: a year of daily packets is a few hundred ranges.
//
// The file NAME.BR3 beside the store's other two, little-endian, no gaps:
//
// Header, 16 bytes:
//   offset 0,  8 bytes: magic "Brental" and 0x1A
//   offset 8,  2 bytes: version, unsigned 16-bit: 1
//   offset 10, 2 bytes: zero
//   offset 12, 4 bytes: CRC-32 (the polynomial of zip and gzip) of every
//                       byte after the header
// Then one group per BBS ID and conference, back to back to the end of the
// file, ascending by BBS ID (bytes compared unsigned) and then conference:
//   offset 0,     1 byte : n, the length of the BBS ID
//   offset 1,     n bytes: the BBS ID
//   offset 1+n,   4 bytes: the conference number, signed 32-bit
//   offset 5+n,   4 bytes: r, the number of ranges, unsigned 32-bit, 1 or more
//   offset 9+n, 8r bytes: the ranges, each the first and the last message
//                         number (unsigned 32-bit each, first <= last), in
//                         ascending order, each starting at least 2 above
//                         the last of the one before
// An empty file (0 bytes) holds no message. A file with another magic or
// version, a checksum that does not match, or any group that breaks a rule
// above (one that runs past the end, ranges out of order, a group repeated)
// is damaged as a whole: no part of it is trusted. The date store then ends
// the run before it counts anything and leaves every file as it was (with
// /C!, which counts nothing, it only warns).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "packet/message_header.h"

namespace brental {

struct MessageRange {
  uint32_t first = 0;
  uint32_t last = 0;

  friend bool operator==(const MessageRange&, const MessageRange&) = default;
};

// A set of message numbers as ascending ranges that never touch.
class MessageRanges {
 public:
  bool contains(uint32_t number) const;
  // Adds the number; false when it was there already. Constant time for a
  // number just above the highest (the common case: consecutive numbers).
  bool add(uint32_t number);
  const std::vector<MessageRange>& ranges() const { return ranges_; }
  bool empty() const { return ranges_.empty(); }

 private:
  friend bool decode_counted_messages(std::string_view, class CountedMessages&, std::string&);
  std::vector<MessageRange> ranges_;
};

class CountedMessages {
 public:
  // The BBS ID and the conference number of a group.
  using Key = std::pair<std::string, int32_t>;

  // The numbers of one conference of one BBS, made empty when new. The
  // reference stays valid as long as this object.
  MessageRanges& conference(const std::string& bbs_id, int32_t conference_number) {
    return groups_[Key{bbs_id, conference_number}];
  }
  const std::map<Key, MessageRanges>& groups() const { return groups_; }

 private:
  friend bool decode_counted_messages(std::string_view, CountedMessages&, std::string&);
  std::map<Key, MessageRanges> groups_;
};

// The file's bytes (the layout above); groups without a number are left out.
std::string encode_counted_messages(const CountedMessages& messages);
// Reads the file's bytes into messages. False when they are damaged, with
// what is wrong in problem (for a message: "its checksum does not match").
bool decode_counted_messages(std::string_view bytes, CountedMessages& messages,
                             std::string& problem);

// The BBS ID of CONTROL.DAT's fifth line ("0,MYBBS": the text after the
// first comma, blanks around it dropped, upper-cased, at most 255 bytes).
std::string bbs_id_of(std::string_view registration_line);
}  // namespace brental
