#include "packet/packet_files.h"

#include "util/fatal_error.h"

namespace brental {
namespace {

class ScratchFullNameInput : public FullNameInput {
 public:
  ScratchFullNameInput(Env& env, std::string headers_path, RandomAccessFile& messages,
                       std::string messages_path)
      : env_(env),
        headers_path_(std::move(headers_path)),
        messages_(messages),
        messages_path_(std::move(messages_path)) {}

  bool headers_dat(size_t max_bytes, std::string& bytes, bool& longer) override {
    bytes.clear();
    longer = false;
    std::unique_ptr<SequentialFile> file;
    if (headers_path_.empty() || !env_.open_sequential(headers_path_, &file).ok()) return false;
    char buffer[1 << 16];
    for (;;) {
      size_t got = 0;
      const Status read = file->read(buffer, sizeof buffer, &got);
      if (!read.ok()) throw read_failure(headers_path_, read);
      if (got == 0) break;
      const size_t room = max_bytes - bytes.size();
      if (got > room) {
        bytes.append(buffer, room);
        longer = true;
        break;
      }
      bytes.append(buffer, got);
    }
    return true;
  }

  size_t read_messages(uint64_t offset, char* out, size_t n) override {
    size_t total = 0;
    while (total < n) {
      size_t got = 0;
      const Status read = messages_.read_at(offset + total, out + total, n - total, &got);
      if (!read.ok()) throw read_failure(messages_path_, read);
      if (got == 0) break;
      total += got;
    }
    return total;
  }

 private:
  Env& env_;
  std::string headers_path_;
  RandomAccessFile& messages_;
  std::string messages_path_;
};

// The packet's file name is not in the packet, or it is there and would
// not open: then the reason follows on a line of its own.
[[noreturn]] void fail_to_open(const char* name, const std::string& path, const Status& failure,
                               ScratchCleanup cleanup) {
  std::string text = std::string("Error: Could not open ") + name + " !";
  if (!path.empty()) text += "\r\n" + path + ": " + failure.reason() + "\r\n";
  throw FatalError(text, cleanup);
}

}  // namespace

PacketFiles::PacketFiles(Env& env, const ScratchFiles& files, ScratchCleanup cleanup_on_failure,
                         std::shared_ptr<const MessagePositions> known_positions) {
  const std::string messages_path = files.path_of("MESSAGES.DAT");
  const Status messages_opened = messages_path.empty()
                                     ? Status::failed(ENOENT)
                                     : env.open_random_access(messages_path, &messages_);
  if (!messages_opened.ok()) {
    fail_to_open("MESSAGES.DAT", messages_path, messages_opened, cleanup_on_failure);
  }

  const std::string control_path = files.path_of("CONTROL.DAT");
  const Status control_opened = control_path.empty()
                                    ? Status::failed(ENOENT)
                                    : env.open_sequential(control_path, &control_file_);
  if (!control_opened.ok()) {
    fail_to_open("CONTROL.DAT", control_path, control_opened, cleanup_on_failure);
  }
  control_ = std::make_unique<LineReader>(*control_file_, control_path);

  header_block_ = read_header_block(*control_);
  if (has_numbered_index_files(files)) {
    headers_ = std::make_unique<IndexFileHeaders>(env, files, *messages_);
  } else {
    positions_ =
        known_positions
            ? std::move(known_positions)
            : std::make_shared<const MessagePositions>(walk_messages(*messages_, messages_path));
    headers_ = std::make_unique<WalkedHeaders>(*messages_, positions_, messages_path);
  }
  walk_ = std::make_unique<ConferenceWalk>(*control_, header_block_.entry_count, *headers_);
  full_name_input_ = std::make_unique<ScratchFullNameInput>(env, files.path_of("HEADERS.DAT"),
                                                            *messages_, messages_path);
}

PacketFiles::PacketFiles(std::shared_ptr<const StoredPacket> packet) : stored_(std::move(packet)) {
  control_file_ = stored_->open_control();
  control_ = std::make_unique<LineReader>(*control_file_, "CONTROL.DAT");
  header_block_ = read_header_block(*control_);
  headers_ = stored_->open_headers();
  walk_ = std::make_unique<ConferenceWalk>(*control_, header_block_.entry_count, *headers_);
  full_name_input_ = stored_->open_full_name_input();
}

}  // namespace brental
