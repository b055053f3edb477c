#include "util/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace brental {
namespace {

// A file held in memory that hands out at most chunk bytes per read, so
// lines cross the reader's refills.
class MemoryFile : public SequentialFile {
 public:
  MemoryFile(std::string content, size_t chunk) : content_(std::move(content)), chunk_(chunk) {}
  Status read(char* buffer, size_t n, size_t* count) override {
    *count = std::min({n, chunk_, content_.size() - position_});
    std::memcpy(buffer, content_.data() + position_, *count);
    position_ += *count;
    return Status();
  }

 private:
  std::string content_;
  size_t chunk_;
  size_t position_ = 0;
};

std::string shown(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "[" + line + "]";
  return text;
}

TEST(LineReader, KeepsTheFirstCharactersOfEachWholeLine) {
  const std::string long_line(300, 'x');
  struct Case {
    const char* what;
    std::string content;
    size_t limit;
    std::vector<std::string> lines;  // as read, line feeds included
  } cases[] = {
      {"short lines", "one\ntwo\n", 10, {"one\n", "two\n"}},
      {"CR before LF is dropped", "one\r\ntwo\r\n", 10, {"one\n", "two\n"}},
      {"a CR elsewhere stays", "a\rb\r\r\n", 10, {"a\rb\r\n"}},
      {"last line without a line end", "one\ntwo", 10, {"one\n", "two"}},
      {"empty lines", "\n\r\n\n", 10, {"\n", "\n", "\n"}},
      {"empty file", "", 10, {}},
      // The rest of a long line is dropped; its line feed still ends it.
      {"longer than the limit",
       long_line + "\nnext\n",
       254,
       {std::string(254, 'x') + "\n", "next\n"}},
      {"longer, CR LF", long_line + "\r\nnext\r\n", 254, {std::string(254, 'x') + "\n", "next\n"}},
      {"longer, at the end", long_line, 254, {std::string(254, 'x')}},
      {"exactly the limit",
       std::string(38, 'n') + "\r\n6\r\n",
       38,
       {std::string(38, 'n') + "\n", "6\n"}},
      {"one over the limit",
       std::string(39, 'n') + "\r\n6\r\n",
       38,
       {std::string(38, 'n') + "\n", "6\n"}},
      // A CR just past the limit belongs to the line end.
      {"CR LF right after the limit", "abc\r\nd\n", 3, {"abc\n", "d\n"}},
      {"a line far beyond the buffer",
       std::string(10000, 'y') + "\nz\n",
       254,
       {std::string(254, 'y') + "\n", "z\n"}},
  };
  for (const Case& c : cases) {
    for (size_t chunk : {size_t{1}, size_t{7}, size_t{100000}}) {
      MemoryFile file(c.content, chunk);
      LineReader reader(file, "TEXT");
      std::vector<std::string> lines;
      std::string line;
      while (reader.read_line(line, c.limit)) lines.push_back(line);
      EXPECT_EQ(line, "") << c.what;
      EXPECT_EQ(shown(lines), shown(c.lines)) << c.what << ", read " << chunk << " at a time";
    }
  }
}

}  // namespace
}  // namespace brental
