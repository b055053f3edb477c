#include "packet/zip_stream.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>

namespace brental {

namespace {

// The size of the pieces handed out inflated: large enough to keep the
// calls few, small enough that an entry is never held whole. The pieces
// read as stored are a quarter of that: deflate packs headers and text
// about four to one, and memory is the reader's other measure.
constexpr size_t kPieceSize = size_t{256} << 10;
constexpr size_t kStoredPieceSize = kPieceSize / 4;

// The Unix file types of a ZIP's external attributes.
constexpr uint32_t kTypeMask = 0170000, kRegular = 0100000, kDirectory = 0040000, kLink = 0120000;
constexpr uint32_t kDosDirectory = 0x10;

}  // namespace

// The file as libzip reads it: a source of commands over the Env's file.
struct ZipSource {
  explicit ZipSource(RandomAccessFile& f) : file(f), size(f.size()) { zip_error_init(&error); }
  ~ZipSource() { zip_error_fini(&error); }
  ZipSource(const ZipSource&) = delete;
  ZipSource& operator=(const ZipSource&) = delete;

  zip_int64_t read(void* data, zip_uint64_t length) {
    if (position >= size) return 0;
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(length, size - position));
    size_t got = 0;
    const Status status = file.read_at(position, static_cast<char*>(data), wanted, &got);
    if (!status.ok()) {
      read_status = status;
      zip_error_set(&error, ZIP_ER_READ, status.error_number());
      return -1;
    }
    position += got;
    return static_cast<zip_int64_t>(got);
  }

  static zip_int64_t callback(void* self, void* data, zip_uint64_t length,
                              zip_source_cmd_t command) {
    auto* source = static_cast<ZipSource*>(self);
    switch (command) {
      case ZIP_SOURCE_OPEN:
      case ZIP_SOURCE_CLOSE:
      case ZIP_SOURCE_FREE:  // the stream owns the source
        return 0;
      case ZIP_SOURCE_READ:
        return source->read(data, length);
      case ZIP_SOURCE_STAT: {
        auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &source->error);
        if (stat == nullptr) return -1;
        zip_stat_init(stat);
        stat->size = source->size;
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(*stat);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source->error, data, length);
      case ZIP_SOURCE_SEEK: {
        const zip_int64_t at = zip_source_seek_compute_offset(source->position, source->size, data,
                                                              length, &source->error);
        if (at < 0) return -1;
        source->position = static_cast<uint64_t>(at);
        return 0;
      }
      case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(source->position);
      case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_SEEKABLE;
      default:
        zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }

  RandomAccessFile& file;
  const uint64_t size;
  uint64_t position = 0;
  Status read_status;  // the first failed read, which libzip only sees as an error
  zip_error_t error;
};

namespace {

// The archive opened by libzip, or null when it reads no ZIP there.
zip_t* open_archive(ZipSource& source) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* zip_source = zip_source_function_create(&ZipSource::callback, &source, &error);
  zip_t* archive = zip_source ? zip_open_from_source(zip_source, ZIP_RDONLY, &error) : nullptr;
  zip_error_fini(&error);
  if (archive == nullptr && zip_source != nullptr) zip_source_free(zip_source);
  return archive;
}

// Every entry stored or deflated, none encrypted: the ZIP this stream reads.
bool only_stored_or_deflated(zip_t* archive) {
  const zip_int64_t entries = zip_get_num_entries(archive, 0);
  for (zip_int64_t index = 0; index < entries; ++index) {
    zip_stat_t stat;
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0) return false;
    if (stat.encryption_method != ZIP_EM_NONE) return false;
    if (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<ZipStream> ZipStream::open(RandomAccessFile& file) {
  // libzip takes an empty file for an empty archive; libarchive says that
  // it is none.
  if (file.size() == 0) return nullptr;
  auto source = std::make_unique<ZipSource>(file);
  // Without libzip's consistency check, which refuses the local headers
  // that Info-ZIP writes with data descriptors: every entry is read by its
  // central directory record, and what is read must match its size and
  // CRC there, whatever its local header says.
  zip_t* archive = open_archive(*source);
  if (!source->read_status.ok()) throw ArchiveFileError(source->read_status);
  if (archive == nullptr) return nullptr;
  if (!only_stored_or_deflated(archive)) {
    zip_discard(archive);
    return nullptr;
  }
  return std::unique_ptr<ZipStream>(new ZipStream(std::move(source), archive));
}

ZipStream::ZipStream(std::unique_ptr<ZipSource> source, zip* archive)
    : source_(std::move(source)),
      archive_(archive),
      entries_(static_cast<uint64_t>(zip_get_num_entries(archive, 0))),
      in_(kStoredPieceSize, '\0'),
      out_(kPieceSize, '\0') {}

ZipStream::~ZipStream() {
  close_entry();
  zip_discard(archive_);
}

void ZipStream::close_entry() {
  if (file_ != nullptr) zip_fclose(file_);
  file_ = nullptr;
}

std::optional<std::vector<std::string>> ZipStream::names_after() const {
  std::vector<std::string> names;
  for (zip_uint64_t index = next_index_; index < entries_; ++index) {
    const char* name = zip_get_name(archive_, index, ZIP_FL_ENC_RAW);
    names.emplace_back(name != nullptr ? name : "");
  }
  return names;
}

bool ZipStream::next_entry() {
  close_entry();
  if (next_index_ >= entries_) return false;
  const zip_uint64_t index = next_index_++;
  const char* name = zip_get_name(archive_, index, ZIP_FL_ENC_RAW);
  name_ = name != nullptr ? name : "";
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  zip_file_get_external_attributes(archive_, index, 0, &system, &attributes);
  const uint32_t mode = system == ZIP_OPSYS_UNIX ? attributes >> 16 : 0;
  if (!name_.empty() && name_.back() == '/') {
    type_ = FileType::directory;
  } else if (mode & kTypeMask) {
    const uint32_t kind = mode & kTypeMask;
    type_ = kind == kRegular     ? FileType::regular
            : kind == kDirectory ? FileType::directory
            : kind == kLink      ? FileType::symlink
                                 : FileType::other;
  } else {
    type_ = system == ZIP_OPSYS_DOS && (attributes & kDosDirectory) ? FileType::directory
                                                                    : FileType::regular;
  }
  zip_stat_t stat;
  if (zip_stat_index(archive_, index, 0, &stat) != 0) fail_read();
  deflated_ = stat.comp_method == ZIP_CM_DEFLATE;
  size_ = stat.size;
  crc_ = stat.crc;
  read_ = 0;
  read_crc_ = 0;
  stored_ended_ = false;
  if (deflated_) inflater_.reset();
  return true;
}

void ZipStream::fail_read() const {
  if (!source_->read_status.ok()) throw ArchiveFileError(source_->read_status);
  zip_error_t* error = file_ != nullptr ? zip_file_get_error(file_) : zip_get_error(archive_);
  // libarchive's words for the faults both find, so that a packet is
  // refused alike whichever library reads it.
  if (zip_error_code_zip(error) == ZIP_ER_CRC) throw ArchiveError("ZIP bad CRC in " + name_);
  if (zip_error_code_zip(error) == ZIP_ER_EOF) {
    throw ArchiveError("Truncated ZIP file data in " + name_);
  }
  throw ArchiveError(std::string(zip_error_strerror(error)) + " in " + name_);
}

bool ZipStream::read_stored(std::string_view* piece) {
  if (stored_ended_) return false;
  if (file_ == nullptr) {
    file_ = zip_fopen_index(archive_, next_index_ - 1, ZIP_FL_COMPRESSED);
    if (file_ == nullptr) fail_read();
  }
  const zip_int64_t got = zip_fread(file_, in_.data(), in_.size());
  if (got < 0) fail_read();
  if (got == 0) {
    stored_ended_ = true;
    return false;
  }
  *piece = std::string_view(in_.data(), static_cast<size_t>(got));
  return true;
}

bool ZipStream::read_piece(std::string_view* piece) {
  if (!deflated_) {
    if (!read_stored(piece)) {
      check_entry_end();
      return false;
    }
  } else {
    for (;;) {
      const size_t made = inflater_.inflate(out_.data(), out_.size());
      if (made > 0) {
        *piece = std::string_view(out_.data(), made);
        break;
      }
      if (inflater_.finished()) {
        check_entry_end();
        return false;
      }
      std::string_view compressed;
      if (!read_stored(&compressed)) throw ArchiveError("Truncated ZIP file data in " + name_);
      inflater_.give(compressed);
    }
  }
  read_ += piece->size();
  if (read_ > size_) {
    throw ArchiveError(name_ + " holds more than the " + std::to_string(size_) +
                       " bytes its directory entry says: the archive is damaged");
  }
  read_crc_ = zip_crc32(read_crc_, *piece);
  return true;
}

void ZipStream::check_entry_end() const {
  if (read_ != size_) {
    throw ArchiveError("Truncated ZIP file data in " + name_ + ": " + std::to_string(read_) +
                       " of " + std::to_string(size_) + " bytes");
  }
  if (read_crc_ != crc_) {
    char values[64];
    std::snprintf(values, sizeof values, ": 0x%08x should be 0x%08x", read_crc_, crc_);
    throw ArchiveError("ZIP bad CRC in " + name_ + values);
  }
}

}  // namespace brental
