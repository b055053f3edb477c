#include "packet/index_headers.h"

#include <algorithm>

namespace brental {

bool is_numbered_index_name(std::string_view name) {
  if (name.size() < 5 || name.substr(name.size() - 4) != ".NDX") return false;
  const size_t dot = name.size() - 4;
  // A negative conference number gives a name like "-05.NDX".
  const size_t first = name[0] == '-' ? 1 : 0;
  return first < dot && std::all_of(name.begin() + static_cast<std::ptrdiff_t>(first),
                                    name.begin() + static_cast<std::ptrdiff_t>(dot),
                                    [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace brental
