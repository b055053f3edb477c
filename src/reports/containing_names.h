// The names a search met that contain its query, for a search that finds
// nothing: the person search compares whole names, so "Rob" finds no one
// where "Rob Swindell" wrote hundreds of letters, and the user is shown
// the names meant.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brental {

class ContainingNames {
 public:
  // query: as the search compares it, tidied.
  explicit ContainingNames(std::string_view query);

  // The compared names of one message (subject; or From and To). Each that
  // contains the query, without regard to the case of ASCII letters, counts
  // the message once: a message from and to one person is one letter.
  void add_message(const std::string* names, size_t count);

  struct Name {
    std::string name;  // as first met
    int64_t letters = 0;
  };
  // Most letters first, then in the order of the names (case folded); at
  // most limit of them.
  std::vector<Name> most_letters(size_t limit) const;

 private:
  std::string folded_query_;
  std::string folded_;          // work buffer
  std::string folded_earlier_;  // the message's name before, folded
  std::unordered_map<std::string, Name> by_folded_name_;
};

}  // namespace brental
