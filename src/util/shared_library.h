// A shared library opened while the program runs, for one that only some
// runs need: every other run is spared its loading at the start.
#pragma once

#include <memory>
#include <string>

namespace brental {

class SharedLibrary {
 public:
  virtual ~SharedLibrary() = default;
  // The address of the named function; nullptr, with the reason in
  // *error, when the library has none.
  virtual void* symbol(const char* name, std::string* error) = 0;
};

// Opens the library by its file name (its SONAME, so that the version the
// program was built against is the one found); nullptr, with the reason in
// *error, when it cannot be opened.
std::unique_ptr<SharedLibrary> open_shared_library(const std::string& name, std::string* error);

}  // namespace brental
