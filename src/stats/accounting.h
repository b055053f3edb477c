// The per-message accounting: every header of a conference read, filtered
// by the /S cut-off, and added to the statistics.
#pragma once

#include <cstdint>

#include "platform/env.h"

namespace brental {

struct Program;

// Counts every message of the conference the packet reader stands on,
// showing the progress line with its running counter. Throws FatalError when
// a name table passes its limit or memory runs out.
int count_conference(Program& program);

// The weekday (0 = Sunday) of a header date with a two-digit year: 80 and
// below are 2000 and later, the rest 1900s. A date that is no valid day from
// 1980 to 2099 counts on the weekday of today.
int weekday_of(int16_t yy, int16_t month, int16_t day, const LocalTime& today);

}  // namespace brental
