// A program directory in a temporary directory holding one packet,
// MYBBS.QWK, with its date store beside it: for the in-process tests of the
// store and of the /C option.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/env_posix.h"
#include "support/screen_model.h"
#include "tools/temp_dir.h"

namespace brental::testing {

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

class StoreDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program_dir_ = dir_.path() + "/";
    packet_ = program_dir_ + "MYBBS.QWK";
    write_file(packet_, "packet bytes");
  }

  std::string store_file(const char* extension) const { return program_dir_ + "MYBBS" + extension; }
  // The line after "Opening date data files..." that names the store.
  std::string store_line() const {
    return "Date store: MYBBS.BR1, MYBBS.BR2 and MYBBS.BR3 in " + program_dir_ + "\r\n";
  }

  tools::TempDir dir_;
  std::string program_dir_;
  std::string packet_;
  PosixEnv env_;
  ScreenModel screen_;
};

}  // namespace brental::testing
