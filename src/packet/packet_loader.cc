#include "packet/packet_loader.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <optional>
#include <stdexcept>

#include "packet/archive_listing.h"
#include "packet/full_name_reader.h"
#include "packet/header_picker.h"
#include "packet/index_headers.h"
#include "packet/message_header.h"
#include "util/interrupt.h"
#include "util/text_helpers.h"

namespace brental {
namespace {

bool is_top_level_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string_view::npos;
}

// Whether an entry of this name takes the place of the one chosen so far
// ("" for none): the first in name order, a later one of the same name
// replacing it.
bool takes_place(const std::string& chosen, std::string_view name) {
  return chosen.empty() || name <= chosen;
}

void stream_messages(EntryStream& stream, HeaderPicker& picker) {
  std::string_view piece;
  while (stream.read_piece(&piece)) {
    // Ctrl-C is noticed while a large archive streams past, as it is while
    // an external archiver runs.
    check_interrupt();
    picker.feed(piece);
  }
  picker.finish();
}

struct SmallFile {
  std::string name;  // as stored in the archive
  std::string bytes;
  bool cut = false;   // a file asked for, longer than was kept
  uint64_t size = 0;  // the bytes read, for the cap of them all
  // A numbered index file's records, decoded as the file is read (its
  // bytes are then let go): the block each names, 0 where none.
  std::vector<uint32_t> blocks;
};

std::string too_large(const std::string& what, const std::string& path, uint64_t limit) {
  return "ERROR: " + what + " in " + path + " holds more than " + std::to_string(limit >> 20) +
         " MiB; a packet's control and index files are far smaller, so this is no packet "
         "Brental can read.\r\n";
}

// The block numbers that an index file's whole records name, each within
// 32 bits (0 where a record names none).
std::vector<uint32_t> named_blocks(const std::string& index) {
  std::vector<uint32_t> blocks;
  blocks.reserve(index.size() / kIndexRecordSize);
  for (size_t at = 0; at + kIndexRecordSize <= index.size(); at += kIndexRecordSize) {
    IndexRecord record;
    std::memcpy(record.block, index.data() + at, 4);
    record.conference = static_cast<uint8_t>(index[at + 4]);
    blocks.push_back(static_cast<uint32_t>(block_number_of(record, UINT32_MAX)));
  }
  return blocks;
}

// Every block that the numbered index files name, up to max_block, in
// increasing order.
std::vector<uint32_t> wanted_blocks(const std::map<std::string, SmallFile>& small,
                                    uint64_t max_block) {
  std::vector<uint32_t> named;
  size_t records = 0;
  for (const auto& [upper, file] : small) records += file.blocks.size();
  named.reserve(records);
  uint32_t largest = 0;
  // A mail door writes the conferences one after the other, and their
  // index files name the blocks in order: then the blocks, taken file by
  // file, are in order already.
  bool increasing = true;
  for (const auto& [upper, file] : small) {
    for (uint32_t block : file.blocks) {
      if (block == 0 || block > max_block) continue;
      increasing = increasing && block > largest;
      named.push_back(block);
      largest = std::max(largest, block);
    }
  }
  if (increasing) return named;
  // Index files list their blocks close together: a bit per block up to the
  // largest costs less than sorting, unless the largest lies far out.
  if (largest / 64 > named.size() + 4096) {
    std::sort(named.begin(), named.end());
    named.erase(std::unique(named.begin(), named.end()), named.end());
    return named;
  }
  std::vector<uint64_t> bits(largest / 64 + 1, 0);
  for (uint32_t block : named) bits[block / 64] |= uint64_t{1} << (block % 64);
  named.clear();
  for (size_t word = 0; word < bits.size(); ++word) {
    for (uint64_t w = bits[word]; w != 0; w &= w - 1) {
      named.push_back(static_cast<uint32_t>(word * 64 + static_cast<unsigned>(__builtin_ctzll(w))));
    }
  }
  return named;
}

bool has_index_files(const std::map<std::string, SmallFile>& small) {
  return std::any_of(small.begin(), small.end(),
                     [](const auto& file) { return is_numbered_index_name(file.first); });
}

// Whether the stream can tell that no entry after the current one is
// CONTROL.DAT, an index file or MESSAGES.DAT, any of which would change
// how the headers are read.
bool no_packet_file_follows(const EntryStream& stream) {
  const std::optional<std::vector<std::string>> later = stream.names_after();
  if (!later) return false;
  return std::none_of(later->begin(), later->end(), [](std::string name) {
    upper_case_ascii(name);
    return name == "MESSAGES.DAT" || name == "CONTROL.DAT" || is_numbered_index_name(name);
  });
}

// Each numbered index file's records as slots: a block's place among kept
// (the blocks kept, in increasing order), or kDamaged for one not there.
void resolve_slots(const std::map<std::string, SmallFile>& small, const std::vector<uint32_t>& kept,
                   StoredPacket& packet) {
  // Records mostly name the block after the one before: that is tried
  // first.
  size_t next = 0;
  const auto slot_of = [&](uint64_t block) {
    if (block == 0) return StoredPacket::kDamaged;
    if (next >= kept.size() || kept[next] != block) {
      const auto it = std::lower_bound(kept.begin(), kept.end(), block);
      if (it == kept.end() || *it != block) return StoredPacket::kDamaged;
      next = static_cast<size_t>(it - kept.begin());
    }
    return static_cast<uint32_t>(next++);
  };
  for (const auto& [upper, file] : small) {
    if (!is_numbered_index_name(upper)) continue;
    SlotList& slots = packet.slots_by_index_file[upper];
    // A block past the end of the file was never kept: no slot.
    for (uint32_t block : file.blocks) slots.push_back(slot_of(block));
    slots.shrink_to_fit();
  }
}

class PacketLoader {
 public:
  PacketLoader(Env& env, const std::string& path, const LoadOptions& options,
               ScratchCleanup cleanup)
      : env_(env), path_(path), options_(options), cleanup_(cleanup) {}

  std::shared_ptr<const StoredPacket> load(EntryStream& entries, const StreamAgain& stream_again) {
    for (uint64_t entry = 0; entries.next_entry(); ++entry) {
      check_interrupt();
      take_entry(entries, entry);
    }
    if (!messages_) {
      throw FatalError("Error: Could not open MESSAGES.DAT !\r\n" + listing_.text(), cleanup_);
    }
    const auto control = small_.find("CONTROL.DAT");
    if (control == small_.end()) {
      throw FatalError("Error: Could not open CONTROL.DAT !\r\n" + listing_.text(), cleanup_);
    }

    auto packet = std::make_shared<StoredPacket>();
    packet->control = std::move(control->second.bytes);
    packet->has_index_files = has_index_files(small_);
    if (packet->has_index_files) {
      const uint64_t message_blocks = messages_->size() / kHeaderSize;
      // With every index file read before MESSAGES.DAT, each block they
      // name within the file was kept as it passed.
      if (index_after_messages_) read_blocks_named_late(stream_again, message_blocks);
      if (early_) {
        take_early_slots(*packet);
      } else {
        resolve_index_files(*packet);
      }
    }
    messages_->store_into(*packet);
    if (packet->has_index_files) packet->slots_by_conference.clear();
    if (!options_.header_blocks) packet->header_blocks = std::vector<uint32_t>();
    for (const std::string& name : options_.whole_files) {
      const auto it = small_.find(name);
      if (it == small_.end()) continue;
      packet->whole_files[name] = {std::move(it->second.bytes), it->second.cut};
    }
    return packet;
  }

 private:
  bool asked_for(const std::string& upper) const {
    return std::find(options_.whole_files.begin(), options_.whole_files.end(), upper) !=
           options_.whole_files.end();
  }

  void take_entry(EntryStream& stream, uint64_t entry) {
    listing_.add_entry(stream.name(), stream.type());
    if (!stream.is_regular_file() || !is_top_level_name(stream.name())) return;
    std::string upper(stream.name());
    upper_case_ascii(upper);
    if (upper == "MESSAGES.DAT") {
      if (!takes_place(messages_name_, stream.name())) return;
      messages_name_ = stream.name();
      messages_entry_ = entry;
      // The index files read so far name the headers to keep; without any,
      // the walk finds them.
      const bool index_first = has_index_files(small_);
      wanted_ = wanted_blocks(small_, UINT32_MAX);
      StreamWatcher* watcher = watcher_for(stream);
      // The block numbers resolve the index files at the end, unless their
      // slots are known already (watched), and find the full names.
      messages_.emplace(env_, index_first ? &wanted_ : nullptr, !index_first, options_.text_blocks,
                        watcher, options_.header_blocks || !early_);
      // The picker has its copy, which it lets go as the stream passes.
      wanted_ = std::vector<uint32_t>();
      if (watcher != nullptr) watcher->stream_starts(*early_, messages_->store());
      stream_messages(stream, *messages_);
      return;
    }
    const bool index_file = is_numbered_index_name(upper);
    const bool packet_file = upper == "CONTROL.DAT" || index_file;
    if (!packet_file && !asked_for(upper)) return;
    SmallFile& file = small_[upper];
    if (!takes_place(file.name, stream.name())) return;
    if (index_file && messages_) index_after_messages_ = true;
    if (packet_file) small_bytes_ -= file.size;
    file = SmallFile{};
    file.name = stream.name();
    std::string_view piece;
    while (stream.read_piece(&piece)) {
      check_interrupt();
      if (!packet_file) {
        // Kept as far as asked, the rest passed over.
        const size_t room = options_.whole_file_bytes - file.bytes.size();
        file.bytes.append(piece.substr(0, room));
        if (piece.size() > room) {
          file.cut = true;
          return;
        }
        continue;
      }
      if (piece.size() > kMaxSmallFileBytes - file.bytes.size()) {
        throw FatalError(too_large(file.name, path_, kMaxSmallFileBytes), cleanup_);
      }
      if (piece.size() > kMaxSmallFilesBytes - small_bytes_) {
        throw FatalError(
            too_large("the control and index files together", path_, kMaxSmallFilesBytes),
            cleanup_);
      }
      file.bytes.append(piece);
      small_bytes_ += piece.size();
    }
    file.size = file.bytes.size();
    if (index_file) {
      // Decoded once, while MESSAGES.DAT is still to come: the reading of
      // the index after the stream only looks the blocks up.
      file.blocks = named_blocks(file.bytes);
      // Swapped out, not assigned: a string assigned an empty one keeps
      // its room.
      std::string().swap(file.bytes);
    }
  }

  // An index file came after MESSAGES.DAT: the blocks it names that were
  // passed over are read in a second pass over MESSAGES.DAT.
  void read_blocks_named_late(const StreamAgain& stream_again, uint64_t message_blocks) {
    const std::vector<uint32_t> needed = wanted_blocks(small_, message_blocks);
    const std::vector<uint32_t>& kept = messages_->kept_blocks();
    if (std::includes(kept.begin(), kept.end(), needed.begin(), needed.end())) return;
    messages_.emplace(env_, &needed, false, options_.text_blocks);
    const std::unique_ptr<EntryStream> stream = stream_again(messages_entry_);
    stream_messages(*stream, *messages_);
  }

  void resolve_index_files(StoredPacket& packet) {
    resolve_slots(small_, messages_->kept_blocks(), packet);
    // The slots replace the records.
    for (auto& [upper, file] : small_) file.blocks = std::vector<uint32_t>();
  }

  // The slots resolved as the stream started are the packet's, but for a
  // block never kept (past the end of MESSAGES.DAT), which names no header.
  void take_early_slots(StoredPacket& packet) {
    const uint32_t kept = messages_->store().size();
    for (auto& [upper, slots] : early_->slots_by_index_file) {
      SlotList::Cursor cursor(slots);
      bool all_kept = true;
      for (uint32_t slot; all_kept && cursor.next(slot);) {
        all_kept = slot == StoredPacket::kDamaged || slot < kept;
      }
      if (!all_kept) {
        SlotList resolved;
        SlotList::Cursor again(slots);
        for (uint32_t slot; again.next(slot);) {
          resolved.push_back(slot < kept ? slot : StoredPacket::kDamaged);
        }
        resolved.shrink_to_fit();
        slots = std::move(resolved);
      }
      packet.slots_by_index_file[upper] = std::move(slots);
    }
  }

  // A watcher is told of the stream when nothing after MESSAGES.DAT can
  // change how its headers are read. Each index record's slot is then its
  // block's place among the wanted blocks, since the headers are kept in
  // that order (a block past the end of the file is never kept, and its
  // conference is never complete before the end).
  StreamWatcher* watcher_for(const EntryStream& stream) {
    const auto control = small_.find("CONTROL.DAT");
    if (options_.watcher == nullptr || control == small_.end() || !no_packet_file_follows(stream)) {
      return nullptr;
    }
    early_.emplace();
    early_->control = control->second.bytes;
    early_->has_index_files = has_index_files(small_);
    if (early_->has_index_files) {
      resolve_slots(small_, wanted_, *early_);
      // The slots replace the records (take_early_slots).
      for (auto& [upper, file] : small_) file.blocks = std::vector<uint32_t>();
    }
    return options_.watcher;
  }

  Env& env_;
  const std::string& path_;
  const LoadOptions& options_;
  ScratchCleanup cleanup_;
  std::map<std::string, SmallFile> small_;  // by upper-case name
  uint64_t small_bytes_ = 0;
  std::string messages_name_;
  uint64_t messages_entry_ = 0;
  std::vector<uint32_t> wanted_;
  // What a watcher of the stream reads the headers through (watcher_for):
  // before messages_, whose thread may read it until messages_ is gone.
  std::optional<StoredPacket> early_;
  std::optional<HeaderPicker> messages_;
  bool index_after_messages_ = false;  // an index file taken after MESSAGES.DAT
  ArchiveListing listing_;             // what the archive holds, should it hold no packet
};

}  // namespace

LoadOptions full_name_options() {
  LoadOptions options;
  options.whole_files = {"HEADERS.DAT"};
  options.whole_file_bytes = HeadersDat::kMaxSize;
  options.text_blocks = FullNameReader::kMaxKludgeBlocks;
  options.header_blocks = true;
  return options;
}

std::shared_ptr<const StoredPacket> load_packet(Env& env, EntryStream& entries,
                                                const StreamAgain& stream_again,
                                                const std::string& path, const LoadOptions& options,
                                                ScratchCleanup cleanup) {
  try {
    return PacketLoader(env, path, options, cleanup).load(entries, stream_again);
  } catch (const PacketTooBig&) {
    throw FatalError("ERROR: " + path +
                         " holds more message headers or names than one run can keep (over 2 "
                         "billion) -> packet too big !\r\n",
                     cleanup);
  } catch (const std::bad_alloc&) {
    throw FatalError("ERROR: Not enough memory to keep the headers of " + path + ".\r\n", cleanup);
  } catch (const std::length_error&) {
    throw FatalError("ERROR: Not enough memory to keep the headers of " + path + ".\r\n", cleanup);
  }
}

}  // namespace brental
