// What an archive held, told when it holds no QWK packet (no MESSAGES.DAT
// or no CONTROL.DAT): its first few top-level names in name order, as the
// unpacked directory shows them, or as the built-in reader finds them.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "util/env.h"

namespace brental {

class ArchiveListing {
 public:
  // How many of the names are shown.
  static constexpr size_t kNamesShown = 5;
  // Names kept at most; an archive of more is told as having more.
  static constexpr size_t kNamesKept = 100000;

  // A top-level name and what it is (a directory, a link, a file); a name
  // given twice keeps its first kind.
  void add(std::string_view name, FileType type);
  // An entry as an archive names it: a path with a '/' adds its first
  // component as a directory; a name "." or ".." or an empty one adds
  // nothing.
  void add_entry(std::string_view path, FileType type);

  // "The archive holds no QWK packet: it held A, B/, C (a link) and 3
  // more.\r\n", or "... it held no files.\r\n".
  std::string text() const;

 private:
  std::map<std::string, FileType, std::less<>> names_;
  size_t dropped_ = 0;  // beyond kNamesKept
};

}  // namespace brental
