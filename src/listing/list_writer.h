// The list file of the '@' option: one line per counted message, in the
// form of the configuration's list template.
//
// The template is free text with twelve placeholders (see kPlaceholders in
// list_writer.cc). Only the template's own placeholders are filled, each at
// its first occurrence in the template: a second occurrence is written as it
// stands, and a value that itself holds placeholder text (a sender named
// "[MSG-SUBJECT]") is never filled in. Lines are written byte for byte, as
// long as their values make them, each ended by "\n".
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "packet/control_file.h"
#include "stats/message_sink.h"
#include "util/env.h"

namespace brental {

class ListWriter : public MessageSink {
 public:
  // Takes ownership; nullptr means no list file. file_name is shown when a
  // write fails.
  void set_list_file(std::unique_ptr<WritableFile> file, std::string file_name) {
    list_file_ = std::move(file);
    list_file_name_ = std::move(file_name);
  }
  bool has_list_file() const { return list_file_ != nullptr; }
  // Writes out what the file still holds and closes it. Throws FatalError
  // (the scratch directory removed) when any write to it failed.
  void close();

  void set_list_template(const std::string& list_template, bool blank_quotes);
  // The [QWK-FILE] value: name and extension of the packet argument as typed,
  // cut to 8 and 4 characters (the dot included) as a DOS name is.
  void set_packet_file_name(const std::string& packet_argument);
  const std::string& packet_file_name() const { return packet_file_name_; }
  // The [QWK-BBS], [QWK-DATE] and [QWK-TIME] values of the packet being read.
  void set_packet(const PacketHeaderBlock& block);

  // [QWK-AREA] is the conference's name.
  void start_conference(const Conference& conference) override { area_name_ = conference.name; }
  void count_message(const MessageHeader& header, int32_t day_number) override;
  // With --full-names: the sender, receiver and subject are the full
  // values, and the whole line is UTF-8 (the packet's and the template's
  // code page 437 converted).
  void count_full_message(const MessageHeader& header, int32_t day_number,
                          const FullValues& values) override;

  // Writes the line for one counted message; nothing without a list file.
  // Throws FatalError (the scratch directory removed) as soon as a write is
  // known to have failed. Allocates nothing once its buffers have grown.
  void write_list_line(const MessageHeader& header, const FullValues* full_values = nullptr);

 private:
  // A placeholder's first occurrence in the template: where, how long, and
  // its row of the placeholder table.
  struct Slot {
    size_t at;
    size_t length;
    size_t row;
  };

  void append_value(size_t row, const MessageHeader& header);
  void append_full_value(size_t row, const MessageHeader& header, const FullValues& values);
  void check_written() const;

  std::unique_ptr<WritableFile> list_file_;
  std::string list_file_name_;
  std::string list_template_;
  std::vector<Slot> slots_;  // in the order they stand in the template
  bool blank_quotes_ = false;
  std::string packet_file_name_;
  std::string packet_bbs_name_, packet_date_, packet_time_;
  std::string area_name_;
  std::string line_, value_, work_;  // kept from line to line
};

}  // namespace brental
