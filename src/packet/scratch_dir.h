// The scratch directory TEMPDIR.QWK that each packet is unpacked into, in
// the directory the program was started in. Its path is passed in, so tests
// can place it anywhere without changing the working directory.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "util/env.h"

namespace brental {

constexpr const char* kScratchDirName = "TEMPDIR.QWK";

// Deletes what DOS would delete for "directory/pattern": the normal files
// that match (read-only ones, without write permission, and hidden ones,
// beginning with '.', stay), and symbolic links themselves, never what they
// point to. Failures are ignored.
void delete_matching(Env& env, const std::string& directory, std::string_view pattern);

// Shows "Removing temporary directory...", empties the scratch directory
// and removes it. A path that is no directory (a plain file, a symbolic
// link) is never entered or emptied. Failures are not reported: a
// subdirectory or a file that stays keeps the directory in place.
void remove_scratch_dir(Env& env, Console& console, const std::string& scratch_dir);

// The files of the unpacked packet, found whatever case the archiver gave
// their names. Only regular files count: a link or a device by one of the
// packet's names is treated as missing.
class ScratchFiles {
 public:
  // Reads the scratch directory's listing once.
  void scan(Env& env, const std::string& scratch_dir);
  // The path of the file with this name in any case, or "" when missing.
  std::string path_of(std::string_view name) const;
  // The names found, in upper case.
  std::vector<std::string> upper_names() const;

 private:
  std::string prefix_;  // the directory and a '/'
  std::map<std::string, std::string> by_upper_name_;
};

}  // namespace brental
