// libarchive, opened on first use: a ZIP packet of stored and deflated
// entries (nearly every packet) is read through libzip and ISA-L, and the
// runs that read one are spared the loading of libarchive and the many
// libraries it brings (XML, ICU, a dozen compressors), about 1.8 ms of every
// start.
#pragma once

#include <archive.h>
#include <archive_entry.h>

namespace brental {

// The functions of libarchive the built-in reader calls.
#define BRENTAL_LIBARCHIVE_FUNCTIONS(X)         \
  X(archive_read_new)                           \
  X(archive_read_free)                          \
  X(archive_read_support_format_zip_seekable)   \
  X(archive_read_support_format_zip_streamable) \
  X(archive_read_support_format_lha)            \
  X(archive_read_support_format_7zip)           \
  X(archive_read_support_format_rar)            \
  X(archive_read_support_format_rar5)           \
  X(archive_read_support_format_cab)            \
  X(archive_read_set_read_callback)             \
  X(archive_read_set_skip_callback)             \
  X(archive_read_set_seek_callback)             \
  X(archive_read_set_callback_data)             \
  X(archive_read_open1)                         \
  X(archive_read_next_header)                   \
  X(archive_read_data_block)                    \
  X(archive_error_string)                       \
  X(archive_set_error)                          \
  X(archive_entry_pathname)                     \
  X(archive_entry_filetype)                     \
  X(archive_entry_hardlink)                     \
  X(archive_entry_symlink)

struct Libarchive {
// The argument names a function and a member: it cannot be parenthesized.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define BRENTAL_LIBARCHIVE_MEMBER(name) decltype(&::name) name = nullptr;
  BRENTAL_LIBARCHIVE_FUNCTIONS(BRENTAL_LIBARCHIVE_MEMBER)
#undef BRENTAL_LIBARCHIVE_MEMBER
};

// libarchive's functions, the library opened on the first call. Throws
// ArchiveError when it cannot be opened or lacks one of them.
const Libarchive& libarchive();

}  // namespace brental
