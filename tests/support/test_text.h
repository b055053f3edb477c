// Small text builders that the tests share.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/env.h"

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
  bool failed() const override { return false; }

 private:
  std::string* sink_;
};

}  // namespace brental::testing
