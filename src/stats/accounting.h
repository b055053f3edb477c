// The per-message accounting: every header of a conference read, filtered
// by the /S cut-off, and added to the statistics.
#pragma once

#include <cstdint>
#include <string>

#include "util/env.h"

namespace brental {

struct Program;
struct MessageHeader;
struct Statistics;

// Counts every message of the conference the packet reader stands on,
// showing the progress line with its running counter. Throws FatalError when
// a name table passes its limit or memory runs out.
int count_conference(Program& program);

// Tallies the message's sender, subject and receiver, each cut to 25
// characters and tidied (a subject loses one "Re:" first). work is a buffer
// the caller keeps, so that tallying allocates nothing once it has grown.
void tally_names(Statistics& statistics, const MessageHeader& header, bool blank_quotes,
                 std::string& work);

// The weekday (0 = Sunday) of a header date with a two-digit year: 80 and
// below are 2000 and later, the rest 1900s. A date that is no valid day from
// 1980 to 2099 counts on the weekday of today.
int weekday_of(int16_t yy, int16_t month, int16_t day, const LocalTime& today);

}  // namespace brental
