// Report B: conversations. The writers ranked by messages, with their
// originals, replies, the replies they received and the volume they wrote;
// then the longest threads.
#pragma once

#include <vector>

#include "console/styled_text.h"
#include "stats/conversations.h"

namespace brental {

// The threads the console shows; the report page shows more.
constexpr size_t kThreadsShown = 20;

// The report's lines; the last one has no line end. Pauses as the top
// lists do: 16 rows on the first screen, 24 on each later one.
// full_names: the names are full values, UTF-8 (--full-names).
std::vector<StyledLine> conversation_lines(const ConversationFigures& figures, bool full_names,
                                           int attribute);

// "1.5": bytes as KiB with one decimal, rounded.
std::string kilobytes_text(int64_t bytes);

// "2026-03-01 - 2026-03-09": a thread's first and last day.
std::string thread_days_text(const ThreadFigures& thread);

}  // namespace brental
