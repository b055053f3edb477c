// The full sender, receiver and subject of the messages (option
// --full-names), which current BBS software carries beside the 25-byte
// header fields in one of two forms.
//
// HEADERS.DAT (any case): one section per message, headed "[x]" where x is
// the byte offset of the message's header in MESSAGES.DAT in hexadecimal
// ("[80]" for the first message), then lines "Key: value" or "Key = value"
// (key names in any case), ended by CR LF or LF; a blank line ends the
// section. The keys read: Sender (or From), To, Subject, and Utf8 ("true":
// the section's values are UTF-8; otherwise code page 437). A damaged
// section (an offset that is no header's, a line longer than kMaxLine, a
// second section for one offset) is not used and is counted; the file is
// read as far as kMaxSize.
//
// QWKE lines: "From: ", "To: " and "Subject: " lines at the top of a
// message's text, each ended by CR or LF, or by 0xE3 in code page 437 text,
// mixed with "@MSGID:", "@REPLY:", "@TZ:" and "@VIA:" lines and empty lines,
// in any order. They are UTF-8 when the message's section says Utf8 = true,
// else code page 437. They are read from the first text blocks (at most
// kMaxKludgeBlocks) while every line is one of these; a key with an empty
// value gives none.
//
// Each value comes from the message's section, else from its QWKE lines,
// else from its header field. Values stay raw bytes with their encoding
// until they have been tidied as a field is; inner_form then makes them
// clean UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "packet/message_header.h"

namespace brental {

// One value as the packet holds it.
struct RawValue {
  std::string bytes;
  bool utf8 = false;  // otherwise code page 437
  bool present = false;
};

struct FullValues {
  RawValue from, to, subject;
};

// Appends bytes in the program's inner form of full names: clean UTF-8
// (util/utf8_text.h), from UTF-8 or from code page 437, bidirectional
// controls kept.
void append_inner_form(std::string& out, std::string_view bytes, bool utf8);
std::string inner_form(std::string_view bytes, bool utf8);
// The same with the bidirectional controls replaced, for a file that is
// shown as it stands (the list file).
void append_shown_form(std::string& out, std::string_view bytes, bool utf8);

// The values of the QWKE lines at the top of text (the first text blocks of
// one message), each one that is not set yet and not empty; utf8 is their
// encoding (in UTF-8, 0xE3 ends no line). True
// when the text ended while every line so far was a kludge line, so that
// the next text block may hold more.
bool read_kludge_lines(std::string_view text, bool utf8, FullValues& values);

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

// What the full values are read from: the unpacked packet's files, or a
// packet read without unpacking it.
class FullNameInput {
 public:
  virtual ~FullNameInput() = default;
  // The first max_bytes bytes of HEADERS.DAT into bytes, and whether the
  // file is longer; false when the packet has none.
  virtual bool headers_dat(size_t max_bytes, std::string& bytes, bool& longer) = 0;
  // Up to n bytes of MESSAGES.DAT at offset; how many were read.
  virtual size_t read_messages(uint64_t offset, char* out, size_t n) = 0;
};

// The full values of each message of one reading of a packet.
class FullNameReader {
 public:
  static constexpr int kMaxKludgeBlocks = 4;

  // Reads HEADERS.DAT at once. Requires: input outlives the reader.
  explicit FullNameReader(FullNameInput& input);

  // The values of the message whose header is at this block (counted from
  // 1); each one the packet carries no full value for is its header field.
  void read(const MessageHeader& header, uint64_t block, FullValues& values);
  // A message that is read but not counted (before the /S date): its
  // section counts as used.
  void pass_over(uint64_t block);

  // HEADERS.DAT's unusable sections so far (those not taken count once
  // every header has been read), and whether it was longer than read.
  int64_t unusable_sections() const { return headers_ ? headers_->unusable_sections() : 0; }
  bool headers_dat_cut() const { return headers_ && headers_->cut(); }

 private:
  FullNameInput& input_;
  std::unique_ptr<HeadersDat> headers_;
  std::string text_;
};

}  // namespace brental
