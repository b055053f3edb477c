#include "packet/scratch_entries.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brental {
namespace {

// The packet's file name is not in the packet, or it is there and would
// not open: then the reason follows on a line of its own.
std::string could_not_open(std::string_view name, const std::string& path, const Status& failure) {
  std::string text = "Error: Could not open " + std::string(name) + " !";
  if (!path.empty()) text += "\r\n" + path + ": " + failure.reason() + "\r\n";
  return text;
}

[[noreturn]] void fail_to_open(const char* name, const std::string& path, const Status& failure,
                               ScratchCleanup cleanup) {
  throw UnopenedPacketFile(could_not_open(name, path, failure), cleanup);
}

class ScratchEntries : public EntryStream {
 public:
  struct Entry {
    std::string path;
    std::unique_ptr<SequentialFile> file;  // opened when first read
    // MESSAGES.DAT: read where it lies when the file is mapped, so that the
    // blocks the loader steps over are never touched.
    std::unique_ptr<RandomAccessFile> messages;
    uint64_t offset = 0;
  };

  ScratchEntries(Env& env, std::vector<Entry> entries, ScratchCleanup cleanup)
      : env_(env), entries_(std::move(entries)), cleanup_(cleanup), buffer_(kPieceBytes) {}

  bool next_entry() override {
    if (next_ >= entries_.size()) return false;
    current_ = &entries_[next_++];
    return true;
  }
  std::string_view name() const override {
    const std::string_view path = current_->path;
    return path.substr(path.rfind('/') + 1);
  }
  // The scratch files count only plain files.
  FileType type() const override { return FileType::regular; }
  std::optional<std::vector<std::string>> names_after() const override {
    std::vector<std::string> names;
    for (size_t i = next_; i < entries_.size(); ++i) {
      const std::string_view path = entries_[i].path;
      names.emplace_back(path.substr(path.rfind('/') + 1));
    }
    return names;
  }

  bool read_piece(std::string_view* piece) override {
    if (current_->messages) return read_messages_piece(piece);
    if (!current_->file) {
      // One that will not open is no empty file: what it holds cannot be
      // known, as when the archive's own entry cannot be read.
      const Status opened = env_.open_sequential(current_->path, &current_->file);
      if (!opened.ok()) throw FatalError(could_not_open(name(), current_->path, opened), cleanup_);
    }
    size_t got = 0;
    const Status read = current_->file->read(buffer_.data(), buffer_.size(), &got);
    if (!read.ok()) throw read_failure(current_->path, read);
    if (got == 0) return false;
    *piece = std::string_view(buffer_.data(), got);
    return true;
  }

 private:
  static constexpr size_t kPieceBytes = size_t{1} << 18;

  bool read_messages_piece(std::string_view* piece) {
    RandomAccessFile& file = *current_->messages;
    const std::string_view mapped = file.mapped();
    if (!mapped.empty()) {
      if (current_->offset > 0) return false;
      current_->offset = mapped.size();
      *piece = mapped;
      return true;
    }
    size_t got = 0;
    const Status read = file.read_at(current_->offset, buffer_.data(), buffer_.size(), &got);
    if (!read.ok()) throw read_failure(current_->path, read);
    if (got == 0) return false;
    current_->offset += got;
    *piece = std::string_view(buffer_.data(), got);
    return true;
  }

  Env& env_;
  std::vector<Entry> entries_;
  ScratchCleanup cleanup_;
  size_t next_ = 0;
  Entry* current_ = nullptr;
  std::vector<char> buffer_;
};

}  // namespace

std::shared_ptr<const StoredPacket> load_unpacked_packet(Env& env, const ScratchFiles& files,
                                                         const std::string& path,
                                                         const LoadOptions& options,
                                                         ScratchCleanup cleanup) {
  const std::string messages_path = files.path_of("MESSAGES.DAT");
  std::unique_ptr<RandomAccessFile> messages;
  const Status messages_opened = messages_path.empty()
                                     ? Status::failed(ENOENT)
                                     : env.open_random_access(messages_path, &messages);
  if (!messages_opened.ok()) fail_to_open("MESSAGES.DAT", messages_path, messages_opened, cleanup);
  const std::string control_path = files.path_of("CONTROL.DAT");
  std::unique_ptr<SequentialFile> control;
  const Status control_opened =
      control_path.empty() ? Status::failed(ENOENT) : env.open_sequential(control_path, &control);
  if (!control_opened.ok()) fail_to_open("CONTROL.DAT", control_path, control_opened, cleanup);
  std::vector<ScratchEntries::Entry> entries;
  for (const std::string& upper : files.upper_names()) {
    if (upper == "MESSAGES.DAT") continue;
    ScratchEntries::Entry entry{files.path_of(upper), nullptr, nullptr};
    if (upper == "CONTROL.DAT") entry.file = std::move(control);
    entries.push_back(std::move(entry));
  }
  entries.push_back({messages_path, nullptr, std::move(messages)});
  ScratchEntries stream(env, std::move(entries), cleanup);
  // MESSAGES.DAT comes last: no index file is read after it.
  const StreamAgain none = [](uint64_t) -> std::unique_ptr<EntryStream> { return nullptr; };
  return load_packet(env, stream, none, path, options, cleanup);
}

}  // namespace brental
