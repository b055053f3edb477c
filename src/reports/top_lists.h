// Reports 4, 5 and 6: the senders, subjects and receivers ranked by count.
// One procedure serves all three; only the table and two texts differ.
#pragma once

#include "console/printer.h"
#include "stats/statistics.h"

namespace brental {

// Each sorts its table in place, and the table stays sorted.
// Requires: statistics.message_total > 0 and the table is not empty.
void show_top_senders(Printer& printer, Statistics& statistics);
void show_top_subjects(Printer& printer, Statistics& statistics);
void show_top_receivers(Printer& printer, Statistics& statistics);

}  // namespace brental
