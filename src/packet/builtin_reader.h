// The built-in packet reader: a packet archive read in-process, without an
// archiver and without writing anything to disk, through the one loader
// (packet_loader.h). A ZIP of stored and deflated entries is read by
// libzip and ISA-L (zip_stream.h), every other archive by libarchive
// (archive_stream.h).
#pragma once

#include <memory>
#include <string>

#include "packet/entry_stream.h"
#include "packet/packet_loader.h"
#include "packet/stored_packet.h"
#include "util/env.h"

namespace brental {

// The stream that reads the archive: the ZIP stream where it takes the
// archive, else libarchive's. Throws ArchiveError when neither reads it,
// ArchiveFileError when the file could not be read.
// Requires: file outlives the stream.
std::unique_ptr<EntryStream> open_archive_entries(RandomAccessFile& file);

// Reads the packet at path. Throws FatalError with the texts of the
// external path ("Error: Could not open MESSAGES.DAT !", and CONTROL.DAT),
// followed, when the archive itself could not be read, by a line with
// the reason; and as load_packet does.
std::shared_ptr<const StoredPacket> read_packet_builtin(Env& env, const std::string& path,
                                                        const LoadOptions& options = {});

}  // namespace brental
