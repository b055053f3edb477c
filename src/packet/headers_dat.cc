#include "packet/headers_dat.h"

#include "packet/message_header.h"
#include "util/text_helpers.h"

namespace brental {
namespace {

// What a line is to the sections: no heading, a heading that names no
// header's offset (its section is damaged), or one that names one.
struct Heading {
  enum class Kind { none, damaged, offset };
  Kind kind = Kind::none;
  uint64_t offset = 0;  // Kind::offset only
};

Heading heading_of(std::string_view line) {
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return {};
  const Heading damaged{Heading::Kind::damaged};
  const std::string_view digits = line.substr(1, line.size() - 2);
  if (digits.empty() || digits.size() > 12) return damaged;
  uint64_t offset = 0;
  for (char c : digits) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return damaged;
    }
    offset = offset * 16 + static_cast<uint64_t>(digit);
  }
  // A header starts a block, and block 1 is the packet's own.
  if (offset < kHeaderSize || offset % kHeaderSize != 0) return damaged;
  return Heading{Heading::Kind::offset, offset};
}

}  // namespace

HeadersDat::HeadersDat(std::string_view bytes, bool cut) : cut_(cut) {
  Section section;
  // The heading of the section being read (none before the first).
  Heading heading;
  bool cut_section = false;
  const auto end_section = [&] {
    if (heading.kind == Heading::Kind::damaged || cut_section) {
      ++damaged_;
    } else if (heading.kind == Heading::Kind::offset) {
      // The first section for an offset counts.
      if (!sections_.emplace(heading.offset, std::move(section)).second) ++damaged_;
    }
    section = Section{};
    heading = Heading{};
  };
  while (!bytes.empty()) {
    size_t end = bytes.find('\n');
    const bool last = end == std::string_view::npos;
    if (last) end = bytes.size();
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(last ? end : end + 1);
    if (last && cut_) cut_section = true;  // the cut ended this line
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    if (trim_value(line).empty()) {
      end_section();
      continue;
    }
    const Heading next = heading_of(trim_value(line));
    if (next.kind != Heading::Kind::none) {
      // A heading without the blank line before it starts the next section.
      if (heading.kind != Heading::Kind::none) end_section();
      heading = next;
      continue;
    }
    if (heading.kind != Heading::Kind::offset) continue;  // outside any usable section
    if (line.size() > kMaxLine) {
      heading.kind = Heading::Kind::damaged;
      continue;
    }
    const size_t separator = line.find_first_of(":=");
    if (separator == std::string_view::npos) continue;
    const std::string_view key = trim_value(line.substr(0, separator));
    const std::string_view value = trim_value(line.substr(separator + 1));
    if (equal_ignoring_ascii_case(key, "Sender") || equal_ignoring_ascii_case(key, "From")) {
      section.values.from.set_once(value, false);
    } else if (equal_ignoring_ascii_case(key, "To")) {
      section.values.to.set_once(value, false);
    } else if (equal_ignoring_ascii_case(key, "Subject")) {
      section.values.subject.set_once(value, false);
    } else if (equal_ignoring_ascii_case(key, "Utf8")) {
      section.utf8 = equal_ignoring_ascii_case(value, "true");
    }
  }
  if (heading.kind != Heading::Kind::none) end_section();
  // The encoding is the section's, wherever its Utf8 line stands.
  for (auto& [at, s] : sections_) {
    s.values.from.utf8 = s.values.to.utf8 = s.values.subject.utf8 = s.utf8;
  }
}

const HeadersDat::Section* HeadersDat::take(uint64_t header_offset) {
  const auto it = sections_.find(header_offset);
  if (it == sections_.end() || it->second.taken) return nullptr;
  it->second.taken = true;
  return &it->second;
}

int64_t HeadersDat::unusable_sections() const {
  int64_t unusable = damaged_;
  for (const auto& [at, s] : sections_) unusable += s.taken ? 0 : 1;
  return unusable;
}

}  // namespace brental
