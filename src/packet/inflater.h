// Raw deflate data (a ZIP entry's, method 8) inflated as a stream with
// ISA-L's isal_inflate, and the CRC-32 that a ZIP directory holds, with
// ISA-L's crc32_gzip_refl. ISA-L, because its inflating and its CRC are
// several times faster than zlib's, and a packet's MESSAGES.DAT is most of
// the time of a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

struct inflate_state;

namespace brental {

class Inflater {
 public:
  Inflater();
  ~Inflater();
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Starts a new deflate stream.
  void reset();
  // The next compressed bytes, read from until used up.
  // Requires: inflate() gave 0 bytes before it ended, so the bytes given
  // before are used; compressed outlives the calls that use it.
  void give(std::string_view compressed);
  // Inflates into out, at most out_size bytes; returns how many it wrote.
  // 0 before finished(): every byte given is used, and more are needed
  // (what was inflated from them may come out over several calls). Throws
  // ArchiveError when the data is no valid deflate stream.
  size_t inflate(char* out, size_t out_size);
  // The stream's last block has ended.
  bool finished() const;

 private:
  std::unique_ptr<inflate_state> state_;
};

// The CRC-32 of ZIP and gzip, continued over bytes from crc (0 to begin).
uint32_t zip_crc32(uint32_t crc, std::string_view bytes);

}  // namespace brental
