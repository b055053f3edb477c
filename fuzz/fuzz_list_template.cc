// The list file's template, filled from a header: the template is the
// input's first line, the header its next 128 bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "listing/list_writer.h"
#include "support/mem_env.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brental;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t line_end = input.find('\n');
  const std::string list_template = input.substr(0, line_end);
  std::string header_bytes =
      line_end == std::string::npos ? std::string() : input.substr(line_end + 1, kHeaderSize);
  header_bytes.resize(kHeaderSize, ' ');
  MessageHeader header;
  header_bytes.copy(header.bytes, kHeaderSize);

  testing::MemEnv env;
  ListWriter writer;
  writer.set_list_template(list_template, size % 2 == 0);
  writer.set_packet_file_name("DIR/MY[QWK-BBS].QWK");
  PacketHeaderBlock block;
  block.packet_bbs_name = "[MSG-FROM] BBS";
  block.packet_date = "12-22-26";
  block.packet_time = "[QWK-TIME]";
  writer.set_packet(block);
  std::unique_ptr<WritableFile> list;
  env.create_writable("LIST", &list);
  writer.set_list_file(std::move(list), "LIST");
  writer.start_conference(Conference{7, "[QWK-AREA]"});
  writer.count_message(header, 0);
  writer.count_message(header, 0);
  writer.close();
  return 0;
}
