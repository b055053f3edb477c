// The date store's files as they are read, counted into and written back:
// the input is cut at 0x1E into the .BR1 file, the .BR2 file, the text
// after "/C" and the .BR3 file of the messages counted (none when the
// input has no fourth piece).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "dates/date_store.h"
#include "driver/count_it_option.h"
#include "support/mem_env.h"
#include "support/screen_model.h"
#include "util/fatal_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brental;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string pieces[4];
  size_t start = 0;
  int found = 0;
  for (int i = 0; i < 4 && start <= input.size(); ++i, ++found) {
    size_t end = input.find('\x1E', start);
    if (end == std::string_view::npos) end = input.size();
    pieces[i] = std::string(input.substr(start, end - start));
    start = end + 1;
  }
  testing::MemEnv env;
  env.add_file("bin/MYBBS.BR1", pieces[0]);
  env.add_file("bin/MYBBS.BR2", pieces[1]);
  if (found == 4) env.add_file("bin/MYBBS.BR3", pieces[3]);
  env.add_file("MYBBS.QWK", "a packet");
  testing::ScreenModel screen(pieces[2]);  // answers to the question, if asked
  DateStore store;
  try {
    apply_count_it_option(store, env, screen, "bin/", "MYBBS.QWK", {"MYBBS.QWK"}, pieces[2]);
    store.start_packet("MYBBS.QWK");
    store.set_registration("0,FUZZ");
    // Numbered messages meet the ranges read; a blank number always counts.
    const char* numbers[] = {"1      ", "2      ", "2      ", "9999999", "       "};
    int32_t days[] = {2451545, 2451546, 2451545, 0, -5};
    for (int i = 0; i < 5; ++i) {
      store.start_conference(Conference{i < 3 ? 3 : -1, "Area"});
      MessageHeader header{};
      std::memcpy(header.bytes + MessageHeader::kNumber, numbers[i], MessageHeader::kNumberWidth);
      store.count_message(header, days[i]);
    }
    store.days_in_order();
    write_date_store(store, env);
  } catch (const FatalError&) {
    // A store that cannot be used ends the run with its message.
  }
  return 0;
}
