// Why an archive cannot be read on in-process, whichever library reads it
// (archive_stream.h, zip_stream.h). The built-in reader turns these into
// the run's error text.
#pragma once

#include <stdexcept>

#include "util/status.h"

namespace brental {

// The archive cannot be read on: the reason in words ("Unrecognized
// archive format", an unsupported method, an encrypted entry, a CRC error).
class ArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The archive file itself could not be read (an I/O error): no fault of
// the archive, so no other archiver would do better.
class ArchiveFileError : public ArchiveError {
 public:
  explicit ArchiveFileError(const Status& failure)
      : ArchiveError(failure.reason()), status(failure) {}
  Status status;
};

// No packet format reads the file at all: a text file, a gzip file, or an
// archive of a kind the reader lacks (ARJ, ARC, ZOO).
class NotAnArchiveError : public ArchiveError {
 public:
  using ArchiveError::ArchiveError;
};

}  // namespace brental
