#include "packet/header_source.h"

#include <atomic>

namespace brental {

uint64_t new_field_numbering() {
  // A pool may be made on any thread: two must never share a numbering.
  static std::atomic<uint64_t> last{0};
  return ++last;
}

}  // namespace brental
