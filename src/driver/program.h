// Everything a run owns, in one place: the outside world (files, programs,
// console), the settings fixed at start-up, the statistics and the open
// packet. One instance per run; tests make a fresh one per case.
#pragma once

#include <string>

#include "config/config.h"
#include "console/console.h"
#include "console/printer.h"
#include "dates/calendar_date.h"
#include "dates/date_store.h"
#include "listing/list_writer.h"
#include "packet/message_header.h"
#include "packet/packet_reader.h"
#include "stats/statistics.h"
#include "util/env.h"

namespace brental {

// The settings of the command line.
struct Settings {
  std::string packet_argument;  // the first argument, as typed
  bool quick_quit = false;      // /Q: no menu
  bool count_it_mode = false;   // /C: the date store is kept
  CalendarDate cutoff_date;     // /S: day number 0 lets every message through
};

struct Program {
  // Requires: env and console outlive the program.
  Program(Env& program_env, Console& program_console)
      : env(program_env),
        console(program_console),
        printer(console),
        reader(env, printer, config) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  Env& env;
  Console& console;
  Printer printer;
  Config config;
  Settings settings;
  Statistics statistics;
  PacketReader reader;
  DateStore date_store;
  ListWriter list_writer;
  MessageHeader header_buffer{};
};

}  // namespace brental
