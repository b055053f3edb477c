// Everything a run owns, in one place: the outside world (files, programs,
// console), the settings fixed at start-up, the statistics and the open
// packet. One instance per run; tests make a fresh one per case. Only the
// driver sees it: everything below takes the few things it uses.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "console/console.h"
#include "console/pager.h"
#include "console/printer.h"
#include "dates/date_store.h"
#include "driver/command_line.h"
#include "driver/named_output.h"
#include "listing/list_writer.h"
#include "packet/packet_opener.h"
#include "packet/scratch_dir.h"
#include "reports/history.h"
#include "reports/report_model.h"
#include "stats/statistics.h"
#include "util/calendar_date.h"
#include "util/env.h"

namespace brental {

// The settings of the command line.
struct Settings {
  LongOptions long_options;     // before the packet argument
  std::string packet_argument;  // the first argument, as typed
  bool quick_quit = false;      // /Q: no menu
  bool count_it_mode = false;   // /C: the date store is kept
  CalendarDate cutoff_date;     // /S: day number 0 lets every message through
};

struct Program {
  // Requires: env and console outlive the program.
  Program(Env& program_env, Console& program_console, std::string scratch = kScratchDirName)
      : env(program_env),
        console(program_console),
        printer(console),
        pager(printer),
        scratch_dir(std::move(scratch)),
        opener(env, console, scratch_dir) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  Env& env;
  Console& console;
  Printer printer;
  Pager pager;
  const std::string scratch_dir;
  // Held from before the options until the program ends (see ScratchLock).
  std::unique_ptr<ScratchLock> scratch_lock;
  // When set, also receives the text of a fatal error (the usage too), as
  // plain UTF-8 lines: main sets it when standard output is no terminal.
  std::function<void(const std::string&)> fatal_text_echo;
  // Standard error, for what cannot be shown because standard output
  // failed (plain UTF-8 lines).
  std::function<void(const std::string&)> standard_error;
  // Standard output, for --html - or --json - (the screen is then on
  // standard error).
  std::function<Status(std::string_view)> standard_output;
  Config config;
  Settings settings;
  Statistics statistics;
  PacketOpener opener;
  DateStore date_store;
  ListWriter list_writer;
  // The output files named so far, which no later output may name again.
  std::vector<NamedOutput> outputs;
  // The packets read, for the report page and the JSON document.
  std::vector<PacketSummary> packets_read;
  // Every packet of the run in memory, for the searches.
  std::vector<SearchedPacket> searched_packets;
};

}  // namespace brental
