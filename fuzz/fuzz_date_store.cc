// The date store's two files as they are read, counted into and written
// back: the input is cut at 0x1E into the .BR1 file, the .BR2 file and the
// text after "/C".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dates/date_store.h"
#include "support/mem_env.h"
#include "support/screen_model.h"
#include "util/fatal_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brental;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string pieces[3];
  size_t start = 0;
  for (int i = 0; i < 3 && start <= input.size(); ++i) {
    size_t end = input.find('\x1E', start);
    if (end == std::string_view::npos) end = input.size();
    pieces[i] = std::string(input.substr(start, end - start));
    start = end + 1;
  }
  testing::MemEnv env;
  env.add_file("bin/MYBBS.BR1", pieces[0]);
  env.add_file("bin/MYBBS.BR2", pieces[1]);
  env.add_file("MYBBS.QWK", "a packet");
  testing::ScreenModel screen(pieces[2]);  // answers to the question, if asked
  DateStore store;
  try {
    open_date_store(store, env, screen, "bin/", "MYBBS.QWK", pieces[2]);
    for (int32_t day : {2451545, 2451546, 2451545, 0, -5}) {
      store.start_conference(Conference{3, "Area"});
      store.count_message(MessageHeader{}, day);
    }
    store.days_in_order();
    write_date_store(store, env);
  } catch (const FatalError&) {
    // A store that cannot be used ends the run with its message.
  }
  return 0;
}
