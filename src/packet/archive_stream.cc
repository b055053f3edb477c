#include "packet/archive_stream.h"

#include <algorithm>
#include <cstdio>

#include "packet/libarchive_api.h"

namespace brental {

namespace {

// What libarchive is given per read: large enough to keep the calls few,
// small enough that the packet is never held whole.
constexpr size_t kReadSize = size_t{256} << 10;

}  // namespace

// The file seen through libarchive's read, skip and seek callbacks.
struct ArchiveCallbacks {
  static la_ssize_t read(struct archive* archive, void* data, const void** buffer) {
    auto* stream = static_cast<ArchiveStream*>(data);
    stream->buffer_.resize(kReadSize);
    size_t got = 0;
    const Status read =
        stream->file_.read_at(stream->position_, stream->buffer_.data(), kReadSize, &got);
    if (!read.ok()) {
      stream->read_status_ = read;
      libarchive().archive_set_error(archive, read.error_number(), "%s", read.reason().c_str());
      return -1;
    }
    stream->position_ += got;
    *buffer = stream->buffer_.data();
    return static_cast<la_ssize_t>(got);
  }
  static la_int64_t skip(struct archive*, void* data, la_int64_t request) {
    auto* stream = static_cast<ArchiveStream*>(data);
    const uint64_t size = stream->size_;
    const uint64_t left = stream->position_ < size ? size - stream->position_ : 0;
    const uint64_t skipped = request > 0 ? std::min(left, static_cast<uint64_t>(request)) : 0;
    stream->position_ += skipped;
    return static_cast<la_int64_t>(skipped);
  }
  static la_int64_t seek(struct archive*, void* data, la_int64_t offset, int whence) {
    auto* stream = static_cast<ArchiveStream*>(data);
    const auto size = static_cast<la_int64_t>(stream->size_);
    la_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<la_int64_t>(stream->position_);
    if (whence == SEEK_END) base = size;
    // A seek before the start or past the end is a damaged offset.
    if (offset < -base || offset > size - base) return ARCHIVE_FATAL;
    stream->position_ = static_cast<uint64_t>(base + offset);
    return base + offset;
  }
};

namespace {

// The packet formats. Of libarchive's two ZIP readers only the one that
// starts from the end of the central directory: it finds every entry
// there and checks each against it. The other reads the entries from the
// front and stops at the first thing that is none, so a ZIP cut short
// after its last entry's data (its central directory or its end record
// cut off) would read as whole, where unzip refuses it.
void enable_packet_formats(archive* reader) {
  libarchive().archive_read_support_format_zip_seekable(reader);
  libarchive().archive_read_support_format_lha(reader);
  libarchive().archive_read_support_format_7zip(reader);
  libarchive().archive_read_support_format_rar(reader);
  libarchive().archive_read_support_format_rar5(reader);
  libarchive().archive_read_support_format_cab(reader);
}

// Only asked of a file that no packet format reads: a ZIP from the front
// is one that has lost its end.
void enable_zip_from_the_front(archive* reader) {
  libarchive().archive_read_support_format_zip_streamable(reader);
}

}  // namespace

ArchiveStream::ArchiveStream(RandomAccessFile& file) : file_(file), size_(file.size()) {
  std::string reason;
  if (open(&enable_packet_formats, &reason)) return;
  check_file_read();
  if (open(&enable_zip_from_the_front, nullptr)) {
    libarchive().archive_read_free(archive_);
    throw ArchiveError(
        "the end of the ZIP archive's central directory is missing: the file is cut short or "
        "damaged");
  }
  check_file_read();
  throw NotAnArchiveError(reason);
}

bool ArchiveStream::open(void (*enable_formats)(archive*), std::string* reason) {
  position_ = 0;
  archive_ = libarchive().archive_read_new();
  if (archive_ == nullptr) throw ArchiveError("out of memory");
  enable_formats(archive_);
  libarchive().archive_read_set_read_callback(archive_, &ArchiveCallbacks::read);
  libarchive().archive_read_set_skip_callback(archive_, &ArchiveCallbacks::skip);
  libarchive().archive_read_set_seek_callback(archive_, &ArchiveCallbacks::seek);
  libarchive().archive_read_set_callback_data(archive_, this);
  if (libarchive().archive_read_open1(archive_) == ARCHIVE_OK) return true;
  if (reason != nullptr) {
    *reason = libarchive().archive_error_string(archive_)
                  ? libarchive().archive_error_string(archive_)
                  : "not an archive";
  }
  libarchive().archive_read_free(archive_);
  archive_ = nullptr;
  return false;
}

ArchiveStream::~ArchiveStream() {
  libarchive().archive_read_free(archive_);
}

void ArchiveStream::check_file_read() const {
  if (!read_status_.ok()) throw ArchiveFileError(read_status_);
}

void ArchiveStream::fail(const char* what) const {
  check_file_read();
  const char* reason = libarchive().archive_error_string(archive_);
  throw ArchiveError(reason != nullptr && reason[0] != '\0' ? reason : what);
}

bool ArchiveStream::next_entry() {
  archive_entry* entry = nullptr;
  const int result = libarchive().archive_read_next_header(archive_, &entry);
  if (result == ARCHIVE_EOF) return false;
  if (result < ARCHIVE_WARN) fail("damaged archive");
  const char* name = libarchive().archive_entry_pathname(entry);
  name_ = name != nullptr ? name : "";
  const auto kind = libarchive().archive_entry_filetype(entry);
  if (libarchive().archive_entry_hardlink(entry) != nullptr) {
    type_ = FileType::other;
  } else if (kind == AE_IFLNK || libarchive().archive_entry_symlink(entry) != nullptr) {
    type_ = FileType::symlink;
  } else if (kind == AE_IFDIR) {
    type_ = FileType::directory;
  } else {
    type_ = kind == AE_IFREG ? FileType::regular : FileType::other;
  }
  entry_offset_ = 0;
  return true;
}

bool ArchiveStream::read_piece(std::string_view* piece) {
  for (;;) {
    const void* data = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    const int result = libarchive().archive_read_data_block(archive_, &data, &size, &offset);
    if (result == ARCHIVE_EOF) return false;
    // A warning here is a CRC or a size that does not match: damaged data.
    if (result != ARCHIVE_OK) fail("damaged archive");
    if (size == 0) continue;
    if (offset < 0 || static_cast<uint64_t>(offset) != entry_offset_) {
      throw ArchiveError("an entry's data has a hole or is out of order");
    }
    entry_offset_ += size;
    *piece = std::string_view(static_cast<const char*>(data), size);
    return true;
  }
}

}  // namespace brental
