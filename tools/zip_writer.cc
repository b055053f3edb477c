#include "tools/zip_writer.h"

namespace brental::tools {
namespace {

void put16(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

constexpr uint32_t kDosDate = 0x21;  // 1 January 1980

}  // namespace

uint32_t crc32_of(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

std::string stored_zip(const std::vector<ZipEntry>& entries) {
  std::string out, directory;
  for (const ZipEntry& entry : entries) {
    const uint32_t offset = static_cast<uint32_t>(out.size());
    const uint32_t crc = entry.claimed_crc.value_or(crc32_of(entry.data));
    const uint32_t size = entry.claimed_size.value_or(static_cast<uint32_t>(entry.data.size()));
    const std::string& stored = entry.deflated ? *entry.deflated : entry.data;
    const uint32_t stored_size = entry.deflated ? static_cast<uint32_t>(stored.size()) : size;
    // The fields that both headers hold, from "version needed" to the
    // extra field's length.
    const auto common = [&](std::string& out_to) {
      put16(out_to, 20);                      // version needed
      put16(out_to, 0);                       // flags
      put16(out_to, entry.deflated ? 8 : 0);  // stored or deflated
      put16(out_to, 0);                       // time
      put16(out_to, kDosDate);
      put32(out_to, crc);
      put32(out_to, stored_size);
      put32(out_to, size);
      put16(out_to, static_cast<uint32_t>(entry.name.size()));
      put16(out_to, 0);  // extra field
    };
    put32(out, 0x04034B50);
    common(out);
    out += entry.name;
    out += stored;
    // Its central directory record, made on Unix (3) so the mode counts.
    put32(directory, 0x02014B50);
    put16(directory, 3 << 8 | 20);
    common(directory);
    put16(directory, 0);  // comment
    put16(directory, 0);  // disk
    put16(directory, 0);  // internal attributes
    put32(directory, entry.mode << 16);
    put32(directory, offset);
    directory += entry.name;
  }
  const uint32_t directory_offset = static_cast<uint32_t>(out.size());
  out += directory;
  put32(out, 0x06054B50);
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<uint32_t>(entries.size() & 0xFFFF));
  put16(out, static_cast<uint32_t>(entries.size() & 0xFFFF));
  put32(out, static_cast<uint32_t>(directory.size()));
  put32(out, directory_offset);
  put16(out, 0);  // comment
  return out;
}

}  // namespace brental::tools
