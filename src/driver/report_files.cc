#include "driver/report_files.h"

#include <cerrno>
#include <cstring>
#include <utility>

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
                                const std::string& consequence = "The file was not changed.") {
  throw FatalError(
      "ERROR writing " + path + " (" + failure.reason() + ") ! " + consequence + "\r\n",
      ScratchCleanup::remove);
}

// produce gives the contents in pieces, as they are made.
std::unique_ptr<FileReplacement> prepare_file(
    Env& env, const std::string& path, const std::function<Status(const TextWriter&)>& produce) {
  // Two runs may write the same page at once: each has a temporary file
  // of its own.
  auto replacement = std::make_unique<FileReplacement>(env, path, TemporaryName::unique);
  if (const Status written = replacement->prepare_streamed(produce); !written.ok()) {
    fail_to_write(path, written);
  }
  return replacement;
}

// "a", "a and b", "a, b and c".
std::string names_text(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

std::string were(const std::vector<std::string>& names) {
  return names.size() == 1 ? " was " : " were ";
}

}  // namespace

void PendingReportFiles::commit(const std::vector<std::string>& later) {
  // First, so that a reader that has gone leaves every file as it was.
  if (!standard_output_what_.empty()) {
    const Status written =
        standard_output_ ? standard_output_(standard_output_text_) : Status::failed(EBADF);
    if (!written.ok()) {
      std::vector<std::string> unchanged;
      for (const std::unique_ptr<FileReplacement>& file : files_) unchanged.push_back(file->path());
      unchanged.insert(unchanged.end(), later.begin(), later.end());
      fail_to_write(
          standard_output_what_ + " to standard output", written,
          unchanged.empty() ? "" : names_text(unchanged) + were(unchanged) + "not changed.");
    }
  }
  std::vector<std::string> replaced;
  // What is left after files_[next] once it failed, or once it is in place.
  const auto outcome = [&](size_t next, bool in_place) {
    std::vector<std::string> unchanged;
    if (!in_place) unchanged.push_back(files_[next]->path());
    for (size_t i = next + 1; i < files_.size(); ++i) unchanged.push_back(files_[i]->path());
    unchanged.insert(unchanged.end(), later.begin(), later.end());
    std::string text;
    if (!replaced.empty()) text = names_text(replaced) + were(replaced) + "replaced; ";
    if (!unchanged.empty()) text += names_text(unchanged) + were(unchanged) + "not changed.";
    return text;
  };
  for (size_t i = 0; i < files_.size(); ++i) {
    FileReplacement& file = *files_[i];
    if (const Status renamed = file.commit(); !renamed.ok()) {
      if (replaced.empty() && files_.size() == 1 && later.empty())
        fail_to_write(file.path(), renamed);
      fail_to_write(file.path(), renamed, outcome(i, false));
    }
    // Renamed already: the new file is in place, but a crash may still undo it.
    if (const Status synced = file.sync_directory(); !synced.ok()) {
      const std::string rest = outcome(i, true);
      fail_to_write(file.path(), synced,
                    "The new file may not be on the disk" + (rest.empty() ? "." : "; " + rest));
    }
    replaced.push_back(file.path());
  }
}

std::string PendingReportFiles::replaced_text() const {
  std::vector<std::string> names;
  for (const std::unique_ptr<FileReplacement>& file : files_) names.push_back(file->path());
  if (names.empty()) return "";
  return names_text(names) + were(names) + "replaced.";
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
                   program.settings.count_it_mode, days);
  const auto prepare = [&](const std::string& name, const char* what, std::string text) {
    if (name.empty()) return;
    if (name == kStandardOutputName) {
      pending.standard_output_text_ = std::move(text);
      pending.standard_output_what_ = what;
      pending.standard_output_ = program.standard_output;
      return;
    }
    pending.files_.push_back(
        prepare_file(program.env, name, [&text](const TextWriter& write) { return write(text); }));
  };
  if (!options.html_file.empty()) prepare(options.html_file, "the report page", html_report(model));
  // The document of many threads is the large one: written as it is made,
  // never held whole, unless standard output is to have it at the commit.
  if (options.json_file == kStandardOutputName) {
    prepare(options.json_file, "the JSON document", json_report(model));
  } else if (!options.json_file.empty()) {
    pending.files_.push_back(prepare_file(
        program.env, options.json_file,
        [&model](const TextWriter& write) { return write_json_report(model, write); }));
  }
  return pending;
}

void write_report_files(Program& program) {
  prepare_report_files(program).commit();
}

}  // namespace brental
