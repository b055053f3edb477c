#include "packet/full_name_reader.h"

#include <utility>

#include "packet/qwke_lines.h"
#include "util/text_helpers.h"

namespace brental {

FullNameReader::FullNameReader(FullNameInput& input) : input_(input) {
  std::string bytes;
  bool longer = false;
  if (input_.headers_dat(HeadersDat::kMaxSize, bytes, longer)) {
    headers_ = std::make_unique<HeadersDat>(bytes, longer);
  }
}

void FullNameReader::pass_over(uint64_t block) {
  if (headers_ && block >= 2) headers_->take((block - 1) * kHeaderSize);
}

void FullNameReader::read(const MessageHeader& header, uint64_t block, FullValues& values) {
  values.from.present = values.to.present = values.subject.present = false;
  // QWKE lines name no encoding of their own: they are UTF-8 when the
  // message's section says so (Utf8 = true), else code page 437, as the
  // header fields are.
  bool kludge_utf8 = false;
  if (headers_ && block >= 2) {
    if (const HeadersDat::Section* section = headers_->take((block - 1) * kHeaderSize)) {
      values = section->values;
      kludge_utf8 = section->utf8;
    }
  }
  // The kludge lines, when a value is still missing: block by block, while
  // the lines read so far are all kludge lines.
  const bool complete = values.from.present && values.to.present && values.subject.present;
  const uint64_t length = block_count_of(header.bytes);
  const uint64_t text_blocks =
      complete || length < 2 ? 0 : std::min<uint64_t>(length - 1, kMaxKludgeBlocks);
  FullValues kludges;
  for (uint64_t read = 1; read <= text_blocks; ++read) {
    const size_t wanted = static_cast<size_t>(read) * kHeaderSize;
    text_.resize(wanted);
    text_.resize(input_.read_messages(block * kHeaderSize, text_.data(), wanted));
    kludges = FullValues{};
    if (!read_kludge_lines(text_, kludge_utf8, kludges) || text_.size() < wanted) break;
  }
  for (auto [value, kludge] :
       {std::pair{&values.from, &kludges.from}, std::pair{&values.to, &kludges.to},
        std::pair{&values.subject, &kludges.subject}}) {
    if (!value->present && kludge->present) *value = std::move(*kludge);
  }
  const auto field = [&](RawValue& value, size_t offset) {
    if (value.present) return;
    copy_field(value.bytes, header.field(offset), MessageHeader::kNameWidth);
    value.utf8 = false;
  };
  field(values.from, MessageHeader::kFrom);
  field(values.to, MessageHeader::kTo);
  field(values.subject, MessageHeader::kSubject);
}

}  // namespace brental
