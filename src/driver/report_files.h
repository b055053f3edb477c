// The report page and the JSON document of --html and --json, written at
// the end of a run that ended normally. Each is written whole to a
// temporary file beside it (the JSON document in pieces as it is made, as
// one of many threads is large) and renamed into place, so a reader never sees
// half a page and a failed run leaves an older one standing. The one named
// "-" goes to standard output instead, before any file is put in place.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "util/file_replacement.h"
#include "util/status.h"

namespace brental {

struct Program;

// The files, written whole and on the disk beside their names, not yet in
// place. Destroying it without commit() removes them.
class PendingReportFiles {
 public:
  // Renames each into place. Throws FatalError when that fails, naming the
  // files replaced before it and those not changed: the failed one, the
  // ones after it and later (what the caller puts in place after these,
  // "the date store").
  void commit(const std::vector<std::string>& later = {});
  // "p.html and o.json were replaced." once they are, for a failure after
  // the commit to say; empty when there are none.
  std::string replaced_text() const;

 private:
  friend PendingReportFiles prepare_report_files(Program& program);
  std::vector<std::unique_ptr<FileReplacement>> files_;
  // The page or the document for standard output ("-"), what it is, and
  // where it is written.
  std::string standard_output_text_;
  std::string standard_output_what_;
  std::function<Status(std::string_view)> standard_output_;
};

// Writes the page and the document to their temporary files. Throws
// FatalError when a file cannot be written; nothing is changed then.
PendingReportFiles prepare_report_files(Program& program);

// Throws FatalError when a file cannot be written.
void write_report_files(Program& program);

}  // namespace brental
