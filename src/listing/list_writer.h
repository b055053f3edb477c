// The list file of the '@' option: one line per counted message, in the
// form of the configuration's list template.
#pragma once

#include <memory>
#include <string>

#include "packet/control_file.h"
#include "packet/message_sink.h"
#include "util/env.h"

namespace brental {

class ListWriter : public MessageSink {
 public:
  // Takes ownership; nullptr means no list file.
  void set_list_file(std::unique_ptr<WritableFile> file) { list_file_ = std::move(file); }
  bool has_list_file() const { return list_file_ != nullptr; }
  void close() { list_file_.reset(); }

  void set_list_template(const std::string& list_template, bool blank_quotes) {
    list_template_ = list_template;
    blank_quotes_ = blank_quotes;
  }
  // The [QWK-FILE] value: name and extension of the packet argument as typed.
  void set_packet_file_name(const std::string& packet_argument);
  const std::string& packet_file_name() const { return packet_file_name_; }
  // The [QWK-BBS], [QWK-DATE] and [QWK-TIME] values of the packet being read.
  void set_packet(const PacketHeaderBlock& block);

  // [QWK-AREA] is the conference's name.
  void start_conference(const Conference& conference) override { area_name_ = conference.name; }
  void count_message(const MessageHeader& header, int32_t day_number) override;

  // Writes the line for one counted message. Not built yet: the template's
  // placeholders are filled by a later change; for now nothing is written.
  void write_list_line(const MessageHeader& header);

 private:
  std::unique_ptr<WritableFile> list_file_;
  std::string list_template_;
  bool blank_quotes_ = false;
  std::string packet_file_name_;
  std::string packet_bbs_name_, packet_date_, packet_time_;
  std::string area_name_;
};

}  // namespace brental
