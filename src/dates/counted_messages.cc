#include "dates/counted_messages.h"

#include <algorithm>
#include <array>

#include "util/text_helpers.h"

namespace brental {
namespace {

constexpr std::string_view kMagic("Brental\x1A", 8);
constexpr uint16_t kVersion = 1;
constexpr size_t kFileHeaderSize = 16;
constexpr size_t kMaxBbsIdBytes = 255;

std::array<uint32_t, 256> crc_table() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

uint32_t crc32_of(std::string_view bytes) {
  static const std::array<uint32_t, 256> table = crc_table();
  uint32_t crc = 0xFFFFFFFFu;
  for (char c : bytes) crc = table[(crc ^ static_cast<uint8_t>(c)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

void put_le(std::string& out, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A bounded little-endian reader: a read past the end fails, and so do all
// after it.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool read(uint32_t& value, int width) {
    if (bytes_.size() - at_ < static_cast<size_t>(width)) return fail();
    value = 0;
    for (int i = 0; i < width; ++i) {
      value |= uint32_t{static_cast<uint8_t>(bytes_[at_ + i])} << (8 * i);
    }
    at_ += width;
    return true;
  }
  bool read_text(std::string& text, size_t length) {
    if (bytes_.size() - at_ < length) return fail();
    text.assign(bytes_.substr(at_, length));
    at_ += length;
    return true;
  }
  bool at_end() const { return at_ == bytes_.size(); }
  size_t offset() const { return at_; }

 private:
  bool fail() {
    at_ = bytes_.size();
    return false;
  }
  std::string_view bytes_;
  size_t at_ = 0;
};

}  // namespace

// The first range that starts above the number; the one before may hold it.
template <typename Ranges>
auto first_above(Ranges& ranges, uint32_t number) {
  return std::upper_bound(ranges.begin(), ranges.end(), number,
                          [](uint32_t n, const MessageRange& range) { return n < range.first; });
}

bool MessageRanges::contains(uint32_t number) const {
  const auto above = first_above(ranges_, number);
  return above != ranges_.begin() && std::prev(above)->last >= number;
}

bool MessageRanges::add(uint32_t number) {
  if (!ranges_.empty() && ranges_.back().last < number) {
    if (ranges_.back().last + 1 == number) {
      ranges_.back().last = number;
    } else {
      ranges_.push_back(MessageRange{number, number});
    }
    return true;
  }
  const auto above = first_above(ranges_, number);
  if (above != ranges_.begin() && std::prev(above)->last >= number) return false;
  const bool joins_below = above != ranges_.begin() && std::prev(above)->last + 1 == number;
  const bool joins_above = above != ranges_.end() && above->first == number + 1;
  if (joins_below && joins_above) {
    std::prev(above)->last = above->last;
    ranges_.erase(above);
  } else if (joins_below) {
    std::prev(above)->last = number;
  } else if (joins_above) {
    above->first = number;
  } else {
    ranges_.insert(above, MessageRange{number, number});
  }
  return true;
}

std::string encode_counted_messages(const CountedMessages& messages) {
  std::string body;
  for (const auto& [key, ranges] : messages.groups()) {
    if (ranges.empty()) continue;
    const std::string& bbs_id = key.first;
    body.push_back(static_cast<char>(bbs_id.size()));
    body += bbs_id;
    put_le(body, static_cast<uint32_t>(key.second), 4);
    put_le(body, static_cast<uint32_t>(ranges.ranges().size()), 4);
    for (const MessageRange& range : ranges.ranges()) {
      put_le(body, range.first, 4);
      put_le(body, range.last, 4);
    }
  }
  std::string file(kMagic);
  put_le(file, kVersion, 2);
  put_le(file, 0, 2);
  put_le(file, crc32_of(body), 4);
  return file + body;
}

bool decode_counted_messages(std::string_view bytes, CountedMessages& messages,
                             std::string& problem) {
  messages.groups_.clear();
  if (bytes.empty()) return true;
  if (bytes.size() < kFileHeaderSize || bytes.substr(0, kMagic.size()) != kMagic) {
    problem = "it is no file of counted messages of Brental";
    return false;
  }
  Reader header(bytes.substr(kMagic.size(), kFileHeaderSize - kMagic.size()));
  uint32_t version = 0, zero = 0, crc = 0;
  header.read(version, 2);
  header.read(zero, 2);
  header.read(crc, 4);
  if (version != kVersion || zero != 0) {
    problem = string_printf("it is of version %u, which this Brental does not read", version);
    return false;
  }
  const std::string_view body = bytes.substr(kFileHeaderSize);
  if (crc32_of(body) != crc) {
    problem = "its checksum does not match";
    return false;
  }
  Reader reader(body);
  const CountedMessages::Key* previous = nullptr;
  while (!reader.at_end()) {
    const size_t group_at = kFileHeaderSize + reader.offset();
    uint32_t id_length = 0, conference = 0, count = 0;
    std::string bbs_id;
    bool whole = reader.read(id_length, 1) && reader.read_text(bbs_id, id_length) &&
                 reader.read(conference, 4) && reader.read(count, 4) && count > 0;
    CountedMessages::Key key{bbs_id, static_cast<int32_t>(conference)};
    whole = whole && (previous == nullptr || *previous < key);
    std::vector<MessageRange> ranges;
    for (uint32_t i = 0; whole && i < count; ++i) {
      MessageRange range;
      whole = reader.read(range.first, 4) && reader.read(range.last, 4) &&
              range.first <= range.last &&
              (ranges.empty() ||
               (ranges.back().last < UINT32_MAX - 1 && range.first >= ranges.back().last + 2));
      if (whole) ranges.push_back(range);
    }
    if (!whole) {
      problem = string_printf("the group at byte %zu is damaged", group_at);
      messages.groups_.clear();
      return false;
    }
    const auto placed = messages.groups_.emplace(std::move(key), MessageRanges{});
    placed.first->second.ranges_ = std::move(ranges);
    previous = &placed.first->first;
  }
  return true;
}

std::string bbs_id_of(std::string_view registration_line) {
  const size_t comma = registration_line.find(',');
  std::string_view id =
      comma == std::string_view::npos ? registration_line : registration_line.substr(comma + 1);
  while (!id.empty() && (id.front() == ' ' || id.front() == '\t')) id.remove_prefix(1);
  while (!id.empty() && (id.back() == ' ' || id.back() == '\t')) id.remove_suffix(1);
  std::string folded(id.substr(0, kMaxBbsIdBytes));
  for (char& c : folded) c = fold_ascii_upper(c);
  return folded;
}

}  // namespace brental
