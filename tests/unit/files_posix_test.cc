// The POSIX files: a new file written in pieces, as a document is made.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/env_posix.h"
#include "tools/temp_dir.h"

namespace brental {
namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each piece goes to the file as it comes, and the file reads as a page
// does (the mode the umask leaves, not mkstemp's owner-only one).
TEST(FilesPosix, ANewFileWrittenInPieces) {
  tools::TempDir dir;
  PosixEnv env;
  std::string path;
  const Status written =
      env.write_new_file_streamed((dir / "r.json.tmp").string(),
                                  [](const TextWriter& write) {
                                    for (const char* piece : {"{\n", "  \"format\": 1", "\n}\n"}) {
                                      if (const Status status = write(piece); !status.ok())
                                        return status;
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
  PosixEnv env;
  std::string path;
  const Status written =
      env.write_new_file_streamed((dir / "r.json.tmp").string(),
                                  [](const TextWriter& write) {
                                    if (const Status status = write("{\n"); !status.ok())
                                      return status;
                                    return Status::failed(ENOSPC);
                                  },
                                  &path);
  EXPECT_EQ(written.error_number(), ENOSPC);
  EXPECT_TRUE(std::filesystem::exists(path)) << path;
}

}  // namespace
}  // namespace brental
