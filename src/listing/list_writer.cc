#include "listing/list_writer.h"

#include "util/text_helpers.h"

namespace brental {

void ListWriter::set_packet_file_name(const std::string& packet_argument) {
  const PathParts parts = split_path(packet_argument);
  packet_file_name_ = parts.name + parts.extension;
}

void ListWriter::set_packet(const PacketHeaderBlock& block) {
  packet_bbs_name_ = block.packet_bbs_name;
  packet_date_ = block.packet_date;
  packet_time_ = block.packet_time;
}

void ListWriter::count_message(const MessageHeader& header, int32_t) {
  if (list_file_) write_list_line(header);
}

void ListWriter::write_list_line(const MessageHeader&) {}

}  // namespace brental
