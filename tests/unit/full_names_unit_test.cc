// The readers of the full names: HEADERS.DAT sections, the QWKE lines at the
// top of a message's text, and which of them gives each value.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "packet/full_name_reader.h"
#include "packet/qwke_lines.h"
#include "support/sandbox.h"
#include "tools/packet_records.h"
#include "tools/packet_writer.h"

namespace brental {
namespace {

// "from|to|subject" of the values present; "-" for one that is not.
std::string shown(const FullValues& values) {
  const auto one = [](const RawValue& v) {
    return v.present ? v.bytes + (v.utf8 ? "(utf8)" : "") : std::string("-");
  };
  return one(values.from) + "|" + one(values.to) + "|" + one(values.subject);
}

// The sections a HEADERS.DAT gives, by offset: "offset=values; ", and the
// number of unusable sections once every one present was taken.
std::string sections_of(const std::string& file, bool cut = false, int64_t* unusable = nullptr) {
  HeadersDat headers(file, cut);
  std::string out;
  for (uint64_t offset = 0x80; offset <= 0x800; offset += 0x80) {
    if (const HeadersDat::Section* s = headers.take(offset)) {
      char at[16];
      std::snprintf(at, sizeof at, "%llx=", static_cast<unsigned long long>(offset));
      out += at + shown(s->values) + "; ";
    }
  }
  if (unusable != nullptr) *unusable = headers.unusable_sections();
  return out;
}

TEST(HeadersDat, SectionsAndTheirKeys) {
  struct Case {
    const char* comment;
    std::string file;
    std::string sections;
    int64_t unusable;
  } cases[] = {
      {"CR LF line ends, Sender, To, Subject",
       "[80]\r\nSender: Ann Long\r\nTo: Bob\r\nSubject: Hi\r\n\r\n", "80=Ann Long|Bob|Hi; ", 0},
      {"LF alone, From for the sender, keys in any case, blanks around",
       "[100]\nfrom:   Carol  \nSUBJECT:Re: x\n\n", "100=Carol|-|Re: x; ", 0},
      {"Utf8 = true, after the values: the section is UTF-8",
       "[80]\nSender: Zo\xC3\xAB\nUtf8 = true\n\n[100]\nSender: J\x81rgen\nUtf8 = false\n\n",
       "80=Zo\xC3\xAB(utf8)|-|-; 100=J\x81rgen|-|-; ", 0},
      {"no blank line at the end", "[80]\nTo: Dave", "80=-|Dave|-; ", 0},
      {"a heading without a blank line before it starts the next section",
       "[80]\nTo: A\n[100]\nTo: B\n", "80=-|A|-; 100=-|B|-; ", 0},
      {"a second section for one offset: the first counts",
       "[80]\nTo: First\n\n[80]\nTo: Second\n\n", "80=-|First|-; ", 1},
      {"offsets that are no header's: not a block start, block 1, no hex, empty, too long",
       "[81]\nTo: A\n\n[0]\nTo: B\n\n[zz]\nTo: C\n\n[]\nTo: D\n\n[1000000000000]\nTo: E\n\n", "",
       5},
      {"upper-case hex of no block start", "[1A0]\nTo: F\n\n", "", 1},
      {"a line past the cap spoils its section",
       "[80]\nTo: G\nX: " + std::string(HeadersDat::kMaxLine, 'x') + "\n\n[100]\nTo: H\n\n",
       "100=-|H|-; ", 1},
      {"NUL bytes and unknown keys are data", std::string("[80]\nX-Junk\0: 1\nTo: N\0l\n\n", 25),
       std::string("80=-|N\0l|-; ", 12), 0},
      {"lines outside a section and lines without a separator",
       "garbage\nTo: nobody\n\n[80]\nno separator here\nTo: I\n\n", "80=-|I|-; ", 0},
      {"the first of a key counts", "[80]\nTo: J\nTo: K\n\n", "80=-|J|-; ", 0},
      {"a section without the keys that matter", "[80]\nMessage-ID: <1@x>\n\n", "80=-|-|-; ", 0},
  };
  for (const Case& c : cases) {
    int64_t unusable = -1;
    EXPECT_EQ(sections_of(c.file, false, &unusable), c.sections) << c.comment;
    EXPECT_EQ(unusable, c.unusable) << c.comment;
  }
  // Upper-case hex digits name a block like lower-case ones.
  EXPECT_EQ(sections_of("[2A00]\nTo: U\n"), "");
  HeadersDat upper("[2A00]\nTo: U\n", false);
  EXPECT_NE(upper.take(0x2A00), nullptr);
}

TEST(HeadersDat, SectionsNeverTakenAndACutFile) {
  // A section whose header was never read is unusable; taking it twice gives
  // it once.
  HeadersDat headers("[80]\nTo: A\n\n[100]\nTo: B\n\n", false);
  ASSERT_NE(headers.take(0x80), nullptr);
  EXPECT_EQ(headers.take(0x80), nullptr);
  EXPECT_EQ(headers.unusable_sections(), 1);
  // The file was longer than read: the section the cut ends is not used.
  int64_t unusable = -1;
  EXPECT_EQ(sections_of("[80]\nTo: A\n\n[100]\nTo: Bo", true, &unusable), "80=-|A|-; ");
  EXPECT_EQ(unusable, 1);
}

TEST(KludgeLines, WhichLinesAreRead) {
  struct Case {
    const char* comment;
    std::string text;
    std::string values;
    bool more;
    bool utf8 = false;
  } cases[] = {
      {"each ended by 0xE3, then the text",
       "From: Ann Long\xE3To: Bob\xE3Subject: Hi\xE3\xE3Hello\xE3", "Ann Long|Bob|Hi", false},
      {"CR and LF ends, mixed with the @ kludges, in any order",
       "@MSGID: 1:2/3 abc\r@TZ: 0100\nSubject: Topic\r@REPLY: x\r@VIA: y\rTo: Z\r\rText\r",
       "-|Z|Topic", false},
      {"the first of a key counts; an empty line may end them", "To: A\xE3To: B\xE3\xE3", "-|A|-",
       true},
      {"a text line ends the reading", "Hello\xE3To: Nobody\xE3", "-|-|-", false},
      {"an empty line first: the text has begun", "\xE3To: Nobody\xE3", "-|-|-", false},
      {"only \"From: \" with its blank counts", "From:Nobody\xE3", "-|-|-", false},
      {"the text ends inside a line: more may follow, the whole lines count", "From: Ann\xE3To: Bo",
       "Ann|-|-", true},
      {"the text ends after kludge lines", "To: A\xE3", "-|A|-", true},
      {"an empty text", "", "-|-|-", true},
      {"an empty value gives none: the next of its key counts", "Subject: \xE3Subject: Hi\xE3",
       "-|-|Hi", true},
      {"blanks only are empty too", "To:   \xE3", "-|-|-", true},
      {"in code page 437 0xE3 ends the line", "Subject: \xE3\x81\x82\n", "-|-|-", false},
      {"in UTF-8 0xE3 leads U+3000-U+3FFF: only CR and LF end a line",
       "Subject: \xE3\x81\x82\xE3\x82\x8A\xE3\x81\x8C\xE3\x81\xA8\xE3\x81\x86\n\n",
       "-|-|\xE3\x81\x82\xE3\x82\x8A\xE3\x81\x8C\xE3\x81\xA8\xE3\x81\x86(utf8)", true, true},
  };
  for (const Case& c : cases) {
    FullValues values;
    EXPECT_EQ(read_kludge_lines(c.text, c.utf8, values), c.more) << c.comment;
    EXPECT_EQ(shown(values), c.values) << c.comment;
  }
  FullValues utf8;
  read_kludge_lines("To: \xC5\x81ukasz\n\n", true, utf8);
  EXPECT_EQ(shown(utf8), "-|\xC5\x81ukasz(utf8)|-");
}

// A MESSAGES.DAT in memory, with a HEADERS.DAT or none.
class MemoryInput : public FullNameInput {
 public:
  MemoryInput(std::string messages, std::optional<std::string> headers)
      : messages_(std::move(messages)), headers_(std::move(headers)) {}
  bool headers_dat(size_t max_bytes, std::string& bytes, bool& longer) override {
    if (!headers_) return false;
    bytes = headers_->substr(0, max_bytes);
    longer = headers_->size() > max_bytes;
    return true;
  }
  size_t read_messages(uint64_t offset, char* out, size_t n) override {
    ++reads;
    if (offset >= messages_.size()) return 0;
    const size_t got = std::min<size_t>(n, messages_.size() - offset);
    messages_.copy(out, got, offset);
    highest_read = std::max<uint64_t>(highest_read, offset + got);
    return got;
  }
  int reads = 0;
  uint64_t highest_read = 0;

 private:
  std::string messages_;
  std::optional<std::string> headers_;
};

// The packet's block, then one message of the given text blocks at block 2.
std::string one_message(const std::string& text, int text_blocks) {
  tools::MessagePlan m =
      testing::message("03-14-26", "10:00", "Field From", "Field To", "Field Subject");
  m.text_blocks = text_blocks;
  std::string blocks = text;
  blocks.resize(static_cast<size_t>(text_blocks) * 128, ' ');
  return std::string(128, ' ') + tools::build_header(m, 0) + blocks;
}

// A kludge line of exactly one block.
std::string via_block() {
  return "@VIA: " + std::string(121, 'v') + "\xE3";
}

TEST(FullNameReader, EachValueFromTheFirstSourceThatHasIt) {
  struct Case {
    const char* comment;
    std::string text;
    int text_blocks;
    std::optional<std::string> headers;
    std::string values;
    uint64_t highest_read;  // the end of what was read of MESSAGES.DAT
  } cases[] = {
      {"no full values: the fields", "Hello", 1, std::nullopt, "Field From|Field To|Field Subject",
       384},
      {"a whole section: the text is never read", "To: Kludge\xE3", 1,
       "[80]\nSender: S\nTo: T\nSubject: U\n\n", "S|T|U", 0},
      {"a section without a subject: the kludge lines give it, in the section's encoding",
       "Subject: K\n", 1, "[80]\nSender: S\nUtf8 = true\n\n", "S(utf8)|Field To|K(utf8)", 384},
      {"a line that is no kludge line ends the reading",
       std::string(120, '@') + "\xE3" + "From: Long\xE3", 3, std::nullopt,
       "Field From|Field To|Field Subject", 384},
      {"kludge lines over two blocks, read block by block",
       via_block() + "From: Long\xE3\xE3Text\xE3", 3, std::nullopt, "Long|Field To|Field Subject",
       512},
      {"no more than four text blocks are read",
       via_block() + via_block() + via_block() + via_block() + "From: Late\xE3", 6, std::nullopt,
       "Field From|Field To|Field Subject", 768},
      {"nor more than the message has", via_block() + "From: Next\xE3", 1, std::nullopt,
       "Field From|Field To|Field Subject", 384},
      {"a section for another offset is not this message's", "", 1, "[100]\nSender: Other\n\n",
       "Field From|Field To|Field Subject", 384},
  };
  for (const Case& c : cases) {
    const std::string file = one_message(c.text, c.text_blocks) + std::string(128 * 8, 'n');
    MemoryInput input(file, c.headers);
    FullNameReader reader(input);
    MessageHeader header;
    file.copy(header.bytes, 128, 128);
    FullValues values;
    reader.read(header, 2, values);
    // A field keeps its padding until it is tidied.
    const auto one = [](const RawValue& v) {
      return v.bytes.substr(0, v.bytes.find_last_not_of(' ') + 1) + (v.utf8 ? "(utf8)" : "");
    };
    EXPECT_EQ(one(values.from) + "|" + one(values.to) + "|" + one(values.subject), c.values)
        << c.comment;
    EXPECT_EQ(input.highest_read, c.highest_read) << c.comment;
  }
}

TEST(InnerForm, CleanUtf8FromEitherEncoding) {
  struct Case {
    const char* comment;
    std::string bytes;
    bool utf8;
    std::string inner;
  } cases[] = {
      {"code page 437 letters", "J\x81rgen \x9B", false, "J\xC3\xBCrgen \xC2\xA2"},
      {"code page 437 control bytes as glyphs", "a\x1B[31m\x07", false,
       "a\xE2\x86\x90[31m\xE2\x80\xA2"},
      {"valid UTF-8 as it stands, wide and four-byte characters too",
       "Zo\xC3\xAB \xE6\x97\xA5 \xF0\x9F\x98\x80", true,
       "Zo\xC3\xAB \xE6\x97\xA5 \xF0\x9F\x98\x80"},
      {"stray continuation and cut sequences: U+FFFD each",
       "a\x80"
       "b\xE6\x97",
       true,
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"overlong forms, surrogates, beyond U+10FFFF", "\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80", true,
       std::string(9, '\0')},
      {"C0 controls as glyphs, C1 controls as U+FFFD", "\x1B[2J\xC2\x9B", true,
       "\xE2\x86\x90[2J\xEF\xBF\xBD"},
      {"bidirectional controls kept: what is shown replaces them",
       "a\xE2\x80\xAE"
       "b\xE2\x81\xA9",
       true,
       "a\xE2\x80\xAE"
       "b\xE2\x81\xA9"},
  };
  for (const Case& c : cases) {
    std::string expected = c.inner;
    if (expected == std::string(9, '\0')) {
      expected.clear();
      for (int i = 0; i < 9; ++i) expected += "\xEF\xBF\xBD";
    }
    EXPECT_EQ(inner_form(c.bytes, c.utf8), expected) << c.comment;
  }
  std::string shown;
  append_shown_form(shown,
                    "a\xE2\x80\xAE"
                    "b",
                    true);
  EXPECT_EQ(shown,
            "a\xEF\xBF\xBD"
            "b");
}

TEST(PacketWriter, HeadersDatSectionsAndKludgeLines) {
  using Form = tools::MessagePlan::FullForm;
  tools::PacketPlan plan;
  tools::MessagePlan plain = testing::message("03-14-26", "10:00", "A", "B", "C");
  tools::MessagePlan section = plain, utf8 = plain, kludges = plain;
  section.full_form = utf8.full_form = Form::headers_dat;
  section.full_from = "Ann Long";
  section.full_subject = "Topic";
  utf8.utf8 = true;
  utf8.full_to = "\xC5\x81ukasz";
  kludges.full_form = Form::kludge_lines;
  kludges.full_from = std::string(120, 'f');
  kludges.full_to = "Bob";
  plan.conferences = {testing::conference_of(0, "Main Board", {section, plain, kludges, utf8})};
  plan.sender_key = "From";
  plan.headers_line_end = "\n";
  std::map<std::string, std::string> files;
  std::string error;
  ASSERT_TRUE(tools::packet_file_contents(plan, &files, &error)) << error;
  // The headers at blocks 2, 4, 6 (its kludge lines take two text blocks)
  // and 9.
  EXPECT_EQ(files["HEADERS.DAT"],
            "[80]\nFrom: Ann Long\nSubject: Topic\n\n[400]\nUtf8 = true\nTo: \xC5\x81ukasz\n\n");
  const std::string& messages = files["MESSAGES.DAT"];
  ASSERT_EQ(messages.size(), 10u * 128);
  EXPECT_EQ(messages.substr(5 * 128 + 116, 6), "3     ");  // header and two text blocks
  EXPECT_EQ(messages.substr(6 * 128, 6 + 120 + 1 + 8), "From: " + std::string(120, 'f') +
                                                           "\xE3"
                                                           "To: Bob\xE3");
}

}  // namespace
}  // namespace brental
