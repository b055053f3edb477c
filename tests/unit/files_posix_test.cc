// The POSIX files: a new file written in pieces, as a document is made;
// whether a name still leads to a file held open.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/env_posix.h"
#include "support/store_dir.h"
#include "tools/temp_dir.h"

namespace brental {
namespace {

using testing::read_file;

// A new file beside r.json in dir, its contents from produce; its name to
// *path.
Status streamed(const tools::TempDir& dir, const std::function<Status(const TextWriter&)>& produce,
                std::string* path) {
  return PosixEnv().write_new_file_streamed((dir / "r.json.tmp").string(), produce, path);
}

// Each piece goes to the file as it comes, and the file reads as a page
// does (the mode the umask leaves, not mkstemp's owner-only one).
TEST(FilesPosix, ANewFileWrittenInPieces) {
  tools::TempDir dir;
  std::string path;
  const Status written = streamed(
      dir,
      [](const TextWriter& write) {
        for (const char* piece : {"{\n", "  \"format\": 1", "\n}\n"}) {
          if (const Status status = write(piece); !status.ok()) return status;
        }
        return Status();
      },
      &path);
  ASSERT_TRUE(written.ok()) << written.reason();
  EXPECT_EQ(path.rfind((dir / "r.json.tmp").string(), 0), 0u) << path;
  EXPECT_EQ(read_file(path), "{\n  \"format\": 1\n}\n");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

// A piece that cannot be made ends the writing with its reason; the file
// is named, so that the caller removes it.
TEST(FilesPosix, AFailedPieceSaysWhyAndNamesTheFile) {
  tools::TempDir dir;
  std::string path;
  const Status written = streamed(
      dir,
      [](const TextWriter& write) {
        if (const Status status = write("{\n"); !status.ok()) return status;
        return Status::failed(ENOSPC);
      },
      &path);
  EXPECT_EQ(written.error_number(), ENOSPC);
  EXPECT_TRUE(std::filesystem::exists(path)) << path;
}

// A lock file removed and made again under its name, while the old one is
// still held open, is another file on the same device: a lock on the old
// one would keep nobody out.
TEST(FilesPosix, ANameLeadsOnlyToTheFileItNamesNow) {
  tools::TempDir dir;
  const std::string path = (dir / "MYBBS.LCK").string();
  const auto make = [&path] {
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  };
  const int old_file = make();
  ASSERT_GE(old_file, 0);
  EXPECT_TRUE(names_open_file(path, old_file));
  ASSERT_EQ(::unlink(path.c_str()), 0);
  EXPECT_FALSE(names_open_file(path, old_file));  // the name leads nowhere
  const int new_file = make();
  ASSERT_GE(new_file, 0);
  EXPECT_FALSE(names_open_file(path, old_file));
  EXPECT_TRUE(names_open_file(path, new_file));
  ::close(new_file);
  ::close(old_file);
}

}  // namespace
}  // namespace brental
