// The list writer in-process: the template's twelve placeholders, which
// occurrences are filled, header fields as the list shows them, and writes
// that fail (a full disk) for the list file and the log file alike.
#include "listing/list_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/printer.h"
#include "support/screen_model.h"
#include "support/test_text.h"
#include "tools/packet_builder.h"
#include "util/fatal_error.h"

namespace brental {
namespace {

using testing::FullDeviceFile;
using testing::ScreenModel;
using testing::StringFile;

MessageHeader header_of(const tools::MessagePlan& plan) {
  const std::string bytes = tools::build_header(plan, 3);
  MessageHeader header;
  std::memcpy(header.bytes, bytes.data(), sizeof header.bytes);
  return header;
}

tools::MessagePlan usual_message() {
  tools::MessagePlan m;
  m.status = ' ';
  m.number = "42";
  m.date = "03-14-26";
  m.time = "09:05";
  m.from = "Alice";
  m.to = "Bob";
  m.subject = "Re: Hello";
  return m;
}

PacketHeaderBlock usual_packet() {
  PacketHeaderBlock block;
  block.packet_bbs_name = "Sample BBS";
  block.packet_date = "12-22-26";
  block.packet_time = "16:04:05";
  return block;
}

// A writer into list, set up as the driver does it for one packet and one
// conference.
ListWriter writer_into(std::string* list, const std::string& list_template,
                       bool blank_quotes = false) {
  ListWriter writer;
  writer.set_list_file(std::make_unique<StringFile>(list), "OUT.LST");
  writer.set_list_template(list_template, blank_quotes);
  writer.set_packet_file_name("mail/MYBBS.QWK");
  writer.set_packet(usual_packet());
  writer.start_conference(Conference{3, "Main Board"});
  return writer;
}

std::string line_for(const std::string& list_template, const tools::MessagePlan& message,
                     bool blank_quotes = false) {
  std::string list;
  ListWriter writer = writer_into(&list, list_template, blank_quotes);
  writer.count_message(header_of(message), 0);
  return list;
}

TEST(ListWriter, EveryPlaceholderFilled) {
  tools::MessagePlan m = usual_message();
  m.status = '*';
  EXPECT_EQ(line_for("[MSG-PRIVATE]|[MSG-TIME]|[MSG-DATE]|[MSG-SUBJECT]|[MSG-TO]|[MSG-FROM]|"
                     "[MSG-NUM]|[QWK-AREA]|[QWK-TIME]|[QWK-DATE]|[QWK-BBS]|[QWK-FILE]",
                     m),
            "Y|09:05|03-14-26|Re: Hello|Bob|Alice|42|Main Board|16:04:05|12-22-26|Sample BBS|"
            "MYBBS.QWK\n");
}

// [QWK-FILE] holds the packet argument cut as a DOS name: 8 characters of
// name, 4 of extension with its dot.
TEST(ListWriter, PacketFileNameCutAsADosName) {
  struct Case {
    const char* argument;
    const char* value;
  } cases[] = {
      {"sub/LONGPACKETNAME.QWKX", "LONGPACK.QWK"},
      {"EIGHTCHR.QWK", "EIGHTCHR.QWK"},
      {"NINECHARS.Q", "NINECHAR.Q"},
      {"A.QWKEXTRA", "A.QWK"},
      {"dir/*.QWK", "*.QWK"},
      {"NOEXTENSIONNAME", "NOEXTENS"},
  };
  for (const Case& c : cases) {
    ListWriter writer;
    writer.set_packet_file_name(c.argument);
    EXPECT_EQ(writer.packet_file_name(), c.value) << c.argument;
  }
}

TEST(ListWriter, WhichOccurrencesAreFilled) {
  struct Case {
    const char* what;
    std::string list_template;
    std::string line;
  } cases[] = {
      {"no placeholder", "Just a line", "Just a line\n"},
      {"empty template", "", "\n"},
      {"the second occurrence stays", "[MSG-FROM] and [MSG-FROM]", "Alice and [MSG-FROM]\n"},
      {"percent signs and printf forms", "100% %s %d %n [MSG-FROM]%%", "100% %s %d %n Alice%%\n"},
      {"side by side", "[MSG-FROM][MSG-TO][MSG-FROM]", "AliceBob[MSG-FROM]\n"},
      {"placeholders are written in capitals", "[msg-from] [MSG-From]", "[msg-from] [MSG-From]\n"},
      {"an unfinished placeholder", "[MSG-FROM [MSG-TO", "[MSG-FROM [MSG-TO\n"},
      {"one inside the brackets of another", "[MSG-[MSG-TO]FROM]", "[MSG-BobFROM]\n"},
      // What a value and the template's text would make together is no
      // placeholder of the template.
      {"a value completes no placeholder", "[MSG-[QWK-AREA]", "[MSG-Main Board\n"},
      {"an unknown placeholder", "[MSG-BODY] [MSG-TO]", "[MSG-BODY] Bob\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(line_for(c.list_template, usual_message()), c.line)
        << c.what << ": [" << c.list_template << "]";
  }
}

TEST(ListWriter, ValuesThatHoldPlaceholderTextStayAsWritten) {
  tools::MessagePlan m = usual_message();
  m.from = "[MSG-SUBJECT]";
  m.to = "[QWK-FILE] [MSG-TO]";
  m.subject = "[MSG-FROM]";
  // Filled in place, row after row, the sender's text would take the
  // subject and the template's own [MSG-SUBJECT] would stay standing.
  EXPECT_EQ(line_for("[QWK-FILE] [MSG-FROM] -> [MSG-TO]: [MSG-SUBJECT]", m),
            "MYBBS.QWK [MSG-SUBJECT] -> [QWK-FILE] [MSG-TO]: [MSG-FROM]\n");

  // The same for a conference name.
  std::string list;
  ListWriter writer = writer_into(&list, "[QWK-AREA] [MSG-FROM]");
  writer.start_conference(Conference{5, "[MSG-FROM]"});
  writer.count_message(header_of(usual_message()), 0);
  EXPECT_EQ(list, "[MSG-FROM] Alice\n");
}

TEST(ListWriter, HeaderFieldsAsTheListShowsThem) {
  struct Case {
    const char* what;
    std::string from;
    bool blank_quotes;
    std::string value;
  } cases[] = {
      {"blanks around", "   Alice   ", false, "Alice"},
      {"commas become blanks", ",Smith, John,", false, "Smith  John "},
      {"quotes kept", "\"Doc\" Brown", false, "\"Doc\" Brown"},
      {"quotes become blanks", "\"Doc\" Brown", true, "Doc  Brown"},
      {"a leading tab goes", "\tTabbed", false, "Tabbed"},
      {"control bytes and bytes above 127 as they are", "Esc\x1b[31m\x07 M\x81ller\xFF", false,
       "Esc\x1b[31m\x07 M\x81ller\xFF"},
      {"a zero byte ends the field", std::string("Al\0ice", 6), false, "Al"},
      {"25 characters at most", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", false, "ABCDEFGHIJKLMNOPQRSTUVWXY"},
      {"percent signs", "100%s %n", false, "100%s %n"},
  };
  for (const Case& c : cases) {
    tools::MessagePlan m = usual_message();
    m.from = c.from;
    EXPECT_EQ(line_for("<[MSG-FROM]>", m, c.blank_quotes), "<" + c.value + ">\n") << c.what;
  }
}

TEST(ListWriter, PrivateFlag) {
  struct Case {
    char status;
    const char* flag;
  } cases[] = {{'*', "Y"}, {' ', "N"}, {'+', "N"}, {'~', "N"}, {'-', "N"}, {'`', "N"}};
  for (const Case& c : cases) {
    tools::MessagePlan m = usual_message();
    m.status = c.status;
    EXPECT_EQ(line_for("[MSG-PRIVATE]", m), std::string(c.flag) + "\n") << "status " << c.status;
  }
}

TEST(ListWriter, LongLinesAreWrittenWhole) {
  tools::MessagePlan m = usual_message();
  m.subject = "SUBJECT-SUBJECT-SUBJECT-S";
  std::string list;
  ListWriter writer = writer_into(&list, std::string(240, 'x') + " [MSG-SUBJECT] [QWK-BBS]");
  PacketHeaderBlock block = usual_packet();
  block.packet_bbs_name = std::string(80, 'B');
  writer.set_packet(block);
  writer.count_message(header_of(m), 0);
  EXPECT_EQ(list,
            std::string(240, 'x') + " SUBJECT-SUBJECT-SUBJECT-S " + std::string(80, 'B') + "\n");
  EXPECT_EQ(list.size(), 240u + 1 + 25 + 1 + 80 + 1);
}

TEST(ListWriter, NothingWithoutAListFile) {
  ListWriter writer;
  writer.set_list_template("[MSG-FROM]", false);
  writer.count_message(header_of(usual_message()), 0);
  writer.write_list_line(header_of(usual_message()));
  EXPECT_FALSE(writer.has_list_file());
  EXPECT_NO_THROW(writer.close());
}

void expect_write_failure(const FatalError& error, const std::string& what,
                          const std::string& name) {
  EXPECT_EQ(error.screen_text(), "\r\nERROR writing " + what + " file " + name +
                                     ": No space left on device -- the file is incomplete !\r\n");
  EXPECT_EQ(error.cleanup(), ScratchCleanup::remove);
  EXPECT_EQ(error.exit_status(), 1);
}

TEST(ListWriter, AFailedWriteEndsTheRun) {
  // Room for the first line and part of the second.
  std::string list;
  ListWriter writer;
  writer.set_list_file(std::make_unique<FullDeviceFile>(&list, 9), "OUT.LST");
  writer.set_list_template("[MSG-FROM]", false);
  writer.count_message(header_of(usual_message()), 0);
  try {
    writer.count_message(header_of(usual_message()), 0);
    ADD_FAILURE() << "the second line did not fit, and nothing was said";
  } catch (const FatalError& error) {
    expect_write_failure(error, "list", "OUT.LST");
  }
  EXPECT_EQ(list, "Alice\nAli");
}

TEST(ListWriter, AFailureFoundWhenTheFileIsClosed) {
  std::string list;
  ListWriter writer;
  writer.set_list_file(std::make_unique<FullDeviceFile>(&list, 9, true), "OUT.LST");
  writer.set_list_template("[MSG-FROM]", false);
  writer.count_message(header_of(usual_message()), 0);
  writer.count_message(header_of(usual_message()), 0);
  try {
    writer.close();
    ADD_FAILURE() << "the last write failed, and nothing was said";
  } catch (const FatalError& error) {
    expect_write_failure(error, "list", "OUT.LST");
  }
  EXPECT_FALSE(writer.has_list_file());

  // A list that fits closes quietly.
  std::string fits;
  writer.set_list_file(std::make_unique<FullDeviceFile>(&fits, 12, true), "OUT.LST");
  writer.count_message(header_of(usual_message()), 0);
  writer.count_message(header_of(usual_message()), 0);
  EXPECT_NO_THROW(writer.close());
  EXPECT_EQ(fits, "Alice\nAlice\n");
}

TEST(LogFile, AFailedWriteIsShownOnce) {
  ScreenModel screen;
  Printer printer(screen);
  std::string log;
  printer.set_log_file(std::make_unique<FullDeviceFile>(&log, 8), "LOG");
  printer.screen_and_log_printf("first\r\n");
  try {
    printer.screen_and_log_printf_marked(7, 15, "~second~\r\n");
    ADD_FAILURE() << "the log did not take the line, and nothing was said";
  } catch (const FatalError& error) {
    expect_write_failure(error, "log", "LOG");
  }
  // The screen still shows everything; the log takes nothing more, and the
  // failure is not thrown a second time while the run ends.
  EXPECT_NO_THROW(printer.screen_and_log_printf("third\r\n"));
  EXPECT_NO_THROW(printer.flush_log());
  EXPECT_EQ(screen.text(0), "first");
  EXPECT_EQ(screen.text(1), "second");
  EXPECT_EQ(screen.text(2), "third");
  EXPECT_EQ(log, "first\nse");
}

TEST(LogFile, AFailureFoundAtTheLastFlush) {
  ScreenModel screen;
  Printer printer(screen);
  std::string log;
  printer.set_log_file(std::make_unique<FullDeviceFile>(&log, 8, true), "LOG");
  printer.screen_and_log_printf("first\r\nsecond\r\n");
  try {
    printer.flush_log();
    ADD_FAILURE() << "the log was cut short, and nothing was said";
  } catch (const FatalError& error) {
    expect_write_failure(error, "log", "LOG");
  }
  EXPECT_NO_THROW(printer.flush_log());
}

}  // namespace
}  // namespace brental
