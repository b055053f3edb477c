// Unpacking a packet and reading its index records and message headers.
#include "packet/packet_reader.h"

#include <cstring>

#include "util/fatal_error.h"
#include "util/text_helpers.h"

namespace brental {
namespace {

// The argument vector has room for 40 words; later words are dropped.
constexpr size_t kMaxArchiverWords = 40;

// Fills the first occurrence of placeholder found in the words, skipping
// argv[0] (the program's own path, which the user did not write).
void fill_placeholder(std::vector<std::string>& words, std::string_view placeholder,
                      std::string_view value) {
  for (size_t i = 1; i < words.size(); ++i) {
    if (substitute_placeholder(words[i], placeholder, value) == 0) return;
  }
}

}  // namespace

std::vector<std::string> archiver_arguments(const Config& config, const std::string& packet_path) {
  std::vector<std::string> words{config.archiver_path};
  const std::string& rest = config.archiver_rest;
  size_t i = 0;
  while (words.size() < kMaxArchiverWords) {
    while (i < rest.size() && rest[i] == ' ') ++i;
    if (i >= rest.size()) break;
    const size_t start = i;
    while (i < rest.size() && rest[i] != ' ') ++i;
    words.push_back(rest.substr(start, i - start));
  }
  // The target first: the packet's path is inserted last, so a placeholder
  // inside a file name is never filled in.
  fill_placeholder(words, "[TOPATH]", kScratchPrefix);
  const std::string safe_path =
      (!packet_path.empty() && packet_path[0] == '-') ? "./" + packet_path : packet_path;
  fill_placeholder(words, "[ARCHNAME]", safe_path);
  return words;
}

bool IndexReader::at_end() {
  if (length_ - position_ >= kIndexRecordSize) return false;
  // Keep a partial record and read on behind it.
  const size_t left = length_ - position_;
  std::memmove(buffer_, buffer_ + position_, left);
  position_ = 0;
  length_ = left;
  while (length_ < kIndexRecordSize) {
    const size_t got = file_->read(buffer_ + length_, sizeof buffer_ - length_);
    if (got == 0) return true;
    length_ += got;
  }
  return false;
}

IndexRecord IndexReader::next() {
  IndexRecord record;
  std::memcpy(record.block, buffer_ + position_, 4);
  record.conference = static_cast<uint8_t>(buffer_[position_ + 4]);
  position_ += kIndexRecordSize;
  return record;
}

void PacketReader::create_scratch_dir() {
  if (env_.make_directory(kScratchDir)) return;
  // Left over from a run that was stopped: empty it and try once more.
  remove_scratch_dir(env_, printer_.console());
  if (env_.make_directory(kScratchDir)) return;
  throw FatalError("ERROR Creating directory 'TEMPDIR.QWK' -- dir. might already exist!\r\n");
}

void PacketReader::run_archiver() {
  const std::vector<std::string> arguments = archiver_arguments(config_, path_);
  // The archiver writes to the same terminal; what we wrote comes first.
  printer_.console().flush();
  // Its exit status is not used: a failed unpacking shows as a missing
  // MESSAGES.DAT.
  env_.run_program(config_.archiver_path, arguments);
}

void PacketReader::open_packet() {
  create_scratch_dir();
  run_archiver();
  scratch_files_.scan(env_);

  const std::string messages_path = scratch_files_.path_of("MESSAGES.DAT");
  if (!messages_path.empty()) messages_ = env_.open_random_access(messages_path);
  if (!messages_) {
    throw FatalError("Error: Could not open MESSAGES.DAT !", ScratchCleanup::remove);
  }
  message_blocks_ = messages_->size() / kHeaderSize;

  const std::string control_path = scratch_files_.path_of("CONTROL.DAT");
  if (!control_path.empty()) control_file_ = env_.open_sequential(control_path);
  if (!control_file_) {
    throw FatalError("Error: Could not open CONTROL.DAT !", ScratchCleanup::remove);
  }
  control_ = std::make_unique<LineReader>(*control_file_);

  printer_.log_printf("\r\n");
  show_packet_header();
  read_control_line(line_, 254);
  // Numbers are 16-bit: a larger value keeps its low 16 bits.
  entry_count_ = static_cast<int16_t>(static_cast<int16_t>(parse_leading_int(line_)) + 1);
  current_number_ = -1;
  current_name_ = "<ERR>";
}

void PacketReader::close_packet() {
  index_.reset();
  messages_.reset();
  control_.reset();
  control_file_.reset();
  remove_scratch_dir(env_, printer_.console());
}

bool PacketReader::index_at_end() {
  return !index_ || index_->at_end();
}

bool PacketReader::read_message_header(MessageHeader& header) {
  const IndexRecord record = index_->next();
  const uint64_t block = block_number_of(record, message_blocks_);
  if (block == 0 ||
      messages_->read_at((block - 1) * kHeaderSize, header.bytes, kHeaderSize) != kHeaderSize) {
    ++skipped_records_;
    return false;
  }
  return true;
}

}  // namespace brental
