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

void replace_file(Env& env, const std::string& path, const std::string& contents) {
  // Two runs may write the same page at once: each has a temporary file
  // of its own.
  FileReplacement replacement(env, path, TemporaryName::unique);
  Status written = replacement.prepare(contents);
  if (written.ok()) written = replacement.commit();
  if (written.ok()) written = replacement.sync_directory();
  if (written.ok()) return;
  throw FatalError(
      "ERROR writing " + path + " (" + written.reason() + ") ! The file was not changed.\r\n",
      ScratchCleanup::remove);
}

}  // namespace

void write_report_files(Program& program) {
  const LongOptions& options = program.settings.long_options;
  if (options.html_file.empty() && options.json_file.empty()) return;
  std::vector<DayTotal> days;
  if (program.settings.count_it_mode) {
    for (const DayCount& day : program.date_store.day_table()) {
      days.push_back(DayTotal{day.day_number, day.count});
    }
  }
  const ReportModel model =
      report_model(program.statistics, program.packets_read, program.settings.cutoff_date,
                   program.settings.count_it_mode, std::move(days));
  if (!options.html_file.empty()) replace_file(program.env, options.html_file, html_report(model));
  if (!options.json_file.empty()) replace_file(program.env, options.json_file, json_report(model));
}

}  // namespace brental
