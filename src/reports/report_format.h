// The arithmetic and the pieces that the report screens share.
#pragma once

#include <cstdint>
#include <string>

namespace brental {

// count * scale / largest, truncated, without overflow; 0 when largest is 0
// (a table that holds no count has no bar to draw).
int32_t scaled(int64_t count, int64_t scale, int64_t largest);

// A bar of n '*' (none for n <= 0).
std::string stars(int32_t n);

}  // namespace brental
