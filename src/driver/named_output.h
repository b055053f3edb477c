// An output file of the run, as the program keeps it for the refusals of
// output names (output_names.h).
#pragma once

#include <string>

namespace brental {

// An output already named in this run, with how the user named it.
struct NamedOutput {
  std::string path;
  std::string what;  // "list file", "--html file"
};

}  // namespace brental
