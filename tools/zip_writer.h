// ZIP archives written by hand, for the entries no archiver writes on
// purpose: names with "../" or a leading '/', links, lying sizes, and
// very many entries (the tests, and make_packet --extra-entries). An entry
// is stored (no compression), or deflated from bytes the caller gives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brental::tools {

struct ZipEntry {
  ZipEntry(std::string entry_name, std::string entry_data, uint32_t entry_mode = 0100644,
           std::optional<uint32_t> entry_claimed_size = std::nullopt)
      : name(std::move(entry_name)),
        data(std::move(entry_data)),
        mode(entry_mode),
        claimed_size(entry_claimed_size) {}

  std::string name;
  std::string data;
  // The Unix file type and mode (0100644 a plain file, 0120777 a link whose
  // data is its target).
  uint32_t mode = 0100644;
  // When set, the sizes written in both headers instead of the data's.
  std::optional<uint32_t> claimed_size;
  // When set, the CRC-32 written in both headers instead of the data's.
  std::optional<uint32_t> claimed_crc;
  // When set, the entry is deflated (method 8), and these are the raw
  // deflate bytes that inflate to data.
  std::optional<std::string> deflated;
};

// The archive's bytes. With more than 65,535 entries the end record carries
// the count's low 16 bits, as the old format does.
std::string stored_zip(const std::vector<ZipEntry>& entries);

// The CRC-32 of ZIP and gzip.
uint32_t crc32_of(const std::string& bytes);

}  // namespace brental::tools
