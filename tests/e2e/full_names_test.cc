// --full-names: the senders, receivers and subjects that HEADERS.DAT and
// QWKE lines carry beside the 25-character header fields, in every output,
// read through index files and by walking MESSAGES.DAT alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/json_value.h"
#include "support/sandbox.h"
#include "support/terminal_run.h"
#include "support/test_text.h"

namespace brental::testing {
namespace {

using Form = tools::MessagePlan::FullForm;

constexpr const char* kSmithson = "Alexandra Konstantinopoulou-Smithson";  // 36
constexpr const char* kJones = "Alexandra Konstantinopoulou-Jones";        // 33, same 25
constexpr const char* kCut = "Alexandra Konstantinopoul";                  // their fields
constexpr const char* kLongSubject = "A very long subject about the packet formats of today";
constexpr const char* kSeventy =
    "Bartholomew Maximilian Fitzgerald-Worthington the Third of Cornwall UK";  // 70

// A message whose header fields are the first 25 bytes of its full values.
tools::MessagePlan full(Form form, const std::string& from, const std::string& to,
                        const std::string& subject, bool utf8 = false,
                        const std::string& field_from = "") {
  tools::MessagePlan m =
      message("03-14-26", "10:00", field_from.empty() ? from : field_from, to, subject);
  m.full_form = form;
  m.full_from = from;
  m.full_to = to;
  m.full_subject = subject;
  m.utf8 = utf8;
  return m;
}

tools::PacketPlan long_names_packet(tools::IndexFiles index_files = tools::IndexFiles::padded) {
  tools::PacketPlan spec;
  std::vector<tools::MessagePlan> messages = {
      full(Form::headers_dat, kSmithson, "All", kLongSubject),
      full(Form::kludge_lines, kJones, "Bob", "Re: " + std::string(kLongSubject)),
      full(Form::kludge_lines, kSmithson, kSeventy, "Short"),
      // UTF-8 beside code page 437 in one HEADERS.DAT; the fields in CP437.
      full(Form::headers_dat, "Zo\xC3\xAB M\xC3\xBCller", "\xC5\x81ukasz",
           "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE4\xBB\xB6\xE5\x90\x8D", true,
           "Zo\x89 M\x81ller"),
      full(Form::headers_dat, "J\x81rgen M\x81ller", "All", "Short", false, "Juergen Mueller"),
      // A vote record: no message, with or without index files.
      full(Form::none, "Voter", "All", "Poll"),
  };
  messages.back().status = 'V';
  // The receiver field of the third message is its first 25 bytes.
  spec.conferences = {conference_of(0, "Main Board", messages)};
  spec.sender_key = "From";  // as one packer writes it
  if (index_files == tools::IndexFiles::none) {
    for (tools::ConferencePlan& c : spec.conferences) c.write_index = false;
  }
  return spec;
}

struct FullRun {
  RunResult result;
  std::string log, list, page, json_text;
  JsonValue json;
};

FullRun run(const tools::PacketPlan& spec, bool full_names, const std::string& keys) {
  Sandbox sandbox;
  sandbox.write_config(
      "unzip -o -qq [ARCHNAME] -d [TOPATH]\n[MSG-FROM]|[MSG-TO]|[MSG-SUBJECT]\nno\n");
  sandbox.make_packet(spec, "MYBBS.QWK");
  std::vector<std::string> arguments = {"--json",    "out.json", "--html", "out.html",
                                        "MYBBS.QWK", "!LOG",     "@LIST"};
  if (full_names) arguments.insert(arguments.begin(), "--full-names");
  FullRun r{sandbox.run(arguments, keys), "", "", "", "", {}};
  r.log = sandbox.read_file("LOG");
  r.list = sandbox.read_file("LIST");
  if (sandbox.exists("out.html")) r.page = sandbox.read_file("out.html");
  if (sandbox.exists("out.json")) r.json_text = sandbox.read_file("out.json");
  if (!r.json_text.empty()) r.json = parse_json(r.json_text);
  return r;
}

// The name lists of the JSON document: "name=count" in ranked order.
std::string ranked(const JsonValue& list) {
  std::string out;
  for (const JsonValue& entry : list.array) {
    out += entry["name"].string + "=" + std::to_string(entry["messages"].integer()) + "; ";
  }
  return out;
}

const std::string kKeys =
    std::string("4x5x6x") + "8" + kLongSubject + "\nxx" + "9" + kJones + "\nxx\x1b";

TEST(FullNames, EveryOutputUsesTheFullValues) {
  const FullRun r = run(long_names_packet(), true, kKeys);
  ASSERT_EQ(r.result.status, 0) << r.result.out << r.result.err;
  EXPECT_TRUE(r.json["full_names"].boolean);
  // Two senders equal in their first 25 characters are two people.
  EXPECT_EQ(ranked(r.json["senders"]), std::string(kSmithson) + "=2; " + kJones +
                                           "=1; J\xC3\xBCrgen M\xC3\xBCller=1; Zo\xC3\xAB M\xC3\xBC"
                                           "ller=1; ");
  EXPECT_EQ(ranked(r.json["subjects"]),
            std::string(kLongSubject) +
                "=2; Short=2; \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81"
                "\xAE\xE4\xBB\xB6\xE5\x90\x8D=1; ");
  EXPECT_EQ(ranked(r.json["receivers"]),
            std::string("All=2; ") + kSeventy + "=1; Bob=1; \xC5\x81ukasz=1; ");
  // The page shows them whole, escaped as any packet text.
  for (const std::string& name : {std::string(kSmithson), std::string(kJones),
                                  std::string("Zo\xC3\xAB M\xC3\xBCller"), std::string(kSeventy)}) {
    EXPECT_NE(r.page.find("<td>" + name + "<td>"), std::string::npos) << name;
  }
  // The console's lists: names cut at their column, lines as wide as ever.
  EXPECT_EQ(count_of(r.log, std::string(kCut) + "   2  40% : "), 1) << r.log;
  EXPECT_EQ(count_of(r.log, std::string(kCut) + "   1  20% : "), 1) << r.log;
  EXPECT_NE(r.log.find("Zo\xC3\xAB M\xC3\xBCller" + std::string(15 + 3, ' ') + "1  20% : "),
            std::string::npos)
      << r.log;
  EXPECT_NE(r.log.find(std::string(kSeventy).substr(0, 25) + "   1  20% : "), std::string::npos);
  // The list file: UTF-8, the full values.
  EXPECT_EQ(r.list, std::string(kSmithson) + "|All|" + kLongSubject + "\n" + kJones + "|Bob|Re: " +
                        kLongSubject + "\n" + kSmithson + "|" + kSeventy + "|Short\n" +
                        "Zo\xC3\xAB M\xC3\xBCller|\xC5\x81ukasz|\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA"
                        "\x9E\xE3\x81\xAE\xE4\xBB\xB6\xE5\x90\x8D\n"
                        "J\xC3\xBCrgen M\xC3\xBCller|All|Short\n");
  // The searches compare the whole value: two subjects, one person.
  EXPECT_NE(r.log.find(std::string("History of subject '") + kLongSubject + "'"), std::string::npos)
      << r.log;
  EXPECT_EQ(count_of(r.log, " - 03-14-26 10:00 (#"), 3) << r.log;
  EXPECT_NE(r.log.find(std::string(kCut) + " Bob" + std::string(22, ' ') + " - 03-14-26 10:00 (#"),
            std::string::npos)
      << r.log;
}

TEST(FullNames, AUtf8QueryFindsAUtf8Name) {
  // Typed in UTF-8 and compared in the same form: one message from her, one
  // to him, whose CJK subject code page 437 could not hold either.
  const FullRun r =
      run(long_names_packet(), true, "9Zo\xC3\xAB m\xC3\xBCller\nxx9\xC5\x81ukasz\nxx\x1b");
  ASSERT_EQ(r.result.status, 0) << r.result.out;
  EXPECT_NE(r.log.find("History of Zo\xC3\xAB m\xC3\xBCller :"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("History of \xC5\x81ukasz :"), std::string::npos) << r.log;
  EXPECT_EQ(count_of(r.log, "Zo\xC3\xAB M\xC3\xBCller" + std::string(15, ' ') + " \xC5\x81ukasz"),
            2)
      << r.log;
}

TEST(FullNames, WithoutTheOptionNothingChanges) {
  const FullRun r = run(long_names_packet(), false, kKeys);
  ASSERT_EQ(r.result.status, 0) << r.result.out << r.result.err;
  EXPECT_EQ(r.json.object.count("full_names"), 0u);
  // The fields: both Alexandras are one person, the long queries find nothing.
  EXPECT_EQ(ranked(r.json["senders"]),
            std::string(kCut) + "=3; Juergen Mueller=1; Zo\xC3\xAB M\xC3\xBCller=1; ");
  EXPECT_EQ(count_of(r.log, " - 03-14-26 10:00 (#"), 0) << r.log;
  EXPECT_EQ(lines_of(r.list)[0], std::string(kCut) + "|All|" + std::string(kLongSubject, 25));
  EXPECT_EQ(r.result.out.find("HEADERS.DAT"), std::string::npos) << r.result.out;
}

TEST(FullNames, TheSameWithoutIndexFiles) {
  const FullRun indexed = run(long_names_packet(), true, kKeys);
  const FullRun walked = run(long_names_packet(tools::IndexFiles::none), true, kKeys);
  ASSERT_EQ(walked.result.status, 0) << walked.result.out;
  EXPECT_EQ(walked.log, indexed.log);
  EXPECT_EQ(walked.list, indexed.list);
  EXPECT_EQ(ranked(walked.json["senders"]), ranked(indexed.json["senders"]));
  EXPECT_EQ(walked.json["messages_read"].integer(), 5);
}

TEST(FullNames, AGeneratedPacketInEveryForm) {
  // Sections in code page 437 and UTF-8, QWKE lines, one sender key and
  // line end per seed: every form gives the same full values, so each
  // name keeps its count and gains its tail.
  for (uint64_t seed : {1, 2}) {
    SCOPED_TRACE(seed);
    tools::GeneratorOptions options;
    options.seed = seed;
    options.messages = 300;
    options.senders = 12;
    const FullRun plain = run(tools::generate_packet(options), false, "\x1b");
    options.full_names = true;
    const FullRun full = run(tools::generate_packet(options), true, "\x1b");
    options.index_files = tools::IndexFiles::none;
    const FullRun walked = run(tools::generate_packet(options), true, "\x1b");
    ASSERT_EQ(full.result.status, 0) << full.result.out;
    const JsonValue& senders = full.json["senders"];
    ASSERT_EQ(senders.array.size(), plain.json["senders"].array.size());
    for (size_t i = 0; i < senders.array.size(); ++i) {
      EXPECT_EQ(senders[i]["name"].string,
                plain.json["senders"][i]["name"].string + " of the Z\xC3\xBCrich Board");
      EXPECT_EQ(senders[i]["messages"].integer(), plain.json["senders"][i]["messages"].integer());
    }
    EXPECT_EQ(ranked(walked.json["subjects"]), ranked(full.json["subjects"]));
    EXPECT_EQ(walked.list, full.list);
    EXPECT_EQ(full.result.out.find("HEADERS.DAT"), std::string::npos) << full.result.out;
  }
}

// The list lines ("[MSG-FROM]|[MSG-SUBJECT]") of a run with --full-names
// through each packet path: unzip, then the built-in reader.
std::vector<std::vector<std::string>> lists_of_both_paths(Sandbox& sandbox) {
  std::vector<std::vector<std::string>> lists;
  for (const char* archiver : {"unzip -o -qq [ARCHNAME] -d [TOPATH]", "built-in"}) {
    sandbox.write_config(std::string(archiver) + "\n[MSG-FROM]|[MSG-SUBJECT]\nno\n");
    const RunResult r = sandbox.run({"--full-names", "MYBBS.QWK", "@LIST", "/Q"});
    EXPECT_EQ(r.status, 0) << archiver << "\n" << r.out << r.err;
    lists.push_back(lines_of(sandbox.read_file("LIST")));
  }
  return lists;
}

TEST(FullNames, AnIndexRecordOnATextBlockLeavesTheMessageItsText) {
  // The QWKE lines take two text blocks, and a damaged index names the
  // first of them as a header too: the message's lines are still its first
  // text blocks, read whole by both paths.
  const std::string from(120, 'f');
  const std::string subject = "A remarkably long subject read on from its second block";
  tools::PacketPlan spec;
  spec.conferences = {
      conference_of(0, "Main Board", {full(Form::kludge_lines, from, "All", subject)})};
  spec.conferences[0].raw_index = std::string("\0\0\0\x82\0\0\0\x40\x82\0", 10);  // blocks 2, 3
  Sandbox sandbox;
  sandbox.make_packet(spec, "MYBBS.QWK");
  for (const std::vector<std::string>& list : lists_of_both_paths(sandbox)) {
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0], from + "|" + subject);
  }
}

TEST(FullNames, QwkeLinesEndAtTheQwkLineEndInCodePage437Only) {
  // A subject on a QWKE line whose Japanese characters each begin with the
  // byte 0xE3, the lines ended by LF.
  const std::string thanks = "\xE3\x81\x82\xE3\x82\x8A\xE3\x81\x8C\xE3\x81\xA8\xE3\x81\x86";
  struct Case {
    const char* comment;
    std::string headers_dat;  // "": none
    std::string list_line;
  } cases[] = {
      {"a section that gives only the encoding: UTF-8, read to the LF",
       "[80]\r\nUtf8 = true\r\n\r\n", "Ann|" + thanks},
      {"no section: code page 437, the line ends at the first 0xE3 and its empty value leaves "
       "the header field (the same bytes, as code page 437)",
       "",
       "Ann|\xCF\x80\xC3\xBC\xC3\xA9\xCF\x80\xC3\xA9\xC3\xA8\xCF\x80\xC3\xBC\xC3\xAE\xCF\x80"
       "\xC3\xBC\xC2\xBF\xCF\x80\xC3\xBC\xC3\xA5"},
  };
  for (const Case& c : cases) {
    tools::PacketPlan spec;
    spec.conferences = {
        conference_of(0, "Main Board", {full(Form::kludge_lines, "Ann", "Bob", thanks, true)})};
    Sandbox sandbox;
    sandbox.make_packet(spec, "MYBBS.QWK", [&](const std::string& dir) {
      if (!c.headers_dat.empty()) sandbox.write_file(dir + "/HEADERS.DAT", c.headers_dat);
    });
    for (const std::vector<std::string>& list : lists_of_both_paths(sandbox)) {
      EXPECT_EQ(list, std::vector<std::string>{c.list_line}) << c.comment;
    }
  }
}

TEST(FullNames, BidirectionalControlsReorderNothingShown) {
  // U+202A-U+202E and U+2066-U+2069: an override in a sender, all of them
  // in a subject.
  const std::vector<std::string> controls = {"\xE2\x80\xAA", "\xE2\x80\xAB", "\xE2\x80\xAC",
                                             "\xE2\x80\xAD", "\xE2\x80\xAE", "\xE2\x81\xA6",
                                             "\xE2\x81\xA7", "\xE2\x81\xA8", "\xE2\x81\xA9"};
  std::string all;
  for (const std::string& c : controls) all += c + "x";
  const std::string sender = "Ann \xE2\x80\xAEgnp.exe";
  tools::PacketPlan spec;
  spec.conferences = {conference_of(0, "Main Board",
                                    {full(Form::headers_dat, sender, "Bob", "Hello", true),
                                     full(Form::headers_dat, "Cy", "Di", all, true)})};
  const FullRun r = run(spec, true, "4x5x6x\x1b");
  ASSERT_EQ(r.result.status, 0) << r.result.out << r.result.err;
  for (const auto& [what, text] : {std::pair{"screen", r.result.out}, std::pair{"log", r.log},
                                   std::pair{"list", r.list}, std::pair{"page", r.page}}) {
    for (const std::string& c : controls) EXPECT_EQ(count_of(text, c), 0) << what;
    EXPECT_NE(text.find("Ann \xEF\xBF\xBDgnp.exe"), std::string::npos) << what << "\n" << text;
  }
  EXPECT_EQ(lines_of(r.list)[0], "Ann \xEF\xBF\xBDgnp.exe|Bob|Hello");
  // The JSON document keeps the values exact, as escapes.
  const std::string& json = r.json_text;
  EXPECT_NE(json.find("\"Ann \\u202egnp.exe\""), std::string::npos) << json;
  for (const std::string& c : controls) EXPECT_EQ(count_of(json, c), 0);
  EXPECT_EQ(ranked(r.json["senders"]), "Ann \xE2\x80\xAEgnp.exe=1; Cy=1; ");
  EXPECT_EQ(ranked(r.json["subjects"]), "Hello=1; " + all + "=1; ");
}

TEST(FullNames, UnusableSectionsAreCountedAndFallBack) {
  tools::PacketPlan spec = long_names_packet();
  spec.headers_line_end = "\n";
  Sandbox sandbox;
  sandbox.write_config("unzip -o -qq [ARCHNAME] -d [TOPATH]\n[MSG-FROM]\nno\n");
  sandbox.make_packet(spec, "MYBBS.QWK", [&sandbox](const std::string& dir) {
    // A second section for the first message, one for an offset that is no
    // header's, one for no block, and a line of 10 MB in the last one.
    std::string text = sandbox.read_file(dir + "/HEADERS.DAT");
    const size_t last = text.rfind("\n[");  // the last message's section
    ASSERT_NE(last, std::string::npos) << text;
    text.insert(text.find('\n', last + 1) + 1, "X-Long: " + std::string(10 << 20, 'x') + "\n");
    text += std::string("[80]\nFrom: Somebody Else\n\n[100]\nFrom: No\0body\n\n[81]\nFrom: X", 59);
    sandbox.write_file(dir + "/HEADERS.DAT", text);
  });
  const RunResult r = sandbox.run({"--full-names", "MYBBS.QWK", "@LIST", "/Q"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("4 sections of HEADERS.DAT not used"), std::string::npos) << r.out;
  const std::vector<std::string> list = lines_of(sandbox.read_file("LIST"));
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0], kSmithson);          // the first section counts
  EXPECT_EQ(list[4], "Juergen Mueller");  // its field
}

TEST(FullNames, MessagesBeforeTheCutOffUseTheirSections) {
  // Read but not counted: their sections are no unusable ones.
  Sandbox sandbox;
  sandbox.make_packet(long_names_packet(), "MYBBS.QWK");
  const RunResult r = sandbox.run({"--full-names", "MYBBS.QWK", "/S26-03-15", "/Q"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("HEADERS.DAT"), std::string::npos) << r.out;
}

TEST(FullNames, UtfEightNamesOnATerminal) {
  if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed";
  Sandbox sandbox;
  sandbox.make_packet(long_names_packet(), "MYBBS.QWK");
  TmuxSession pane(sandbox);
  std::string output;
  ASSERT_TRUE(pane.start(
      shell_quoted(sandbox.program_dir() + "/brental") + " --full-names MYBBS.QWK; sleep 600",
      &output))
      << output;
  ASSERT_TRUE(pane.wait_for_text("ESC - quit")) << pane.capture();
  pane.send_keys("4");
  ASSERT_TRUE(pane.wait_for_text("[Total: 4 persons]")) << pane.capture();
  pane.send_keys("x");
  pane.send_keys("5");
  ASSERT_TRUE(pane.wait_for_text("[Total: 3 subjects]")) << pane.capture();
  pane.send_keys("x");
  pane.send_keys("6");
  ASSERT_TRUE(pane.wait_for_text("[Total: 4 persons]", 2)) << pane.capture();
  const std::string screen = pane.capture();
  // Every name in its 25 columns: the counts line up, a wide character
  // counting two.
  for (const std::string& name :
       {std::string("Zo\xC3\xAB M\xC3\xBCller") + std::string(15, ' '),
        std::string("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE4\xBB\xB6\xE5\x90\x8D") +
            std::string(13, ' '),
        std::string("\xC5\x81ukasz") + std::string(19, ' '), std::string(kSeventy).substr(0, 25)}) {
    EXPECT_NE(screen.find(name + "   1  20% : "), std::string::npos) << name << "\n" << screen;
  }
  pane.send_keys("x");
  pane.send_keys("Escape");
}

}  // namespace
}  // namespace brental::testing
