// The list file of the '@' option: one line per counted message, in the
// form of the configuration's list template.
#pragma once

#include <memory>
#include <string>

#include "packet/message_header.h"
#include "util/env.h"

namespace brental {

struct Program;

class ListWriter {
 public:
  // Takes ownership; nullptr means no list file.
  void set_list_file(std::unique_ptr<WritableFile> file) { list_file_ = std::move(file); }
  bool has_list_file() const { return list_file_ != nullptr; }
  void close() { list_file_.reset(); }

  // The [QWK-FILE] value: name and extension of the packet argument as typed.
  void set_packet_file_name(const std::string& packet_argument);
  const std::string& packet_file_name() const { return packet_file_name_; }

  // Writes the line for one counted message. Not built yet: the template's
  // placeholders are filled by a later change; for now nothing is written.
  void write_list_line(const Program& program, const MessageHeader& header);

 private:
  std::unique_ptr<WritableFile> list_file_;
  std::string packet_file_name_;
};

}  // namespace brental
