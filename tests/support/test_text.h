// Small text builders that the tests share.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "util/env.h"

namespace brental::testing {

// printf into a std::string, for building expected lines.
__attribute__((format(printf, 1, 2))) inline std::string printf_string(const char* format, ...) {
  va_list values;
  va_start(values, format);
  va_list again;
  va_copy(again, values);
  std::string text(static_cast<size_t>(std::vsnprintf(nullptr, 0, format, values)), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  va_end(values);
  return text;
}

inline std::string repeated(const std::string& piece, int64_t n) {
  std::string text;
  for (int64_t i = 0; i < n; ++i) text += piece;
  return text;
}

// A bar of n stars, as the graphs draw it (none for n below 1).
inline std::string stars(int64_t n) {
  return std::string(static_cast<size_t>(std::max<int64_t>(0, n)), '*');
}

// text with blanks up to width.
inline std::string padded(const std::string& text, size_t width) {
  std::string result = text;
  if (result.size() < width) result.resize(width, ' ');
  return result;
}

// How often what occurs in text (overlapping occurrences too).
inline int count_of(const std::string& text, const std::string& what) {
  int count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// The total that the six-hour graph shows ("Total: N messages"), or -1.
inline int shown_total(const std::string& out) {
  const std::string label = "\nTotal: ";
  const size_t at = out.find(label);
  if (at == std::string::npos) return -1;
  return std::atoi(out.c_str() + at + label.size());
}

// The few code page 437 bytes that the tests' texts hold, and their UTF-8
// forms; an expected text is written in UTF-8 and turned into bytes, or the
// other way round.
struct Cp437Letter {
  char byte;
  std::string_view utf8;
};
inline constexpr Cp437Letter kCp437Letters[] = {
    {'\x1B', "\u2190"}, {'\x81', "\u00FC"}, {'\x82', "\u00E9"}, {'\x8F', "\u00C1"},
    {'\x94', "\u00F6"}, {'\x9A', "\u00DC"}, {'\xA0', "\u00E1"}, {'\xA2', "\u00F3"},
    {'\xA3', "\u00FA"}, {'\xB3', "\u2502"}, {'\xC4', "\u2500"},
};

inline std::string utf8_of_cp437(std::string_view cp437) {
  std::string out;
  for (char c : cp437) {
    bool found = false;
    for (const Cp437Letter& letter : kCp437Letters) {
      if (letter.byte == c) {
        out += letter.utf8;
        found = true;
        break;
      }
    }
    if (!found) out += c;
  }
  return out;
}

inline std::string cp437_of_utf8(std::string_view utf8) {
  std::string out;
  while (!utf8.empty()) {
    bool found = false;
    for (const Cp437Letter& letter : kCp437Letters) {
      if (utf8.substr(0, letter.utf8.size()) == letter.utf8) {
        out += letter.byte;
        utf8.remove_prefix(letter.utf8.size());
        found = true;
        break;
      }
    }
    if (!found) {
      out += utf8.front();
      utf8.remove_prefix(1);
    }
  }
  return out;
}

// The lines, each followed by '\n'.
inline std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A log or list file kept in memory.
class StringFile : public WritableFile {
 public:
  explicit StringFile(std::string* sink) : sink_(sink) {}
  void append(std::string_view data) override { sink_->append(data); }
  void flush() override {}
  Status status() const override { return Status(); }

 private:
  std::string* sink_;
};

// A log or list file on a device that holds capacity bytes: what goes
// beyond is lost and the file fails with ENOSPC from then on. A buffered
// one, like the real files, learns of it only when it flushes.
class FullDeviceFile : public WritableFile {
 public:
  FullDeviceFile(std::string* sink, size_t capacity, bool buffered = false)
      : sink_(sink), capacity_(capacity), buffered_(buffered) {}
  void append(std::string_view data) override {
    pending_.append(data);
    if (!buffered_) flush();
  }
  void flush() override {
    if (!failed_) {
      const size_t room = capacity_ > sink_->size() ? capacity_ - sink_->size() : 0;
      sink_->append(pending_, 0, std::min(room, pending_.size()));
      failed_ = pending_.size() > room;
    }
    pending_.clear();
  }
  Status status() const override { return failed_ ? Status::failed(ENOSPC) : Status(); }

 private:
  std::string* sink_;
  size_t capacity_;
  bool buffered_;
  std::string pending_;
  bool failed_ = false;
};

}  // namespace brental::testing
