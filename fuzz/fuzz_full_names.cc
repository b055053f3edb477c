// The readers of the full names: HEADERS.DAT, the QWKE lines at the top of
// a message's text, and the inner form they end in, which must always be
// clean UTF-8 without a control character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "packet/full_name_reader.h"
#include "packet/qwke_lines.h"
#include "util/utf8_text.h"

namespace {

using namespace brental;

// The input as MESSAGES.DAT and as HEADERS.DAT at once.
class FuzzInput : public FullNameInput {
 public:
  explicit FuzzInput(std::string_view bytes) : bytes_(bytes) {}
  bool headers_dat(size_t max_bytes, std::string& bytes, bool& longer) override {
    // A small cap here, so that the cut is reached too.
    const size_t cap = max_bytes < 4096 ? max_bytes : 4096;
    bytes.assign(bytes_.substr(0, cap));
    longer = bytes_.size() > cap;
    return true;
  }
  size_t read_messages(uint64_t offset, char* out, size_t n) override {
    if (offset >= bytes_.size()) return 0;
    const std::string_view piece = bytes_.substr(static_cast<size_t>(offset), n);
    piece.copy(out, piece.size());
    return piece.size();
  }

 private:
  std::string_view bytes_;
};

// Clean: decodes whole, and holds no C0 control, DEL or C1 control; what
// is shown of it holds no bidirectional control either.
void check_clean(const std::string& text) {
  std::string again;
  append_clean_utf8(again, text, BidiControls::kept);
  if (again != text) std::abort();
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) std::abort();
  }
  std::string shown;
  append_clean_utf8(shown, text);
  for (std::string_view rest = shown; !rest.empty();) {
    const Utf8Character c = first_character(rest);
    if (is_bidi_control(c.value)) std::abort();
    rest.remove_prefix(c.length);
  }
  std::string cut;
  append_in_columns(cut, text, 25);
  if (display_width(cut) != 25) std::abort();
}

void check_values(const FullValues& values) {
  for (const RawValue* value : {&values.from, &values.to, &values.subject}) {
    check_clean(inner_form(value->bytes, value->utf8));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  HeadersDat headers(input, size % 3 == 0);
  for (uint64_t offset = 0; offset < 64 * 128; offset += 128) {
    if (const HeadersDat::Section* section = headers.take(offset)) check_values(section->values);
  }
  if (headers.unusable_sections() < 0) std::abort();

  FullValues kludges;
  read_kludge_lines(input, size % 2 == 0, kludges);
  check_values(kludges);

  // Every block a header, as a walk or an index might name it.
  FuzzInput packet(input);
  FullNameReader reader(packet);
  FullValues values;
  for (uint64_t block = 1; block * 128 <= size && block < 64; ++block) {
    MessageHeader header;
    const std::string_view bytes = input.substr(static_cast<size_t>(block - 1) * 128, 128);
    bytes.copy(header.bytes, 128);
    reader.read(header, block, values);
    check_values(values);
  }
  if (reader.unusable_sections() < 0) std::abort();
  return 0;
}
