// The report page and the JSON document of --html and --json, written at
// the end of a run that ended normally. Each is written whole to a
// temporary file beside it and renamed into place, so a reader never sees
// half a page and a failed run leaves an older one standing.
#pragma once

#include <memory>
#include <vector>

#include "util/file_replacement.h"

namespace brental {

struct Program;

// The files, written whole and on the disk beside their names, not yet in
// place. Destroying it without commit() removes them.
class PendingReportFiles {
 public:
  // Renames each into place. Throws FatalError when that fails.
  void commit();

 private:
  friend PendingReportFiles prepare_report_files(Program& program);
  std::vector<std::unique_ptr<FileReplacement>> files_;
};

// Writes the page and the document to their temporary files. Throws
// FatalError when a file cannot be written; nothing is changed then.
PendingReportFiles prepare_report_files(Program& program);

// Throws FatalError when a file cannot be written.
void write_report_files(Program& program);

}  // namespace brental
