// The walk of MESSAGES.DAT for packets without index files, and reading
// every conference's headers at the positions it found.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "packet/messages_walk.h"
#include "support/mem_env.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brental;
  testing::MemEnv env;
  env.add_file("MESSAGES.DAT", std::string(reinterpret_cast<const char*>(data), size));
  std::unique_ptr<RandomAccessFile> messages = env.random_access("MESSAGES.DAT");
  auto positions = std::make_shared<const MessagePositions>(walk_messages(*messages));
  WalkedHeaders headers(*messages, positions);
  for (const auto& [conference, blocks] : positions->blocks_by_conference) {
    std::unique_ptr<HeaderSource> source = headers.open_conference(conference);
    MessageHeader header;
    while (source && source->next(header)) {
    }
  }
  return 0;
}
