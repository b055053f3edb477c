#include "listing/list_writer.h"

#include <algorithm>
#include <string_view>

#include "util/cp437.h"
#include "util/fatal_error.h"
#include "util/text_helpers.h"

namespace brental {
namespace {

enum class Source {
  packet_file_name,  // the packet argument's name and extension
  packet_bbs_name,   // of the packet being read
  packet_date,
  packet_time,
  area_name,     // the conference being counted
  header_field,  // cut out of the header at offset and width, then tidied
  private_flag,  // "Y" when the status byte is '*', else "N"
};

struct Placeholder {
  std::string_view text;
  Source source;
  size_t offset = 0;
  size_t width = 0;
};

// The placeholders and their values. The packet values are inserted as they
// are; the header fields are tidied as names are (trailing blanks gone,
// commas made blanks, quotes too when blank_quotes is on, leading blanks and
// tabs gone), and a subject keeps its "Re:".
constexpr Placeholder kPlaceholders[] = {
    {"[QWK-FILE]", Source::packet_file_name},
    {"[QWK-BBS]", Source::packet_bbs_name},
    {"[QWK-DATE]", Source::packet_date},
    {"[QWK-TIME]", Source::packet_time},
    {"[QWK-AREA]", Source::area_name},
    {"[MSG-NUM]", Source::header_field, MessageHeader::kNumber, MessageHeader::kNumberWidth},
    // The three rows of the full values (--full-names) follow.
    {"[MSG-FROM]", Source::header_field, MessageHeader::kFrom, MessageHeader::kNameWidth},
    {"[MSG-TO]", Source::header_field, MessageHeader::kTo, MessageHeader::kNameWidth},
    {"[MSG-SUBJECT]", Source::header_field, MessageHeader::kSubject, MessageHeader::kNameWidth},
    {"[MSG-DATE]", Source::header_field, MessageHeader::kDate, MessageHeader::kDateWidth},
    {"[MSG-TIME]", Source::header_field, MessageHeader::kTime, MessageHeader::kTimeWidth},
    {"[MSG-PRIVATE]", Source::private_flag, MessageHeader::kStatus},
};

constexpr size_t kFromRow = 6, kToRow = 7, kSubjectRow = 8;
static_assert(kPlaceholders[kFromRow].text == "[MSG-FROM]" &&
              kPlaceholders[kToRow].text == "[MSG-TO]" &&
              kPlaceholders[kSubjectRow].text == "[MSG-SUBJECT]");

// Template text in a UTF-8 line: the ASCII bytes as they stand (a tab
// stays a tab), the others from code page 437.
void append_template_text(std::string& out, std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x80) {
      out.push_back(c);
    } else {
      append_cp437_glyphs(out, std::string_view(&c, 1));
    }
  }
}

}  // namespace

void ListWriter::close() {
  if (!list_file_) return;
  list_file_->flush();
  const Status written = list_file_->status();
  list_file_.reset();
  if (!written.ok()) throw write_failure("list", list_file_name_, written);
}

void ListWriter::set_list_template(const std::string& list_template, bool blank_quotes) {
  list_template_ = list_template;
  blank_quotes_ = blank_quotes;
  // Where each placeholder first stands in the template, found once. No two
  // can overlap: each begins with its only '[' and ends with its only ']'.
  slots_.clear();
  for (size_t row = 0; row < std::size(kPlaceholders); ++row) {
    const std::string_view text = kPlaceholders[row].text;
    const size_t at = list_template_.find(text);
    if (at != std::string::npos) slots_.push_back(Slot{at, text.size(), row});
  }
  std::sort(slots_.begin(), slots_.end(), [](const Slot& a, const Slot& b) { return a.at < b.at; });
}

void ListWriter::set_packet_file_name(const std::string& packet_argument) {
  // The cut of a DOS path: a name of 8 characters, an extension of 4 with
  // its dot, as the date store's name is cut.
  PathParts parts = split_path(packet_argument);
  if (parts.name.size() > 8) parts.name.resize(8);
  if (parts.extension.size() > 4) parts.extension.resize(4);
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

void ListWriter::count_full_message(const MessageHeader& header, int32_t,
                                    const FullValues& values) {
  if (list_file_) write_list_line(header, &values);
}

void ListWriter::append_full_value(size_t row, const MessageHeader& header,
                                   const FullValues& values) {
  const RawValue* value = row == kFromRow      ? &values.from
                          : row == kToRow      ? &values.to
                          : row == kSubjectRow ? &values.subject
                                               : nullptr;
  if (value == nullptr) {
    // Every other value in code page 437, converted.
    std::swap(line_, work_);
    line_.clear();
    append_value(row, header);
    std::swap(line_, work_);
    append_shown_form(line_, work_, false);
    return;
  }
  value_ = value->bytes;
  append_shown_form(line_, normalize_name(value_, blank_quotes_), value->utf8);
}

void ListWriter::append_value(size_t row, const MessageHeader& header) {
  const Placeholder& placeholder = kPlaceholders[row];
  switch (placeholder.source) {
    case Source::packet_file_name:
      line_ += packet_file_name_;
      return;
    case Source::packet_bbs_name:
      line_ += packet_bbs_name_;
      return;
    case Source::packet_date:
      line_ += packet_date_;
      return;
    case Source::packet_time:
      line_ += packet_time_;
      return;
    case Source::area_name:
      line_ += area_name_;
      return;
    case Source::header_field:
      copy_field(value_, header.field(placeholder.offset), placeholder.width);
      line_ += normalize_name(value_, blank_quotes_);
      return;
    case Source::private_flag:
      line_ += header.bytes[placeholder.offset] == '*' ? 'Y' : 'N';
      return;
  }
}

void ListWriter::check_written() const {
  // The file buffers its writes, so a full disk shows here a little after
  // the line it hit; close() checks the rest.
  if (const Status written = list_file_->status(); !written.ok()) {
    throw write_failure("list", list_file_name_, written);
  }
}

void ListWriter::write_list_line(const MessageHeader& header, const FullValues* full_values) {
  if (!list_file_) return;
  line_.clear();
  size_t copied = 0;
  const auto append_text = [&](size_t from, size_t length) {
    const std::string_view text = std::string_view(list_template_).substr(from, length);
    if (full_values != nullptr) {
      append_template_text(line_, text);
    } else {
      line_.append(text);
    }
  };
  for (const Slot& slot : slots_) {
    append_text(copied, slot.at - copied);
    if (full_values != nullptr) {
      append_full_value(slot.row, header, *full_values);
    } else {
      append_value(slot.row, header);
    }
    copied = slot.at + slot.length;
  }
  append_text(copied, std::string::npos);
  line_ += '\n';
  list_file_->append(line_);
  check_written();
}

}  // namespace brental
