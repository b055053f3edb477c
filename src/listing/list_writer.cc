#include "listing/list_writer.h"

#include "util/text_helpers.h"

namespace brental {

void ListWriter::set_packet_file_name(const std::string& packet_argument) {
  const PathParts parts = split_path(packet_argument);
  packet_file_name_ = parts.name + parts.extension;
}

void ListWriter::write_list_line(const Program&, const MessageHeader&) {}

}  // namespace brental
