#include "packet/libarchive_api.h"

#include <memory>
#include <string>

#include "packet/archive_error.h"
#include "util/shared_library.h"

namespace brental {
namespace {

// The library the program was built against, by its SONAME (the build
// reads it from the library); libarchive 3 has had the same one throughout.
#ifndef BRENTAL_LIBARCHIVE_SONAME
#define BRENTAL_LIBARCHIVE_SONAME "libarchive.so.13"
#endif

struct Loaded {
  std::unique_ptr<SharedLibrary> library;
  Libarchive functions;
  std::string failure;  // empty when every function was found
};

Loaded load() {
  Loaded loaded;
  std::string error;
  loaded.library = open_shared_library(BRENTAL_LIBARCHIVE_SONAME, &error);
  if (loaded.library == nullptr) {
    loaded.failure = error;
    return loaded;
  }
#define BRENTAL_LIBARCHIVE_LOOK_UP(name)                                          \
  loaded.functions.name =                                                         \
      reinterpret_cast<decltype(&::name)>(loaded.library->symbol(#name, &error)); \
  if (loaded.functions.name == nullptr) {                                         \
    loaded.failure = error;                                                       \
    return loaded;                                                                \
  }
  BRENTAL_LIBARCHIVE_FUNCTIONS(BRENTAL_LIBARCHIVE_LOOK_UP)
#undef BRENTAL_LIBARCHIVE_LOOK_UP
  return loaded;
}

}  // namespace

const Libarchive& libarchive() {
  static const Loaded loaded = load();
  if (!loaded.failure.empty()) {
    throw ArchiveError("libarchive, which reads this kind of archive, could not be loaded (" +
                       loaded.failure +
                       "). Install it (Debian: apt-get install libarchive13) and run again");
  }
  return loaded.functions;
}

}  // namespace brental
