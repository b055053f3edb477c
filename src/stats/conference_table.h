// Messages by conference over the packets of a run. A conference is the
// same in two packets when its number and its CONTROL.DAT name are the
// same; its counts then add up.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace brental {

struct ConferenceCount {
  int number = 0;
  std::string name;              // as in CONTROL.DAT (CP437)
  int32_t messages_read = 0;     // headers read, those before the cut-off too
  int32_t messages_counted = 0;  // those that passed the cut-off
};

class ConferenceTable {
 public:
  // Adds one conference's counts of one packet. A conference that had no
  // message gets no entry of its own, so a packet's empty conferences are
  // listed only when another packet filled them.
  void add(int number, const std::string& name, int32_t read, int32_t counted);

  // In the order first met.
  const std::vector<ConferenceCount>& entries() const { return entries_; }

 private:
  std::vector<ConferenceCount> entries_;
  std::map<std::pair<int, std::string>, size_t> index_;
};

// The order of the report page and the JSON document: the more messages
// counted first, then the lower number, then the name.
bool ranks_before(const ConferenceCount& a, const ConferenceCount& b);

}  // namespace brental
