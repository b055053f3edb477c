// A real file system seen with an environment and a program location set
// by the test: the variables (HOME, BRENTAL_HOME, XDG_*), the search path
// and where the running executable lies. Nothing of the test's own
// environment leaks in.
#pragma once

#include <map>
#include <string>

#include "platform/env_posix.h"

namespace brental::testing {

class FakePlacesEnv : public PosixEnv {
 public:
  explicit FakePlacesEnv(std::string path = "", std::string executable = "")
      : path_(std::move(path)), executable_(std::move(executable)) {}
  std::map<std::string, std::string> variables;

  std::string search_path() override { return path_; }
  std::string executable_path() override { return executable_; }
  std::string environment_variable(const std::string& name) override {
    const auto it = variables.find(name);
    return it == variables.end() ? "" : it->second;
  }

 private:
  std::string path_;
  std::string executable_;
};

}  // namespace brental::testing
