/*
 * Turns JSON text into a tree of JsonValue and gives tests checked access to it. parse_json runs a
 * recursive descent over the text: one shared offset moves forward only, and parse_value calls
 * itself for each member of an object or array. Malformed input that the parser detects, and a
 * lookup of a missing key or index, end in std::runtime_error, so a test need not check a status.
 */
#include "support/json_value.h"

#include <cstdlib>
#include <stdexcept>

namespace brental::testing {
namespace {

class Parser {
 public:
  // Keeps a reference, not a copy, so the text must outlive the parser.
  explicit Parser(const std::string& text) : text_(text) {}

  JsonValue document() {
    JsonValue value = parse_value();
    skip_blanks();
    // Without this check, input such as "{} x" would pass as an empty object.
    if (at_ != text_.size()) fail("text after the document");
    return value;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(at_));
  }
  void skip_blanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t')) {
      ++at_;
    }
  }
  void expect(char c) {
    skip_blanks();
    if (at_ >= text_.size() || text_[at_] != c) fail(std::string("expected '") + c + "'");
    ++at_;
  }
  // Skips blanks but leaves the character itself unread, so the caller must step over it.
  bool next_is(char c) {
    skip_blanks();
    return at_ < text_.size() && text_[at_] == c;
  }
  bool take_word(const char* word) {
    const std::string w(word);
    if (text_.compare(at_, w.size(), w) != 0) return false;
    at_ += w.size();
    return true;
  }

  std::string parse_string() {
    expect('"');
    std::string out;
    for (;;) {
      if (at_ >= text_.size()) fail("unterminated string");
      // Unsigned, because where char is signed the bytes of UTF-8 text would be negative and fail
      // the control character test below.
      const unsigned char c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return out;
      if (c < 0x20) fail("control character in a string");
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (at_ >= text_.size()) fail("unterminated escape");
      const char e = text_[at_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          if (at_ + 4 > text_.size()) fail("short \\u escape");
          const unsigned long code = std::strtoul(text_.substr(at_, 4).c_str(), nullptr, 16);
          at_ += 4;
          // The code becomes one to three bytes of UTF-8: 0xE9 gives C3 A9, and 0x20AC gives E2 82
          // AC.
          if (code < 0x80) {
            out += static_cast<char>(code);
          } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
          } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
          }
          break;
        }
        default:
          fail("unknown escape");
      }
    }
  }

  JsonValue parse_value() {
    skip_blanks();
    if (at_ >= text_.size()) fail("value expected");
    JsonValue value;
    const char c = text_[at_];
    if (c == '{') {
      value.kind = JsonValue::Kind::object;
      ++at_;
      // An empty object has to leave here, since the loop below demands at least one key.
      if (next_is('}')) {
        ++at_;
        return value;
      }
      do {
        const std::string key = parse_string();
        expect(':');
        // A repeated key overwrites the earlier value, so the last one wins.
        value.object[key] = parse_value();
      } while (next_is(',') && ++at_);
      expect('}');
    } else if (c == '[') {
      value.kind = JsonValue::Kind::array;
      ++at_;
      if (next_is(']')) {
        ++at_;
        return value;
      }
      do {
        value.array.push_back(parse_value());
      } while (next_is(',') && ++at_);
      expect(']');
    } else if (c == '"') {
      value.kind = JsonValue::Kind::string;
      value.string = parse_string();
    } else if (take_word("true")) {
      value.kind = JsonValue::Kind::boolean;
      value.boolean = true;
    } else if (take_word("false")) {
      value.kind = JsonValue::Kind::boolean;
    } else if (take_word("null")) {
      value.kind = JsonValue::Kind::null;
    } else {
      char* end = nullptr;
      // strtod reports where it stopped: on "12]" it leaves the offset at the bracket, and no
      // progress means no value was there.
      value.number = std::strtod(text_.c_str() + at_, &end);
      if (end == text_.c_str() + at_) fail("value expected");
      value.kind = JsonValue::Kind::number;
      at_ = static_cast<size_t>(end - text_.c_str());
    }
    return value;
  }

  const std::string& text_;
  size_t at_ = 0;
};

}  // namespace

// Uses find, so a missing key throws instead of being added. The reference lives only as long as
// this value.
const JsonValue& JsonValue::operator[](const std::string& key) const {
  const auto it = object.find(key);
  if (kind != Kind::object || it == object.end()) throw std::runtime_error("JSON: no key " + key);
  return it->second;
}

const JsonValue& JsonValue::operator[](size_t index) const {
  if (kind != Kind::array || index >= array.size()) throw std::runtime_error("JSON: no index");
  return array[index];
}

JsonValue parse_json(const std::string& text) {
  return Parser(text).document();
}

}  // namespace brental::testing
