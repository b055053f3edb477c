#include "packet/full_names.h"

#include <algorithm>

#include "util/cp437.h"
#include "util/text_helpers.h"
#include "util/utf8_text.h"

namespace brental {
namespace {

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The first occurrence wins, and an empty value counts as present: an empty "To: " line still
// keeps later sources from filling the receiver.
void set_once(RawValue& value, std::string_view bytes, bool utf8) {
  if (value.present) return;
  value.bytes.assign(bytes);
  value.utf8 = utf8;
  value.present = true;
}

// The offset a section heading "[x]" names, or -1 when the line is a
// heading that names none, or -2 when it is no heading.
int64_t heading_offset(std::string_view line) {
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return -2;
  const std::string_view digits = line.substr(1, line.size() - 2);
  // Twelve hexadecimal digits are 48 bits, so the sum below cannot overflow int64_t. "[]" has no
  // digits and is a damaged heading, not an ordinary line.
  if (digits.empty() || digits.size() > 12) return -1;
  int64_t offset = 0;
  for (char c : digits) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return -1;
    }
    // "[80]" gives 8, then 8 * 16 + 0 = 128, the header in block 2.
    offset = offset * 16 + digit;
  }
  // A header starts a block, and block 1 is the packet's own.
  if (offset < static_cast<int64_t>(kHeaderSize) || offset % kHeaderSize != 0) return -1;
  return offset;
}

void append_utf8_form(std::string& out, std::string_view bytes, bool utf8, BidiControls bidi) {
  if (utf8) {
    append_clean_utf8(out, bytes, bidi);
  } else {
    append_cp437_glyphs(out, bytes);  // code page 437 holds no bidirectional control
  }
}

}  // namespace

void append_inner_form(std::string& out, std::string_view bytes, bool utf8) {
  append_utf8_form(out, bytes, utf8, BidiControls::kept);
}

void append_shown_form(std::string& out, std::string_view bytes, bool utf8) {
  append_utf8_form(out, bytes, utf8, BidiControls::replaced);
}

std::string inner_form(std::string_view bytes, bool utf8) {
  std::string out;
  append_inner_form(out, bytes, utf8);
  return out;
}

bool read_kludge_lines(std::string_view text, bool utf8, FullValues& values) {
  // 0xE3 is the QWK line end (pi in code page 437); in UTF-8 it leads
  // U+3000-U+3FFF, so there only CR and LF end a line.
  const std::string_view line_ends = utf8 ? std::string_view("\r\n") : "\xE3\r\n";
  // A key with an empty value carries nothing: the field stands.
  const auto set_value = [utf8](RawValue& value, std::string_view bytes) {
    if (!trim_blanks(bytes).empty()) set_once(value, bytes, utf8);
  };
  bool any = false;
  while (!text.empty()) {
    const size_t end = text.find_first_of(line_ends);
    if (end == std::string_view::npos) return true;  // the line goes on
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (line.empty()) {
      // An empty line follows a kludge line at times; before any, the
      // message's own text has begun.
      if (!any) return false;
      continue;
    }
    if (starts_with(line, "From: ")) {
      set_value(values.from, line.substr(6));
    } else if (starts_with(line, "To: ")) {
      set_value(values.to, line.substr(4));
    } else if (starts_with(line, "Subject: ")) {
      set_value(values.subject, line.substr(9));
    } else if (!starts_with(line, "@MSGID:") && !starts_with(line, "@REPLY:") &&
               !starts_with(line, "@TZ:") && !starts_with(line, "@VIA:")) {
      return false;
    }
    any = true;
  }
  return true;
}

HeadersDat::HeadersDat(std::string_view bytes, bool cut) : cut_(cut) {
  Section section;
  int64_t offset = -1;  // of the section being read; -1: none, -2: a damaged one
  bool cut_section = false;
  // Closes the section being read: files it under its offset or counts it as damaged, then clears
  // the state for the next one. The section may have been moved from, so it must be reset before
  // reuse.
  const auto end_section = [&] {
    if (offset == -2 || cut_section) {
      ++damaged_;
    } else if (offset >= 0) {
      // The first section for an offset counts.
      if (!sections_.emplace(static_cast<uint64_t>(offset), std::move(section)).second) {
        ++damaged_;
      }
    }
    section = Section{};
    offset = -1;
  };
  while (!bytes.empty()) {
    size_t end = bytes.find('\n');
    const bool last = end == std::string_view::npos;
    if (last) end = bytes.size();
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(last ? end : end + 1);
    if (last && cut_) cut_section = true;  // the cut ended this line
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    if (trim_blanks(line).empty()) {
      end_section();
      continue;
    }
    const int64_t heading = heading_offset(trim_blanks(line));
    if (heading != -2) {
      // A heading without the blank line before it starts the next section.
      if (offset != -1) end_section();
      // A bad heading becomes -2 because -1 already means no section; its lines are then skipped,
      // and it is counted once when it ends.
      offset = heading == -1 ? -2 : heading;
      continue;
    }
    if (offset == -1 || offset == -2) continue;  // outside any usable section
    if (line.size() > kMaxLine) {
      // Gives up the whole section, including values already read from it, since end_section files
      // nothing for -2.
      offset = -2;
      continue;
    }
    // The earlier of the two separators splits the line, so "Subject: a=b" keeps "a=b" as its
    // value.
    const size_t separator = line.find_first_of(":=");
    if (separator == std::string_view::npos) continue;
    const std::string_view key = trim_blanks(line.substr(0, separator));
    const std::string_view value = trim_blanks(line.substr(separator + 1));
    if (equal_ignoring_ascii_case(key, "Sender") || equal_ignoring_ascii_case(key, "From")) {
      set_once(section.values.from, value, false);
    } else if (equal_ignoring_ascii_case(key, "To")) {
      set_once(section.values.to, value, false);
    } else if (equal_ignoring_ascii_case(key, "Subject")) {
      set_once(section.values.subject, value, false);
    } else if (equal_ignoring_ascii_case(key, "Utf8")) {
      // Unlike the values, a repeated Utf8 line replaces the earlier one.
      section.utf8 = equal_ignoring_ascii_case(value, "true");
    }
  }
  if (offset != -1) end_section();
  // The encoding is the section's, wherever its Utf8 line stands.
  for (auto& [at, s] : sections_) {
    s.values.from.utf8 = s.values.to.utf8 = s.values.subject.utf8 = s.utf8;
  }
}

const HeadersDat::Section* HeadersDat::take(uint64_t header_offset) {
  const auto it = sections_.find(header_offset);
  if (it == sections_.end() || it->second.taken) return nullptr;
  // The entry stays in the map, so the returned pointer remains valid as long as this object, and
  // a second request for the same offset gets nullptr.
  it->second.taken = true;
  return &it->second;
}

int64_t HeadersDat::unusable_sections() const {
  int64_t unusable = damaged_;
  for (const auto& [at, s] : sections_) unusable += s.taken ? 0 : 1;
  return unusable;
}

FullNameReader::FullNameReader(FullNameInput& input) : input_(input) {
  std::string bytes;
  bool longer = false;
  if (input_.headers_dat(HeadersDat::kMaxSize, bytes, longer)) {
    // The sections hold copies of their values, so the file's bytes can be released when the
    // constructor ends.
    headers_ = std::make_unique<HeadersDat>(bytes, longer);
  }
}

void FullNameReader::pass_over(uint64_t block) {
  // Blocks count from 1, so block 2 starts at byte 128. The lower bound also keeps block - 1 from
  // wrapping at 0.
  if (headers_ && block >= 2) headers_->take((block - 1) * kHeaderSize);
}

void FullNameReader::read(const MessageHeader& header, uint64_t block, FullValues& values) {
  values.from.present = values.to.present = values.subject.present = false;
  // QWKE lines name no encoding of their own: they are UTF-8 when the
  // message's section says so (Utf8 = true), else code page 437, as the
  // header fields are.
  bool kludge_utf8 = false;
  if (headers_ && block >= 2) {
    if (const HeadersDat::Section* section = headers_->take((block - 1) * kHeaderSize)) {
      values = section->values;
      kludge_utf8 = section->utf8;
    }
  }
  // The kludge lines, when a value is still missing: block by block, while
  // the lines read so far are all kludge lines.
  const bool complete = values.from.present && values.to.present && values.subject.present;
  const uint64_t length = block_count_of(header.bytes);
  const uint64_t text_blocks =
      complete || length < 2 ? 0 : std::min<uint64_t>(length - 1, kMaxKludgeBlocks);
  FullValues kludges;
  for (uint64_t read = 1; read <= text_blocks; ++read) {
    const size_t wanted = static_cast<size_t>(read) * kHeaderSize;
    text_.resize(wanted);
    text_.resize(input_.read_messages(block * kHeaderSize, text_.data(), wanted));
    kludges = FullValues{};
    if (!read_kludge_lines(text_, kludge_utf8, kludges) || text_.size() < wanted) break;
  }
  for (auto [value, kludge] :
       {std::pair{&values.from, &kludges.from}, std::pair{&values.to, &kludges.to},
        std::pair{&values.subject, &kludges.subject}}) {
    if (!value->present && kludge->present) *value = std::move(*kludge);
  }
  const auto field = [&](RawValue& value, size_t offset) {
    if (value.present) return;
    copy_field(value.bytes, header.field(offset), MessageHeader::kNameWidth);
    value.utf8 = false;
  };
  field(values.from, MessageHeader::kFrom);
  field(values.to, MessageHeader::kTo);
  field(values.subject, MessageHeader::kSubject);
}

}  // namespace brental
