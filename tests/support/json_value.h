// A small JSON reader for the tests: enough to parse a document the program
// wrote and look its values up, failing loudly on anything malformed.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace brental::testing {

struct JsonValue {
  enum class Kind { null, boolean, number, string, array, object } kind = Kind::null;
  bool boolean = false;
  double number = 0;
  std::string string;
  std::vector<JsonValue> array;
  std::map<std::string, JsonValue> object;

  // Requires: an object holding key (throws std::runtime_error otherwise).
  const JsonValue& operator[](const std::string& key) const;
  const JsonValue& operator[](size_t index) const;
  long long integer() const { return static_cast<long long>(number); }
};

// Throws std::runtime_error, with the place, for text that is no JSON.
JsonValue parse_json(const std::string& text);

}  // namespace brental::testing
