// Turning a fuzzer's bytes into the files of an unpacked packet, in memory.
//
// The input is cut at each byte 0x1E: the first piece is CONTROL.DAT, the
// second MESSAGES.DAT, and every later piece a file whose name is its first
// line (at most 12 characters, no '/'), its contents the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/mem_env.h"

namespace brental::fuzzing {

inline constexpr char kFileSeparator = '\x1E';
inline constexpr const char* kScratchDir = "TEMPDIR.QWK";

inline void add_packet_files(testing::MemEnv& env, std::string_view input) {
  size_t piece = 0;
  size_t start = 0;
  while (start <= input.size()) {
    size_t end = input.find(kFileSeparator, start);
    if (end == std::string_view::npos) end = input.size();
    std::string_view contents = input.substr(start, end - start);
    std::string name;
    if (piece == 0) {
      name = "CONTROL.DAT";
    } else if (piece == 1) {
      name = "MESSAGES.DAT";
    } else {
      const size_t line_end = contents.find('\n');
      name = std::string(contents.substr(0, line_end));
      contents.remove_prefix(line_end == std::string_view::npos ? contents.size() : line_end + 1);
    }
    if (!name.empty() && name.size() <= 12 && name.find('/') == std::string::npos) {
      env.add_file(std::string(kScratchDir) + "/" + name, std::string(contents));
    }
    ++piece;
    start = end + 1;
  }
  env.add_directory(kScratchDir);
}

}  // namespace brental::fuzzing
