// Shared libraries opened with dlopen.
#include <dlfcn.h>

#include "util/shared_library.h"

namespace brental {
namespace {

std::string last_error() {
  const char* reason = dlerror();
  return reason != nullptr ? reason : "unknown reason";
}

class PosixSharedLibrary : public SharedLibrary {
 public:
  explicit PosixSharedLibrary(void* handle) : handle_(handle) {}
  // Never closed: what it gave out may be called until the program ends.
  ~PosixSharedLibrary() override = default;

  void* symbol(const char* name, std::string* error) override {
    dlerror();
    void* address = dlsym(handle_, name);
    if (address == nullptr) *error = last_error();
    return address;
  }

 private:
  void* handle_;
};

}  // namespace

std::unique_ptr<SharedLibrary> open_shared_library(const std::string& name, std::string* error) {
  void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    *error = last_error();
    return nullptr;
  }
  return std::make_unique<PosixSharedLibrary>(handle);
}

}  // namespace brental
