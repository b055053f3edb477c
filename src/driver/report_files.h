// The report page and the JSON document of --html and --json, written at
// the end of a run that ended normally. Each is written whole to a
// temporary file beside it and renamed into place, so a reader never sees
// half a page and a failed run leaves an older one standing.
#pragma once

namespace brental {

struct Program;

// Throws FatalError when a file cannot be written.
void write_report_files(Program& program);

}  // namespace brental
