// stream_archive: reads every entry of an archive through the built-in
// reader's stream and throws the bytes away: the stream the built-in reader
// picks (libzip and ISA-L for a ZIP of stored and deflated entries,
// libarchive for the rest), or with --libarchive libarchive's alone. What it
// takes is the floor of a built-in run: the inflating and checking of the
// archive alone, with nothing kept and nothing counted (bench/run sets it
// beside brental).
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "packet/archive_stream.h"
#include "packet/builtin_reader.h"
#include "platform/env_posix.h"

int main(int argc, char** argv) {
  const bool libarchive = argc == 3 && std::strcmp(argv[1], "--libarchive") == 0;
  if (argc != 2 && !libarchive) {
    std::fputs("Usage: stream_archive [--libarchive] ARCHIVE\n", stderr);
    return 2;
  }
  const char* path = argv[argc - 1];
  brental::PosixEnv env;
  std::unique_ptr<brental::RandomAccessFile> file;
  const brental::Status opened = env.open_unmapped(path, &file);
  if (!opened.ok()) {
    std::fprintf(stderr, "stream_archive: %s: %s\n", path, opened.reason().c_str());
    return 1;
  }
  uint64_t entries = 0, bytes = 0;
  try {
    const std::unique_ptr<brental::EntryStream> stream =
        libarchive ? std::make_unique<brental::ArchiveStream>(*file)
                   : brental::open_archive_entries(*file);
    for (; stream->next_entry(); ++entries) {
      std::string_view piece;
      while (stream->read_piece(&piece)) bytes += piece.size();
    }
  } catch (const brental::ArchiveError& error) {
    std::fprintf(stderr, "stream_archive: %s: %s\n", path, error.what());
    return 1;
  }
  std::printf("%llu entries, %llu bytes\n", static_cast<unsigned long long>(entries),
              static_cast<unsigned long long>(bytes));
  return 0;
}
