// The one loader of a packet: every reading of one, by the built-in reader
// from the archive or from the directory an archiver unpacked it into,
// builds the same packet in memory (stored_packet.h) from a stream of its
// entries (entry_stream.h).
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
// that the walk of MESSAGES.DAT finds) are kept in compact form as they pass
// (header_picker.h). An index file that comes behind MESSAGES.DAT may name
// a block that was not kept; then MESSAGES.DAT is streamed once more.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "packet/entry_stream.h"
#include "packet/stored_packet.h"
#include "packet/stream_watcher.h"
#include "util/env.h"
#include "util/fatal_error.h"

namespace brental {

// What a reader beyond the statistics may ask for; asking nothing costs
// nothing.
struct LoadOptions {
  // Further top-level files kept, by upper-case name, each its first
  // whole_file_bytes bytes (a longer one is cut, not refused):
  // StoredPacket::whole_files.
  std::vector<std::string> whole_files;
  size_t whole_file_bytes = 0;
  // The first text blocks (0 to 4) after each kept header, as far as the
  // header's length in blocks reaches (block_count_of):
  // StoredPacket::text_blocks.
  int text_blocks = 0;
  // Whether each header's block in MESSAGES.DAT stays known
  // (StoredPacket::header_blocks), which the full names are found by; 4
  // bytes a message otherwise let go once the index files are resolved.
  bool header_blocks = false;
  // Told how far the keeping of the headers has come while MESSAGES.DAT
  // streams, where the packet has index files and the stream can tell that
  // none of CONTROL.DAT, an index file or MESSAGES.DAT comes after it (see
  // stream_watcher.h). Requires: it outlives the load.
  StreamWatcher* watcher = nullptr;
};

// What --full-names reads: HEADERS.DAT and the text blocks of QWKE lines.
LoadOptions full_name_options();

// No small file of a packet is larger than this; a larger one ends the run.
constexpr uint64_t kMaxSmallFileBytes = uint64_t{8} << 20;
// Nor all of them together (a packet with thousands of index files).
constexpr uint64_t kMaxSmallFilesBytes = uint64_t{64} << 20;

// The entries once more, moved on to the entry of this number (counted
// from 0), for a second pass over MESSAGES.DAT.
using StreamAgain = std::function<std::unique_ptr<EntryStream>(uint64_t entry)>;

// Reads the packet from its entries; path names the packet in what the
// run is told. Throws FatalError (with cleanup) with the texts "Error:
// Could not open MESSAGES.DAT !" (or CONTROL.DAT) and a listing of what the
// entries held; when a small file passes its cap; and when the headers do
// not fit in memory. Throws what the stream throws.
std::shared_ptr<const StoredPacket> load_packet(Env& env, EntryStream& entries,
                                                const StreamAgain& stream_again,
                                                const std::string& path, const LoadOptions& options,
                                                ScratchCleanup cleanup);

}  // namespace brental
