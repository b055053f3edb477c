#include "util/shared_library.h"

#include <gtest/gtest.h>

#include <string>

#include "packet/libarchive_api.h"

namespace brental {
namespace {

TEST(SharedLibrary, MissingLibrariesAndFunctionsSayWhy) {
  std::string error;
  EXPECT_EQ(open_shared_library("libbrental-no-such-library.so.0", &error), nullptr);
  EXPECT_NE(error.find("libbrental-no-such-library.so.0"), std::string::npos) << error;

  error.clear();
  const auto c_library = open_shared_library("libc.so.6", &error);
  ASSERT_NE(c_library, nullptr) << error;
  EXPECT_NE(c_library->symbol("strlen", &error), nullptr) << error;
  EXPECT_EQ(c_library->symbol("brental_no_such_function", &error), nullptr);
  EXPECT_NE(error.find("brental_no_such_function"), std::string::npos) << error;
}

// The library the build found is the one opened, with every function the
// reader calls.
TEST(SharedLibrary, LibarchiveOpensWithEveryFunction) {
  const Libarchive& functions = libarchive();
#define BRENTAL_EXPECT_FOUND(name) EXPECT_NE(functions.name, nullptr) << #name;
  BRENTAL_LIBARCHIVE_FUNCTIONS(BRENTAL_EXPECT_FOUND)
#undef BRENTAL_EXPECT_FOUND
  archive* reader = functions.archive_read_new();
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(functions.archive_read_free(reader), ARCHIVE_OK);
}

}  // namespace
}  // namespace brental
