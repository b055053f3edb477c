#include "reports/report_format.h"

#include <iterator>

namespace brental {

int32_t scaled(int64_t count, int64_t scale, int64_t largest) {
  return largest == 0 ? 0 : static_cast<int32_t>(count * scale / largest);
}

std::string stars(int32_t n) {
  return n > 0 ? std::string(static_cast<size_t>(n), '*') : std::string();
}

int hour_bar_colour(int32_t percent) {
  for (const HourBarStep& step : kHourBarSteps) {
    if (percent > step.above) return step.colour;
  }
  return std::end(kHourBarSteps)[-1].colour;
}

}  // namespace brental
