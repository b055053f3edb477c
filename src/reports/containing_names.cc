#include "reports/containing_names.h"

#include <algorithm>

#include "util/text_helpers.h"

namespace brental {
namespace {

void fold_into(std::string& out, std::string_view text) {
  out.assign(text);
  upper_case_ascii(out);
}

}  // namespace

ContainingNames::ContainingNames(std::string_view query) {
  fold_into(folded_query_, query);
}

void ContainingNames::add_message(const std::string* names, size_t count) {
  folded_earlier_.clear();
  for (size_t i = 0; i < count; ++i) {
    fold_into(folded_, names[i]);
    if (folded_query_.empty() || folded_.find(folded_query_) == std::string::npos) continue;
    if (i > 0 && folded_ == folded_earlier_) continue;
    Name& entry = by_folded_name_[folded_];
    if (entry.letters == 0) entry.name = names[i];
    ++entry.letters;
    folded_earlier_ = folded_;
  }
}

std::vector<ContainingNames::Name> ContainingNames::most_letters(size_t limit) const {
  std::vector<const std::pair<const std::string, Name>*> entries;
  entries.reserve(by_folded_name_.size());
  for (const auto& entry : by_folded_name_) entries.push_back(&entry);
  const auto before = [](const auto* a, const auto* b) {
    if (a->second.letters != b->second.letters) return a->second.letters > b->second.letters;
    return a->first < b->first;
  };
  const size_t kept = std::min(limit, entries.size());
  std::partial_sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(kept),
                    entries.end(), before);
  std::vector<Name> names;
  names.reserve(kept);
  for (size_t i = 0; i < kept; ++i) names.push_back(entries[i]->second);
  return names;
}

}  // namespace brental
