// Writing to a file descriptor: every byte, or a clear failure.
#pragma once

#include <string_view>

namespace brental {

// Writes all of data, going on after interrupted and partial writes. False
// when the descriptor refuses more (a closed pipe, a full disk).
bool write_all(int fd, std::string_view data);

}  // namespace brental
