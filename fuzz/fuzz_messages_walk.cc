// The walk of MESSAGES.DAT for packets without index files, streamed in
// pieces of a size the input chooses, and reading every conference's
// headers from the packet it built.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "packet/header_picker.h"
#include "support/mem_env.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brental;
  if (size == 0) return 0;
  testing::MemEnv env;
  const size_t piece = 1 + data[0];
  const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  HeaderPicker picker(env, nullptr, true, HeaderPicker::kMaxTextBlocks);
  for (size_t at = 0; at < file.size(); at += piece) picker.feed(file.substr(at, piece));
  picker.finish();
  StoredPacket packet;
  picker.store_into(packet);
  std::unique_ptr<PacketHeaders> headers = packet.open_headers();
  for (const auto& [conference, slots] : packet.slots_by_conference) {
    std::unique_ptr<HeaderSource> source = headers->open_conference(conference);
    MessageHeader header;
    while (source && source->next(header)) {
    }
  }
  return 0;
}
