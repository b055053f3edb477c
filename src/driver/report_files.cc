#include "driver/report_files.h"

#include <cstring>

#include "driver/program.h"
#include "reports/html_report.h"
#include "reports/json_report.h"
#include "reports/report_model.h"
#include "util/fatal_error.h"
#include "util/file_replacement.h"

namespace brental {
namespace {

// consequence: what the user finds in place of the file after the failure.
[[noreturn]] void fail_to_write(const std::string& path, const Status& failure,
                                const char* consequence = "The file was not changed.") {
  throw FatalError(
      "ERROR writing " + path + " (" + failure.reason() + ") ! " + consequence + "\r\n",
      ScratchCleanup::remove);
}

std::unique_ptr<FileReplacement> prepare_file(Env& env, const std::string& path,
                                              const std::string& contents) {
  // Two runs may write the same page at once: each has a temporary file
  // of its own.
  auto replacement = std::make_unique<FileReplacement>(env, path, TemporaryName::unique);
  if (const Status written = replacement->prepare(contents); !written.ok()) {
    fail_to_write(path, written);
  }
  return replacement;
}

}  // namespace

void PendingReportFiles::commit() {
  for (const std::unique_ptr<FileReplacement>& file : files_) {
    if (const Status renamed = file->commit(); !renamed.ok()) fail_to_write(file->path(), renamed);
    // Renamed already: the new file is in place, but a crash may still undo it.
    if (const Status synced = file->sync_directory(); !synced.ok()) {
      fail_to_write(file->path(), synced, "The new file may not be on the disk.");
    }
  }
}

PendingReportFiles prepare_report_files(Program& program) {
  PendingReportFiles pending;
  const LongOptions& options = program.settings.long_options;
  if (options.html_file.empty() && options.json_file.empty()) return pending;
  std::vector<DayTotal> days;
  if (program.settings.count_it_mode) {
    for (const DayCount& day : program.date_store.day_table()) {
      days.push_back(DayTotal{day.day_number, day.count});
    }
  }
  const ReportModel model =
      report_model(program.statistics, program.packets_read, program.settings.cutoff_date,
                   program.settings.count_it_mode, std::move(days));
  if (!options.html_file.empty()) {
    pending.files_.push_back(prepare_file(program.env, options.html_file, html_report(model)));
  }
  if (!options.json_file.empty()) {
    pending.files_.push_back(prepare_file(program.env, options.json_file, json_report(model)));
  }
  return pending;
}

void write_report_files(Program& program) {
  prepare_report_files(program).commit();
}

}  // namespace brental
