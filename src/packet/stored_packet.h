// The packet model: a packet read into memory by the one loader
// (packet_loader.h), from its archive or from the unpacked files alike:
// CONTROL.DAT, the headers of MESSAGES.DAT in compact form, and for each
// numbered index file the header slots its records name. Every reading of
// the packet (the accounting, each search) walks a stored packet.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "packet/full_name_reader.h"
#include "packet/header_source.h"
#include "packet/header_store.h"
#include "packet/slot_list.h"
#include "util/env.h"

namespace brental {

struct StoredPacket {
  // A slot list entry for an index record that names no block of the file.
  static constexpr uint32_t kDamaged = UINT32_MAX;

  std::string control;  // CONTROL.DAT's bytes
  HeaderStore headers;
  // The block of MESSAGES.DAT (counted from 1) of each slot's header, in
  // increasing order; empty unless asked for (LoadOptions::header_blocks).
  std::vector<uint32_t> header_blocks;
  // Read through index files: by each numbered index file's upper-case
  // name, the slot of each record's header (or kDamaged), in file order.
  bool has_index_files = false;
  std::map<std::string, SlotList, std::less<>> slots_by_index_file;
  // Read by a walk of MESSAGES.DAT: each conference's header slots in file
  // order, keyed by the conference number's low 16 bits.
  std::unordered_map<uint16_t, SlotList> slots_by_conference;

  // What other readers asked for (LoadOptions): further files read
  // whole, by upper-case name (cut: the file is longer than was kept), and
  // the first text blocks after each header, by slot (empty when none were
  // asked for).
  struct WholeFile {
    std::string bytes;
    bool cut = false;
  };
  std::map<std::string, WholeFile, std::less<>> whole_files;
  std::vector<std::string> text_blocks;

  // CONTROL.DAT as a file to read lines from.
  std::unique_ptr<SequentialFile> open_control() const;
  // The headers, conference by conference: through the index files, or as
  // the walk of MESSAGES.DAT found them.
  std::unique_ptr<PacketHeaders> open_headers() const { return open_headers(headers); }
  // The same with the headers of another store (one still being filled).
  // Requires: store outlives what is returned.
  std::unique_ptr<PacketHeaders> open_headers(const HeaderStore& store) const;
  // The header slots of the conference with this number, in the order it
  // is read; null when it has none to read (its index file is missing).
  const SlotList* slots_of(int number) const;
  // HEADERS.DAT and the text after the headers, for the full names.
  std::unique_ptr<FullNameInput> open_full_name_input() const;
};

}  // namespace brental
