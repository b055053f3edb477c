// The program's name and version, as the banner, --version, the report page
// and the JSON document all give it.
#pragma once

#include <string_view>

namespace brental {

inline constexpr std::string_view kProgramVersion = "Brental 1.0";

}  // namespace brental
