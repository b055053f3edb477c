// HEADERS.DAT (any case): one section per message, headed "[x]" where x is
// the byte offset of the message's header in MESSAGES.DAT in hexadecimal
// ("[80]" for the first message), then lines "Key: value" or "Key = value"
// (key names in any case), ended by CR LF or LF; a blank line ends the
// section. The keys read: Sender (or From), To, Subject, and Utf8 ("true":
// the section's values are UTF-8; otherwise code page 437). A damaged
// section (an offset that is no header's, a line longer than kMaxLine, a
// second section for one offset) is not used and is counted; the file is
// read as far as kMaxSize.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "packet/full_values.h"

namespace brental {

class HeadersDat {
 public:
  static constexpr size_t kMaxSize = size_t{64} << 20;
  static constexpr size_t kMaxLine = 4096;

  struct Section {
    FullValues values;
    bool utf8 = false;
    bool taken = false;
  };

  // Reads the sections of the file's first bytes; cut: the file is longer
  // (the section that the cut ends is not used).
  HeadersDat(std::string_view bytes, bool cut);

  // The section for the header at this offset of MESSAGES.DAT, or nullptr.
  // Each section is taken once: the sections never taken are for no header
  // that was read.
  const Section* take(uint64_t header_offset);

  // Sections not used: damaged ones, second ones for an offset, and those
  // not taken.
  int64_t unusable_sections() const;
  bool cut() const { return cut_; }

 private:
  std::unordered_map<uint64_t, Section> sections_;
  int64_t damaged_ = 0;
  bool cut_ = false;
};

}  // namespace brental
