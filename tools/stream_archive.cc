// stream_archive: reads every entry of an archive through the built-in
// reader's libarchive stream and throws the bytes away. What it takes is the
// floor of a built-in run: the inflating and checking of the archive alone,
// with nothing kept and nothing counted (bench/run sets it beside brental).
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "packet/archive_stream.h"
#include "platform/env_posix.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: stream_archive ARCHIVE\n", stderr);
    return 2;
  }
  brental::PosixEnv env;
  std::unique_ptr<brental::RandomAccessFile> file;
  const brental::Status opened = env.open_unmapped(argv[1], &file);
  if (!opened.ok()) {
    std::fprintf(stderr, "stream_archive: %s: %s\n", argv[1], opened.reason().c_str());
    return 1;
  }
  uint64_t entries = 0, bytes = 0;
  try {
    brental::ArchiveStream stream(*file);
    for (; stream.next_entry(); ++entries) {
      std::string_view piece;
      while (stream.read_piece(&piece)) bytes += piece.size();
    }
  } catch (const brental::ArchiveError& error) {
    std::fprintf(stderr, "stream_archive: %s: %s\n", argv[1], error.what());
    return 1;
  }
  std::printf("%llu entries, %llu bytes\n", static_cast<unsigned long long>(entries),
              static_cast<unsigned long long>(bytes));
  return 0;
}
