// A damaged date store through --html and --json: the input is the .BR1
// file, and after a byte 0x1E the .BR2 file. Whatever the records, the
// page and the document are written without a crash, and neither passes
// 2 MB, however many days the store holds or however far apart.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dates/date_records.h"
#include "dates/date_store.h"
#include "driver/count_it_option.h"
#include "driver/program.h"
#include "driver/report_files.h"
#include "support/mem_env.h"
#include "support/screen_model.h"
#include "util/fatal_error.h"

namespace {

constexpr size_t kLargestFile = 2 * 1024 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brental;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t cut = input.find('\x1E');
  testing::MemEnv env;
  env.add_file("bin/MYBBS.BR1", std::string(input.substr(0, cut)));
  env.add_file("bin/MYBBS.BR2",
               cut == std::string_view::npos ? std::string() : std::string(input.substr(cut + 1)));
  env.add_file("MYBBS.QWK", "a packet");
  testing::ScreenModel screen;
  Program program(env, screen);
  program.config.program_dir = "bin/";
  program.settings.packet_argument = "MYBBS.QWK";
  program.settings.count_it_mode = true;
  program.settings.long_options.html_file = "page.html";
  program.settings.long_options.json_file = "page.json";
  try {
    apply_count_it_option(program.date_store, env, screen, "bin/", "MYBBS.QWK", {"MYBBS.QWK"}, "!");
    write_report_files(program);
  } catch (const FatalError&) {
    return 0;
  }
  for (const char* file : {"page.html", "page.json"}) {
    if (env.contents(file).size() >= kLargestFile) std::abort();
  }
  return 0;
}
