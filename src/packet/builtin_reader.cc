#include "packet/builtin_reader.h"

#include "packet/archive_stream.h"
#include "packet/zip_stream.h"
#include "util/fatal_error.h"

namespace brental {

std::unique_ptr<EntryStream> open_archive_entries(RandomAccessFile& file) {
  if (std::unique_ptr<EntryStream> zip = ZipStream::open(file)) return zip;
  return std::make_unique<ArchiveStream>(file);
}

std::shared_ptr<const StoredPacket> read_packet_builtin(Env& env, const std::string& path,
                                                        const LoadOptions& options) {
  try {
    std::unique_ptr<RandomAccessFile> file;
    const Status opened = env.open_unmapped(path, &file);
    if (!opened.ok()) throw ArchiveError(opened.reason());
    const std::unique_ptr<EntryStream> entries = open_archive_entries(*file);
    const StreamAgain stream_again = [&file](uint64_t entry) {
      std::unique_ptr<EntryStream> stream = open_archive_entries(*file);
      for (uint64_t passed = 0; passed <= entry; ++passed) {
        if (!stream->next_entry()) throw ArchiveError("the archive changed while it was read");
      }
      return stream;
    };
    return load_packet(env, *entries, stream_again, path, options, ScratchCleanup::keep);
  } catch (const ArchiveFileError& error) {
    throw read_failure(path, error.status);
  } catch (const NotAnArchiveError&) {
    // Said alone: no MESSAGES.DAT was looked for in it.
    throw FatalError("ERROR: " + path +
                     " is not an archive the built-in reader knows (ZIP, LHA, 7z, RAR or "
                     "cabinet); for ARJ, ARC or ZOO name an external archiver in BRENTAL.CFG.\r\n");
  } catch (const ArchiveError& error) {
    throw FatalError("Error: Could not open MESSAGES.DAT !\r\nThe built-in reader could not read " +
                     path + ": " + error.what() +
                     "; an external archiver named in BRENTAL.CFG may read it.\r\n");
  }
}

}  // namespace brental
