// The files an archiver unpacked into the scratch directory, read through
// Env as a stream of entries for the one loader (packet_loader.h).
#pragma once

#include <memory>
#include <string>

#include "packet/packet_loader.h"
#include "packet/scratch_dir.h"
#include "packet/stored_packet.h"
#include "util/env.h"
#include "util/fatal_error.h"

namespace brental {

// MESSAGES.DAT or CONTROL.DAT of the scratch directory does not open.
class UnopenedPacketFile : public FatalError {
 public:
  using FatalError::FatalError;
};

// Loads the unpacked packet; path names it in what the run is told. Its
// files come in name order with MESSAGES.DAT last, so that every index file
// is read before it. MESSAGES.DAT, then CONTROL.DAT must open: otherwise
// throws UnopenedPacketFile "Error: Could not open MESSAGES.DAT !" (or
// CONTROL.DAT), followed by the file's path and the reason when it is
// there, with cleanup. Any other file the loader reads (an index file,
// HEADERS.DAT) that does not open ends the run the same way, with a
// FatalError; and throws as load_packet does.
std::shared_ptr<const StoredPacket> load_unpacked_packet(Env& env, const ScratchFiles& files,
                                                         const std::string& path,
                                                         const LoadOptions& options,
                                                         ScratchCleanup cleanup);

}  // namespace brental
