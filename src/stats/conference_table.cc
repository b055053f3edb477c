/*
 * Sums conference counts in a vector, with a map from number and name to the position there, so
 * look-ups leave the first-met order alone.
 */
#include "stats/conference_table.h"

namespace brental {

void ConferenceTable::add(int number, const std::string& name, int32_t read, int32_t counted) {
  if (read == 0) return;
  const auto [it, inserted] = index_.try_emplace({number, name}, entries_.size());
  if (inserted) entries_.push_back(ConferenceCount{number, name, 0, 0});
  // Taken only after the push_back, which may move the entries.
  ConferenceCount& entry = entries_[it->second];
  entry.messages_read += read;
  entry.messages_counted += counted;
}

bool ranks_before(const ConferenceCount& a, const ConferenceCount& b) {
  if (a.messages_counted != b.messages_counted) return a.messages_counted > b.messages_counted;
  if (a.number != b.number) return a.number < b.number;
  return a.name < b.name;
}

}  // namespace brental
