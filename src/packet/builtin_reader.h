// The built-in packet reader: a packet archive read in-process, without an
// archiver and without writing anything to disk.
//
// The packet's files are found as in the unpacked directory: top-level
// plain files only (no directories, links or devices, no name with a '/'
// or '\'), names without regard to case, and of two names that differ only
// in case the first in name order (an entry of exactly the same name as an
// earlier one replaces it, as an archiver overwrites). Any other entry is
// skipped unread.
//
// CONTROL.DAT and the numbered index files are read whole, each capped, so a
// hostile archive cannot make them fill memory. MESSAGES.DAT is only ever
// streamed: the headers that the index files name (or, without index files,
// that the walk of MESSAGES.DAT finds) are kept in compact form as they pass.
// An index file that lies behind MESSAGES.DAT in the archive may name a
// block that was not kept; then MESSAGES.DAT is streamed once more.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "packet/stored_packet.h"
#include "util/env.h"

namespace brental {

// What a reader beyond the statistics may ask for; asking nothing costs
// nothing.
struct BuiltinOptions {
  // Further top-level files kept, by upper-case name, each its first
  // whole_file_bytes bytes (a longer one is cut, not refused):
  // StoredPacket::whole_files.
  std::vector<std::string> whole_files;
  size_t whole_file_bytes = 0;
  // The first text blocks (0 to 4) after each kept header, as far as the
  // header's length in blocks reaches (block_count_of): StoredPacket::text_blocks.
  int text_blocks = 0;
};

// What --full-names reads: HEADERS.DAT and the text blocks of QWKE lines.
BuiltinOptions full_name_options();

// No small file of a packet is larger than this; a larger one ends the run.
constexpr uint64_t kMaxSmallFileBytes = uint64_t{8} << 20;
// Nor all of them together (a packet with thousands of index files).
constexpr uint64_t kMaxSmallFilesBytes = uint64_t{64} << 20;

// Reads the packet at path. Throws FatalError with the texts of the
// external path ("Error: Could not open MESSAGES.DAT !", and CONTROL.DAT),
// followed, when the archive itself could not be read, by a line with
// libarchive's reason; and when a small file passes its cap.
std::shared_ptr<const StoredPacket> read_packet_builtin(Env& env, const std::string& path,
                                                        const BuiltinOptions& options = {});

}  // namespace brental
