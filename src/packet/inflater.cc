#include "packet/inflater.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <string>

#include "packet/archive_error.h"

namespace brental {

Inflater::Inflater() : state_(std::make_unique<inflate_state>()) {
  reset();
}

Inflater::~Inflater() = default;

void Inflater::reset() {
  isal_inflate_init(state_.get());
  // Raw deflate, as ZIP holds it; the CRC is checked by the caller against
  // the directory.
  state_->crc_flag = ISAL_DEFLATE;
}

void Inflater::give(std::string_view compressed) {
  state_->next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(compressed.data()));
  state_->avail_in = static_cast<uint32_t>(compressed.size());
}

bool Inflater::finished() const {
  return state_->block_state == ISAL_BLOCK_FINISH;
}

size_t Inflater::inflate(char* out, size_t out_size) {
  if (finished()) return 0;
  state_->next_out = reinterpret_cast<uint8_t*>(out);
  state_->avail_out = static_cast<uint32_t>(out_size);
  const int result = isal_inflate(state_.get());
  if (result < 0) {
    throw ArchiveError("damaged deflate data (ISA-L's inflate ended with " +
                       std::to_string(result) + ")");
  }
  return out_size - state_->avail_out;
}

uint32_t zip_crc32(uint32_t crc, std::string_view bytes) {
  return crc32_gzip_refl(crc, reinterpret_cast<const unsigned char*>(bytes.data()),
                         static_cast<uint64_t>(bytes.size()));
}

}  // namespace brental
