// The names a search met that contain its query: found without regard to
// the case of ASCII letters, a message counted once per name, most letters
// first, and no more than asked for.
#include "reports/containing_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brental {
namespace {

// "name letters" per name, as most_letters gives them.
std::string listed(const std::vector<ContainingNames::Name>& names) {
  std::string text;
  for (const ContainingNames::Name& name : names) {
    text += name.name + " " + std::to_string(name.letters) + "\n";
  }
  return text;
}

TEST(ContainingNames, CountsTheMessagesOfEachNameThatContainsTheQuery) {
  struct Message {
    std::vector<std::string> names;  // as compared: From and To, or the subject
  };
  struct Case {
    const char* what;
    std::string query;
    std::vector<Message> messages;
    size_t limit;
    std::string expected;
  } cases[] = {
      {"case does not matter; the spelling met first is shown",
       "rob",
       {{{"Rob Swindell", "All"}}, {{"ALL", "ROB SWINDELL"}}, {{"Bob", "Robert"}}},
       10,
       "Rob Swindell 2\nRobert 1\n"},
      {"a message from and to one person is one letter",
       "ann",
       {{{"Ann", "ann"}}, {{"Ann", "Joanna"}}},
       10,
       "Ann 2\nJoanna 1\n"},
      {"most letters first, as many in the order of the names, then cut",
       "a",
       {{{"Carla"}}, {{"Anna"}}, {{"Bea"}}, {{"Dana"}}, {{"Dana"}}},
       3,
       "Dana 2\nAnna 1\nBea 1\n"},
      {"a name that does not contain the query is left out", "xyz", {{{"Alice", "Bob"}}}, 10, ""},
      {"only ASCII letters fold: code page 437's accented ones do not",
       "\x81",  // u with diaeresis; its capital is 0x9A
       {{{"M\x9Aller"}}, {{"M\x81ller"}}},
       10,
       "M\x81ller 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ContainingNames names(c.query);
    for (const Message& message : c.messages) {
      names.add_message(message.names.data(), message.names.size());
    }
    EXPECT_EQ(listed(names.most_letters(c.limit)), c.expected);
  }
}

}  // namespace
}  // namespace brental
