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

// The hour bars' colours, on the console and on the page, by the bar's
// length in per cent of the busiest hour, the highest step first: a bar
// takes the first step it is above (80% itself is light green, not yellow).
struct HourBarStep {
  int32_t above;
  int colour;  // the console's colour number; the page's class is "c" and it
};
inline constexpr HourBarStep kHourBarSteps[] = {{80, 14}, {50, 10}, {25, 2}, {10, 9}, {-1, 1}};

int hour_bar_colour(int32_t percent);

}  // namespace brental
