#include "driver/driver.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "config/config.h"
#include "dates/counted_messages.h"
#include "driver/command_line.h"
#include "driver/menu.h"
#include "driver/options.h"
#include "driver/output_names.h"
#include "driver/program.h"
#include "driver/report_files.h"
#include "driver/streamed_counting.h"
#include "reports/bbs_block.h"
#include "reports/progress_display.h"
#include "stats/accounting.h"
#include "util/cp437.h"
#include "util/fatal_error.h"
#include "util/file_search.h"
#include "util/text_helpers.h"
#include "util/version.h"

namespace brental {
namespace {

// The exit status of a run that went on after an archiver failed.
constexpr int kDamagedPacketStatus = 2;

// The banner box is 37 columns wide: 35 between the bars.
constexpr size_t kBannerInnerWidth = 35;

std::string banner_line(const std::string& marked_text) {
  const size_t marks = static_cast<size_t>(std::count(marked_text.begin(), marked_text.end(), '~'));
  const size_t columns = marked_text.size() - marks;
  return "\xB3" + marked_text + std::string(kBannerInnerWidth - columns, ' ') + "\xB3\r\n";
}

void show_banner(Program& program) {
  const std::string border(kBannerInnerWidth, '\xC4');
  const std::string banner =
      "\xDA" + border + "\xBF\r\n" +
      banner_line(" " + std::string(kProgramVersion) + " - QWK mail statistics") +
      banner_line(" Written by the ~Brental~ ~team~") + "\xC0" + border + "\xD9\r\n";
  program.printer.screen_printf_marked(7, 15, "%s", banner.c_str());
}

// Screen only, as the note on a walked packet.
void show_unusable_sections(Console& console, const FullNameReader& full_names) {
  console.set_colour(7);
  if (full_names.headers_dat_cut()) {
    console.write(
        string_printf("HEADERS.DAT is larger than %zu MB: only its first %zu MB were read.\r\n",
                      HeadersDat::kMaxSize >> 20, HeadersDat::kMaxSize >> 20));
  }
  const int64_t unusable = full_names.unusable_sections();
  if (unusable > 0) {
    console.write(string_printf(
        "%lld %s of HEADERS.DAT not used: damaged, repeated, or for no message read.\r\n",
        static_cast<long long>(unusable), unusable == 1 ? "section" : "sections"));
  }
}

// Screen only, as the note on a walked packet.
void show_days_skipped(Console& console, const PacketDays& days) {
  if (days.skipped == 0) return;
  console.set_colour(7);
  console.write(string_printf(
      "%lld %s of this packet %s counted before: %s not added to the days again.\r\n",
      static_cast<long long>(days.skipped), days.skipped == 1 ? "message" : "messages",
      days.skipped == 1 ? "was" : "were", days.skipped == 1 ? "it was" : "they were"));
}

// Screen only, as the note on a walked packet.
void show_unnumbered_list(Console& console, const UnnumberedList& list) {
  console.write(string_printf("Warning: CONTROL.DAT line %d, \"", list.line_number) + list.text +
                "\", holds no conference number: its list is read as the names of "
                "conferences 0, 1, 2, ...\r\n");
}

// A run without the menu (/Q, --reports) has no searches.
bool searches_follow(const Settings& settings) {
  return !settings.quick_quit && settings.long_options.reports.empty();
}

void run_packet_loop(Program& program, const std::vector<std::string>& packet_names) {
  PacketOpener& opener = program.opener;
  const std::string directory = split_path(program.settings.packet_argument).directory;
  const CountingRules rules{program.settings.cutoff_date, program.config.blank_quotes,
                            program.env.now(), program.settings.long_options.no_limits};
  ProgressDisplay progress(program.printer);
  MessageSinks sinks;
  CountingMemo memo;
  if (program.list_writer.has_list_file()) sinks.add(program.list_writer);
  if (program.settings.count_it_mode) sinks.add(program.date_store);
  // A run that counts into the statistics alone counts each conference as
  // soon as its headers have streamed past.
  const bool count_while_streaming = sinks.empty() && !program.settings.long_options.full_names;

  bool first_file = true;
  size_t number = 0;
  for (const std::string& name : packet_names) {
    ++number;
    if (!first_file) opener.close_packet();
    opener.set_packet_path(directory + name);
    program.date_store.start_packet(directory + name);
    // The guess at a walked packet's order can be thrown away only while
    // the statistics hold nothing else.
    std::optional<StreamedCounting> streamed;
    if (count_while_streaming) streamed.emplace(rules, program.statistics, memo, first_file);
    opener.set_stream_watcher(streamed ? &*streamed : nullptr);
    PacketFiles& files = opener.open_packet();
    opener.set_stream_watcher(nullptr);
    if (streamed && !streamed->stands(*files.stored_packet())) {
      const bool full_names = program.statistics.full_names;
      program.statistics = Statistics();
      program.statistics.full_names = full_names;
      streamed.reset();
    }
    // Kept for the searches, which read every packet of the run.
    if (searches_follow(program.settings)) {
      program.searched_packets.push_back(SearchedPacket{directory + name, files.stored_packet()});
    }
    program.date_store.set_registration(files.header_block().registration);
    // Replies find their parents among the messages of the same BBS only.
    program.statistics.conversations.start_packet(bbs_id_of(files.header_block().registration));
    if (opener.unpacked_in_part() && program.date_store.leave_out_packet(directory + name)) {
      program.console.write("Count-it mode leaves " + directory + name +
                            " out: none of its messages count per day and it is not "
                            "registered, so that it can be counted once it unpacks whole.\r\n");
    }
    std::vector<StyledLine> header =
        bbs_block_lines(files.header_block(), program.console.attribute());
    if (packet_names.size() > 1) {
      // Which header belongs to which file: on the screen only, after the
      // block's empty first line, so the log stays as it was.
      program.printer.print(header.front());
      header.erase(header.begin());
      program.printer.screen_printf("Packet file %s (%zu of %zu)\r\n", (directory + name).c_str(),
                                    number, packet_names.size());
    }
    // No pauses while the packets are read.
    program.printer.print(header);
    program.list_writer.set_packet(files.header_block());
    const PacketHeaderBlock& block = files.header_block();
    program.packets_read.push_back(
        PacketSummary{name, block.bbs_name, block.packet_date, block.packet_time, block.user});
    program.console.set_colour(7);
    if (files.found_by_walk()) {
      // Screen only: the log reads the same as for the packet with index files.
      program.console.write(
          "This packet has no index files: its messages were found by reading MESSAGES.DAT.\r\n");
    }
    std::unique_ptr<FullNameReader> full_names;
    if (program.settings.long_options.full_names) {
      full_names = std::make_unique<FullNameReader>(files.full_name_input());
    }
    ConferenceWalk& walk = files.conference_walk();
    if (walk.unnumbered_list()) show_unnumbered_list(program.console, *walk.unnumbered_list());
    for (size_t k = 0; walk.next(); ++k) {
      if (streamed && k < streamed->conferences_counted()) {
        streamed->show_counted(k, progress);
        continue;
      }
      count_conference(walk.conference(), walk.headers(), rules, program.statistics, sinks,
                       progress, full_names.get(), &memo);
    }
    if (full_names) show_unusable_sections(program.console, *full_names);
    show_days_skipped(program.console, program.date_store.packet_days());
    first_file = false;
  }
}

int32_t largest_hour_count(const Statistics& statistics) {
  int32_t largest = 0;
  for (int32_t count : statistics.hour_counts) largest = std::max(largest, count);
  return largest;
}

void shut_down(Program& program) {
  // The list and log files first: one that could not be written in full
  // ends the run as a failure, and then the date store is not written back.
  program.list_writer.close();
  program.printer.flush_log();
  // A reader that has gone, or a full disk behind standard output, ends
  // the run before any file is replaced.
  program.console.flush();
  // All or nothing: every file of the end of the run is written and on
  // the disk before any is put in place, so a full disk leaves every old
  // file as it was (and the packets uncounted), and a rerun asks nothing
  // it should not.
  std::unique_ptr<PendingStoreWrite> store;
  if (program.settings.count_it_mode) store = prepare_date_store(program.date_store, program.env);
  PendingReportFiles report_files = prepare_report_files(program);
  // The store goes last: a page that cannot be put in place leaves the
  // packets uncounted and unregistered, so a rerun counts them.
  report_files.commit(store ? std::vector<std::string>{"the date store"}
                            : std::vector<std::string>{});
  if (store) {
    try {
      store->commit();
    } catch (const FatalError& failure) {
      const std::string replaced = report_files.replaced_text();
      if (replaced.empty()) throw;
      throw FatalError(failure.screen_text() + replaced + "\r\n", failure.cleanup(),
                       failure.exit_status());
    }
  }
  program.opener.remove_scratch_dir();
  // The line end of "Removing temporary directory..."; the built-in reader
  // has none to remove.
  if (!program.config.builtin_reader) program.console.write("\r\n");
}

// The entries that --reports names, in its order (blanks and commas
// between them skipped). A search, which asks for a text, and a key that
// names no entry are refused, before anything is read.
std::vector<MenuChoice> chosen_reports(const std::string& keys) {
  std::vector<MenuChoice> choices;
  for (const char key : keys) {
    if (key == ' ' || key == ',') continue;
    const std::optional<MenuChoice> choice = menu_choice_of_key(key);
    if (!choice) {
      refuse_option("--reports: '" + std::string(1, key) + "' is no menu entry; choose from " +
                    unattended_menu_keys());
    }
    if (asks_for_text(*choice)) {
      refuse_option("--reports: menu entry " + std::string(1, key) +
                    " asks for a text to search for, so it runs only at the menu; choose from " +
                    unattended_menu_keys());
    }
    choices.push_back(*choice);
  }
  if (choices.empty() && !keys.empty()) {
    refuse_option("Option '--reports' needs the keys of menu entries, such as 1234567A");
  }
  return choices;
}

// The command line without its long options, which settings then hold.
// An error in one ends the run below the banner.
std::vector<std::string> parse_command_line(Program& program,
                                            const std::vector<std::string>& command_line) {
  try {
    std::vector<std::string> rest =
        take_long_options(program.env, command_line, program.settings.long_options);
    chosen_reports(program.settings.long_options.reports);
    return rest;
  } catch (const FatalError&) {
    show_banner(program);
    throw;
  }
}

// --help or --version, as a Linux user expects them: no banner, status 0.
// The help names the places in use, since they depend on the environment.
void show_help_or_version(Program& program, const std::string& program_name) {
  if (!program.settings.long_options.help) {
    program.console.write(kVersionText);
    return;
  }
  Config& config = program.config;
  const bool found = read_config(program.env, program_name, config);
  program.console.write(std::string(kHelpText) +
                        "Configuration file: " + (found ? config.config_file : "none found") +
                        "\r\n" + "Date store directory: " +
                        (config.store_dir.empty() ? "none (HOME is not set)" : config.store_dir) +
                        "\r\n");
}

// The packets that the packet argument names, in name order, then the
// configuration and the archiver it names: a run without them ends here.
std::vector<std::string> find_packets(Program& program, const std::vector<std::string>& arguments) {
  Settings& settings = program.settings;
  if (arguments.size() < 2) {
    throw FatalError(std::string(kUsage) + "\r\nRun 'brental --help' for the options.");
  }
  settings.packet_argument = arguments[1];
  // The files are listed once: a list or log file that the options create
  // later is never taken for a packet.
  std::vector<std::string> packet_names =
      find_matching_files(program.env, settings.packet_argument);
  if (packet_names.empty()) {
    const std::string& argument = settings.packet_argument;
    if (program.env.target_status(argument).type == FileType::directory) {
      // It is there, so not "not found": what it is, and how to name its packets.
      const std::string inside = argument.back() == '/' ? argument : argument + "/";
      throw FatalError("ERROR: " + argument + " is a directory, not a packet file; " +
                       "name the packets in it: brental '" + inside + "*.QWK'\r\n");
    }
    throw FatalError("ERROR: File '" + argument + "' not found !\r\n");
  }
  if (!read_config(program.env, arguments[0], program.config)) {
    throw FatalError("ERROR: Config file, BRENTAL.CFG not found/could not be opened !\r\n" +
                     missing_config_help(program.env, arguments[0], program.config.program_dir));
  }
  resolve_archiver(program.env, program.config);
  program.opener.set_archiver(
      {program.config.archiver_path, program.config.archiver_rest, program.config.builtin_reader});
  // The loader keeps what the full names are read from only when they are
  // asked for.
  if (settings.long_options.full_names) program.opener.set_load_options(full_name_options());
  return packet_names;
}

// Checks the names of the report files and opens what the options after
// the packet ask for (the list, the log, the date store), the scratch
// directory's lock first. Nothing has been read yet.
void open_outputs(Program& program, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& packet_names) {
  // The packets, which no output may name: writing it would destroy it.
  const std::string directory = split_path(program.settings.packet_argument).directory;
  std::vector<std::string> packet_paths;
  packet_paths.reserve(packet_names.size());
  for (const std::string& name : packet_names) packet_paths.push_back(directory + name);
  // The page and the document are written at the end: a name that cannot
  // be used is told now, before the run has done anything.
  check_report_file_names(program, packet_paths);
  // Before the options: a list file that cannot be created removes the
  // scratch directory, which must then be ours. The built-in reader has
  // none.
  if (!program.config.builtin_reader) {
    program.scratch_lock =
        std::make_unique<ScratchLock>(program.env, program.console, program.scratch_dir);
  }
  program.list_writer.set_packet_file_name(program.settings.packet_argument);
  program.list_writer.set_list_template(program.config.list_template, program.config.blank_quotes);
  for (size_t i = 2; i < arguments.size() && i < 4; ++i) {
    apply_option(program, arguments[i], packet_paths);
  }
  for (size_t i = 4; i < arguments.size(); ++i) {
    show_ignored_argument(program, arguments[i], "only two options are read");
  }
}

// Reads the packets, runs the menu (unless /Q) and writes what the run
// leaves; returns the exit status.
int count_and_report(Program& program, const std::vector<std::string>& packet_names) {
  program.statistics.full_names = program.settings.long_options.full_names;
  run_packet_loop(program, packet_names);
  // The reports and the files of the end of the run read the figures only:
  // the last packet's headers need not stay beside what is made of them.
  if (!searches_follow(program.settings)) program.opener.drop_packet_model();
  program.statistics.max_hour_count = largest_hour_count(program.statistics);
  const std::string& report_keys = program.settings.long_options.reports;
  if (!report_keys.empty()) {
    run_reports(program, chosen_reports(report_keys));
  } else if (!program.settings.quick_quit) {
    run_menu_loop(program);
  }
  shut_down(program);
  // A script sees that the counts may come from a damaged packet.
  return program.opener.archiver_failed() ? kDamagedPacketStatus : 0;
}

int run_brental(Program& program, const std::vector<std::string>& command_line) {
  program.settings.cutoff_date = 0;
  program.statistics.hour_counts.fill(0);
  program.console.set_background(0);
  program.console.set_colour(7);
  const std::vector<std::string> arguments = parse_command_line(program, command_line);
  if (program.settings.long_options.help || program.settings.long_options.version) {
    show_help_or_version(program, arguments[0]);
    return 0;
  }
  show_banner(program);
  const std::vector<std::string> packet_names = find_packets(program, arguments);
  open_outputs(program, arguments, packet_names);
  return count_and_report(program, packet_names);
}

// A screen text as lines for a plain stream: UTF-8, no carriage returns,
// no empty line first, and a line end at the end.
std::string plain_lines(const std::string& screen_text) {
  std::string text;
  for (char c : screen_text) {
    if (c != '\r') text.push_back(c);
  }
  text.erase(0, text.find_first_not_of('\n'));
  if (!text.empty() && text.back() != '\n') text.push_back('\n');
  std::string utf8;
  append_cp437_as_utf8(utf8, text);
  return utf8;
}

// Runs step; when standard output fails meanwhile, the failure is said
// (on standard error, unless the reader has gone) and the rest goes on
// without a screen.
void without_failing_output(Program& program, const std::function<void()>& step) {
  try {
    step();
  } catch (const FatalError& failure) {
    if (!failure.on_standard_error()) {
      // A log that failed as well.
      without_failing_output(program, [&] { program.console.write(failure.screen_text()); });
    } else if (program.standard_error) {
      program.standard_error(plain_lines(failure.screen_text()));
    }
  }
}

int end_early(Program& program, const FatalError& error) {
  if (error.on_standard_error()) {
    if (program.standard_error) program.standard_error(plain_lines(error.screen_text()));
  } else {
    without_failing_output(program, [&] {
      // An error that strikes in the middle of a line (a progress counter,
      // a search) starts on a new one, and so does the cleanup's line.
      Console& console = program.console;
      const std::string& text = error.screen_text();
      if (!console.at_line_start() && text.rfind("\r\n", 0) != 0) console.write("\r\n");
      console.write(text);
      if (!console.at_line_start()) console.write("\r\n");
    });
    if (program.fatal_text_echo) program.fatal_text_echo(plain_lines(error.screen_text()));
  }
  abandon_date_store(program.date_store, program.env);
  // Only a run past the lock has a scratch directory of its own.
  if (error.cleanup() == ScratchCleanup::remove && program.scratch_lock) {
    without_failing_output(program, [&] { program.opener.remove_scratch_dir(); });
  }
  // What the log still holds is written out; a log that fails now is said
  // too, though the run has failed already.
  without_failing_output(program, [&] {
    program.printer.flush_log();
    program.console.flush();
  });
  return error.exit_status();
}

}  // namespace

int run_main(Program& program, const std::vector<std::string>& arguments) {
  try {
    const int status = run_brental(program, arguments);
    // The last lines too: output that cannot be written is no success.
    program.console.flush();
    return status;
  } catch (const FatalError& error) {
    return end_early(program, error);
  }
}

}  // namespace brental
