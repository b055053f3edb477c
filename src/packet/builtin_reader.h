// The built-in packet reader: a packet archive read in-process, without an
// archiver and without writing anything to disk, through the one loader
// (packet_loader.h) with libarchive's entries.
#pragma once

#include <memory>
#include <string>

#include "packet/packet_loader.h"
#include "packet/stored_packet.h"
#include "util/env.h"

namespace brental {

// Reads the packet at path. Throws FatalError with the texts of the
// external path ("Error: Could not open MESSAGES.DAT !", and CONTROL.DAT),
// followed, when the archive itself could not be read, by a line with
// libarchive's reason; and as load_packet does.
std::shared_ptr<const StoredPacket> read_packet_builtin(Env& env, const std::string& path,
                                                        const LoadOptions& options = {});

}  // namespace brental
