/*
 * Turns counts into truncated whole percentages and bar lengths, multiplying in 64 bits before
 * dividing.
 */
#include "reports/report_format.h"

namespace brental {

int32_t scaled(int64_t count, int64_t scale, int64_t largest) {
  return largest == 0 ? 0 : static_cast<int32_t>(count * scale / largest);
}

std::string stars(int32_t n) {
  return n > 0 ? std::string(static_cast<size_t>(n), '*') : std::string();
}

}  // namespace brental
