#include "packet/scratch_entries.h"

#include <utility>
#include <vector>

namespace brental {
namespace {

// The packet's file name is not in the packet, or it is there and would
// not open: then the reason follows on a line of its own.
[[noreturn]] void fail_to_open(const char* name, const std::string& path, const Status& failure,
                               ScratchCleanup cleanup) {
  std::string text = std::string("Error: Could not open ") + name + " !";
  if (!path.empty()) text += "\r\n" + path + ": " + failure.reason() + "\r\n";
  throw UnopenedPacketFile(text, cleanup);
}

std::unique_ptr<SequentialFile> open_packet_file(Env& env, const ScratchFiles& files,
                                                 const char* name, ScratchCleanup cleanup) {
  const std::string path = files.path_of(name);
  std::unique_ptr<SequentialFile> file;
  const Status opened = path.empty() ? Status::failed(ENOENT) : env.open_sequential(path, &file);
  if (!opened.ok()) fail_to_open(name, path, opened, cleanup);
  return file;
}

class ScratchEntries : public EntryStream {
 public:
  struct Entry {
    std::string path;
    std::unique_ptr<SequentialFile> file;  // opened when first read
  };

  ScratchEntries(Env& env, std::vector<Entry> entries)
      : env_(env), entries_(std::move(entries)), buffer_(kPieceBytes) {}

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

  bool read_piece(std::string_view* piece) override {
    // One that will not open reads as empty, as a file the archiver left
    // cut short.
    if (!current_->file && !env_.open_sequential(current_->path, &current_->file).ok()) {
      return false;
    }
    const size_t got = current_->file->read(buffer_.data(), buffer_.size());
    if (got == 0) return false;
    *piece = std::string_view(buffer_.data(), got);
    return true;
  }

 private:
  static constexpr size_t kPieceBytes = size_t{1} << 18;

  Env& env_;
  std::vector<Entry> entries_;
  size_t next_ = 0;
  Entry* current_ = nullptr;
  std::vector<char> buffer_;
};

}  // namespace

std::shared_ptr<const StoredPacket> load_unpacked_packet(Env& env, const ScratchFiles& files,
                                                         const std::string& path,
                                                         const LoadOptions& options,
                                                         ScratchCleanup cleanup) {
  std::unique_ptr<SequentialFile> messages = open_packet_file(env, files, "MESSAGES.DAT", cleanup);
  std::unique_ptr<SequentialFile> control = open_packet_file(env, files, "CONTROL.DAT", cleanup);
  std::vector<ScratchEntries::Entry> entries;
  for (const std::string& upper : files.upper_names()) {
    if (upper == "MESSAGES.DAT") continue;
    ScratchEntries::Entry entry{files.path_of(upper), nullptr};
    if (upper == "CONTROL.DAT") entry.file = std::move(control);
    entries.push_back(std::move(entry));
  }
  entries.push_back({files.path_of("MESSAGES.DAT"), std::move(messages)});
  ScratchEntries stream(env, std::move(entries));
  // MESSAGES.DAT comes last: no index file is read after it.
  const StreamAgain none = [](uint64_t) -> std::unique_ptr<EntryStream> { return nullptr; };
  return load_packet(env, stream, none, path, options, cleanup);
}

}  // namespace brental
