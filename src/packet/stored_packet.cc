#include "packet/stored_packet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace brental {
namespace {

class StoredFile : public SequentialFile {
 public:
  explicit StoredFile(std::string_view bytes) : bytes_(bytes) {}
  Status read(char* buffer, size_t n, size_t* count) override {
    *count = std::min(n, bytes_.size());
    std::memcpy(buffer, bytes_.data(), *count);
    bytes_.remove_prefix(*count);
    return Status();
  }

 private:
  std::string_view bytes_;
};

class StoredHeaderSource : public HeaderSource {
 public:
  StoredHeaderSource(const HeaderStore& store, const std::vector<uint32_t>& blocks,
                     const SlotList& slots)
      : store_(store), blocks_(blocks), slots_(slots) {}

  bool next(MessageHeader& header) override {
    uint32_t slot;
    while (slots_.next(slot)) {
      if (slot != StoredPacket::kDamaged) {
        numbers_ = partial_ ? store_.fill_head(slot, header) : store_.fill(slot, header);
        slot_ = slot;
        block_ = slot < blocks_.size() ? blocks_[slot] : 0;
        return true;
      }
      ++damaged_;
    }
    return false;
  }
  int damaged_records() const override { return damaged_; }
  uint64_t block() const override { return block_; }
  NameFieldNumbers field_numbers() const override { return numbers_.names; }
  FieldNumber date_number() const override { return numbers_.date; }
  void set_partial_headers(bool partial) override { partial_ = partial; }
  void complete(MessageHeader& header) override {
    if (partial_) store_.fill_rest(slot_, header);
  }

 private:
  const HeaderStore& store_;
  HeaderStore::Numbers numbers_;  // of the header given last
  uint32_t slot_ = 0;             // the same
  bool partial_ = false;
  const std::vector<uint32_t>& blocks_;
  uint64_t block_ = 0;
  SlotList::Cursor slots_;
  int damaged_ = 0;
};

class StoredHeaders : public PacketHeaders {
 public:
  StoredHeaders(const StoredPacket& packet, const HeaderStore& store)
      : packet_(packet), store_(store) {}

  std::unique_ptr<HeaderSource> open_conference(int number) override {
    const SlotList* slots = packet_.slots_of(number);
    if (slots == nullptr) return nullptr;
    return std::make_unique<StoredHeaderSource>(store_, packet_.header_blocks, *slots);
  }

 private:
  const StoredPacket& packet_;
  const HeaderStore& store_;
};

// HEADERS.DAT as it was kept, and MESSAGES.DAT's text blocks after each
// kept header, which is where the full names are read.
class StoredFullNameInput : public FullNameInput {
 public:
  explicit StoredFullNameInput(const StoredPacket& packet) : packet_(packet) {}

  bool headers_dat(size_t max_bytes, std::string& bytes, bool& longer) override {
    const auto it = packet_.whole_files.find(std::string_view("HEADERS.DAT"));
    if (it == packet_.whole_files.end()) return false;
    const StoredPacket::WholeFile& file = it->second;
    bytes = file.bytes.substr(0, max_bytes);
    longer = file.cut || file.bytes.size() > max_bytes;
    return true;
  }

  size_t read_messages(uint64_t offset, char* out, size_t n) override {
    // Only the text right after a kept header is there: offset is the
    // start of the block after it.
    const uint64_t header_block = offset / kHeaderSize;
    const std::vector<uint32_t>& blocks = packet_.header_blocks;
    const auto it = std::lower_bound(blocks.begin(), blocks.end(), header_block);
    if (offset % kHeaderSize != 0 || it == blocks.end() || *it != header_block) return 0;
    const auto slot = static_cast<size_t>(it - blocks.begin());
    if (slot >= packet_.text_blocks.size()) return 0;
    const std::string& text = packet_.text_blocks[slot];
    const size_t count = std::min(n, text.size());
    std::copy_n(text.data(), count, out);
    return count;
  }

 private:
  const StoredPacket& packet_;
};

}  // namespace

std::unique_ptr<FullNameInput> StoredPacket::open_full_name_input() const {
  return std::make_unique<StoredFullNameInput>(*this);
}

std::unique_ptr<SequentialFile> StoredPacket::open_control() const {
  return std::make_unique<StoredFile>(control);
}

std::unique_ptr<PacketHeaders> StoredPacket::open_headers(const HeaderStore& store) const {
  return std::make_unique<StoredHeaders>(*this, store);
}

const SlotList* StoredPacket::slots_of(int number) const {
  if (has_index_files) {
    // As on disk: "%03d.NDX" first, then the bare number.
    char padded[16], bare[16];
    std::snprintf(padded, sizeof padded, "%03d.NDX", number);
    std::snprintf(bare, sizeof bare, "%d.NDX", number);
    for (const char* name : {padded, bare}) {
      const auto it = slots_by_index_file.find(std::string_view(name));
      if (it != slots_by_index_file.end()) return &it->second;
    }
    return nullptr;
  }
  const auto it = slots_by_conference.find(static_cast<uint16_t>(number));
  return it != slots_by_conference.end() ? &it->second : nullptr;
}

}  // namespace brental
