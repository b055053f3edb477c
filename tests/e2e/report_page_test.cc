// The report page and the JSON document of a real run: the document parsed
// and compared with counts worked out here from the packet, hostile names
// shown as text, and the page loaded in a real browser (headless Chromium,
// network off), its DOM read back and a screenshot kept for a person to
// look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/json_value.h"
#include "support/sandbox.h"
#include "support/store_records.h"
#include "support/test_text.h"

namespace brental::testing {
namespace {

namespace fs = std::filesystem;

// Two packets of one name (so one date store) read in two runs.
tools::PacketPlan first_packet() {
  tools::PacketPlan plan;
  plan.bbs_name = "Page <BBS> & \"Co\"";
  tools::ConferencePlan main_board;
  main_board.number = 0;
  main_board.name = "Main";
  main_board.messages = {
      message("12-20-26", "09:15", "Alice", "Bob", "Hello"),
      message("12-20-26", "09:45", "alice", "All", "Re: Hello"),
      message("12-21-26", "23:00", "<script>alert(1)</script>", "All", "\"}]\\n"),
      message("12-22-26", "00:30", "Tilde~Ctl\x1b[31m", "Alice", "~~"),
  };
  plan.conferences = {main_board};
  return plan;
}

tools::PacketPlan second_packet() {
  tools::PacketPlan plan = first_packet();
  plan.conferences[0].messages = {
      message("12-22-26", "10:00", "Bob", "Alice", "News"),
      message("03-01-27", "10:30", "Bob", "All", "News"),
  };
  return plan;
}

std::string chromium() {
  for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
    if (::access(path, X_OK) == 0) return path;
  }
  return "";
}

// Runs the browser headless on a local file, network off: no proxy that
// answers, no background connections. As root it needs --no-sandbox.
std::string browse(const std::string& page, const std::vector<std::string>& what,
                   const std::string& profile) {
  std::vector<std::string> argv = {chromium(),
                                   "--headless",
                                   "--disable-gpu",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--proxy-server=127.0.0.1:9",
                                   "--user-data-dir=" + profile,
                                   "--hide-scrollbars"};
  if (::geteuid() == 0) argv.push_back("--no-sandbox");
  argv.insert(argv.end(), what.begin(), what.end());
  argv.push_back("file://" + page);
  std::string output, error;
  int status = -1;
  EXPECT_TRUE(tools::run_program(argv, &output, &status, &error)) << error;
  EXPECT_EQ(status, 0) << output;
  return output;
}

TEST(ReportPage, TheDocumentAndThePageOfATwoRunStore) {
  Sandbox sandbox;
  sandbox.make_packet(first_packet(), "PAGE.QWK");
  const RunResult first = sandbox.run({"PAGE.QWK", "/C", "/Q"});
  ASSERT_EQ(first.status, 0) << first.out;
  sandbox.make_packet(second_packet(), "PAGE.QWK");
  const RunResult second =
      sandbox.run({"--html", "page.html", "--json=page.json", "PAGE.QWK", "/C", "/Q"});
  ASSERT_EQ(second.status, 0) << second.out;
  EXPECT_FALSE(sandbox.exists("page.html.tmp"));

  // The document: the second run's statistics, the store of both runs.
  const JsonValue document = parse_json(sandbox.read_file("page.json"));
  EXPECT_EQ(document["format"].integer(), 1);
  EXPECT_EQ(document["packets"][0]["file"].string, "PAGE.QWK");
  EXPECT_EQ(document["packets"][0]["bbs"].string, "Page <BBS> & \"Co\"");
  EXPECT_EQ(document["messages_read"].integer(), 2);
  EXPECT_EQ(document["messages_counted"].integer(), 2);
  EXPECT_EQ(document["cutoff_date"].kind, JsonValue::Kind::null);
  std::vector<long long> hours;
  for (const JsonValue& count : document["hours"].array) hours.push_back(count.integer());
  std::vector<long long> expected_hours(24, 0);
  expected_hours[10] = 2;
  EXPECT_EQ(hours, expected_hours);
  // 22 December 2026 is a Tuesday, 1 March 2027 a Monday.
  EXPECT_EQ(document["weekdays"][2]["day"].string, "Tuesday");
  EXPECT_EQ(document["weekdays"][2]["messages"].integer(), 1);
  EXPECT_EQ(document["weekdays"][1]["messages"].integer(), 1);
  EXPECT_EQ(document["senders"][0]["name"].string, "Bob");
  EXPECT_EQ(document["senders"][0]["messages"].integer(), 2);
  EXPECT_EQ(document["receivers"].array.size(), 2u);
  EXPECT_TRUE(document["count_it_mode"].boolean);
  std::vector<std::string> days;
  for (const JsonValue& day : document["days"].array) {
    days.push_back(day["date"].string + "=" + std::to_string(day["messages"].integer()));
  }
  EXPECT_EQ(days, (std::vector<std::string>{"2026-12-20=2", "2026-12-21=1", "2026-12-22=2",
                                            "2027-03-01=1"}));

  const std::string page_path = fs::absolute(sandbox.path("page.html")).string();
  const std::string page = sandbox.read_file("page.html");
  EXPECT_NE(page.find("Page &lt;BBS&gt; &amp; &quot;Co&quot;"), std::string::npos);

  if (chromium().empty()) GTEST_SKIP() << "chromium is not installed: the browser checks need it";
  const std::string dom = browse(page_path, {"--dump-dom"}, sandbox.root() + "/profile");
  // 24 hour bars, four blocks, seven weekdays; a cell for each day of the
  // two years that hold days, 726 of them empty; the days of 1 message on
  // the lowest level, those of 2 (half of them) higher.
  EXPECT_EQ(count_of(dom, "<rect class=\"bar c"), 24 + 4) << dom;
  EXPECT_EQ(count_of(dom, "<rect class=\"bar wd\""), 7);
  EXPECT_EQ(count_of(dom, "<rect class=\"q"), 365 + 365);
  EXPECT_EQ(count_of(dom, "<rect class=\"q0\""), 726);
  EXPECT_NE(dom.find("<rect class=\"q1\" x=\"151\" y=\"29\"><title>2027-03-01 Mon: 1</title>"),
            std::string::npos);
  EXPECT_EQ(count_of(dom, "<rect class=\"q3\""), 2);
  // The ranked tables' rows.
  const auto rows_of = [&](const std::string& id) {
    const size_t start = dom.find("<section id=\"" + id + "\">");
    const size_t end = dom.find("</section>", start);
    return start == std::string::npos ? -1 : count_of(dom.substr(start, end - start), "<tr>") - 1;
  };
  EXPECT_EQ(rows_of("senders"), 1);
  EXPECT_EQ(rows_of("subjects"), 1);
  EXPECT_EQ(rows_of("receivers"), 2);
  // Nothing in the page refers to anything outside it.
  for (const char* outside : {" src=", " href=", "url(", "<script", "<link", "<iframe", "<img"}) {
    EXPECT_EQ(dom.find(outside), std::string::npos) << outside;
  }
  // A screenshot at 1280 pixels for a person to look at.
  fs::create_directories(TEST_OUTPUT_DIR);
  const std::string shot = std::string(TEST_OUTPUT_DIR) + "/report-page.png";
  browse(page_path, {"--window-size=1280,2400", "--screenshot=" + shot},
         sandbox.root() + "/profile");
  EXPECT_GT(fs::file_size(shot), 10000u);
}

// The days of the document as "date=messages".
std::vector<std::string> days_of(const JsonValue& document) {
  std::vector<std::string> days;
  for (const JsonValue& day : document["days"].array) {
    days.push_back(day["date"].string + "=" + std::to_string(day["messages"].integer()));
  }
  return days;
}

// One day stored 100,000 times with the largest count: one day on the page
// and in the document, its messages summed past 32 bits.
TEST(ReportPage, OneDayInManyRecordsIsOneDay) {
  Sandbox sandbox;
  sandbox.make_packet(one_message_packet("Page BBS", "12-22-26"), "PAGE.QWK");
  std::string store;
  for (int i = 0; i < 100000; ++i) store += dated_record(32767, 2026, 12, 20);
  sandbox.write_file(sandbox.program_dir() + "/PAGE.BR1", store);
  const RunResult run =
      sandbox.run({"--html", "p.html", "--json", "p.json", "PAGE.QWK", "/C!", "/Q"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(days_of(parse_json(sandbox.read_file("p.json"))),
            (std::vector<std::string>{"2026-12-20=3276700000"}));
  const std::string page = sandbox.read_file("p.html");
  EXPECT_EQ(count_of(page, "<title>2026-12-20 Sun: 3,276,700,000</title>"), 1);
  EXPECT_NE(page.find("<b>1</b>days in the date store"), std::string::npos);
  EXPECT_NE(page.find("<title>2026-12: 3,276,700,000 messages (100%)</title>"), std::string::npos);
}

// A store that holds a day in three records, a record of no message and one
// of a day number no header gives: the daily list shows every record as it
// is stored, the page and the document each day once, its records summed,
// and both agree with the weekday graph on the run's own messages.
TEST(ReportPage, TheScreenReportsAndThePageAgreeOnADamagedStore) {
  Sandbox sandbox;
  tools::PacketPlan plan = one_message_packet("Page BBS", "12-22-26");  // a Tuesday
  plan.conferences[0].messages.push_back(message("12-20-26", "11:00", "Bob", "All", "Sunday"));
  sandbox.make_packet(plan, "PAGE.QWK");
  sandbox.write_file(sandbox.program_dir() + "/PAGE.BR1",
                     dated_record(5, 2026, 12, 20) + dated_record(2, 2026, 12, 21) +
                         dated_record(7, 2026, 12, 20) + dated_record(0, 2026, 12, 23) +
                         day_number_record(1, INT32_MAX) + dated_record(9, 2026, 12, 20));
  const RunResult run =
      sandbox.run({"--html", "p.html", "--json", "p.json", "PAGE.QWK", "/C!", "!log"}, "A 7 \x1b");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string log = sandbox.read_file("LOG");
  const size_t list = log.find("Number of letters written on each day:\n");
  ASSERT_NE(list, std::string::npos) << log;
  const std::vector<std::string> lines = lines_of(log.substr(list));
  ASSERT_GE(lines.size(), 8u) << log;
  // Every record, ascending, the damaged ones too.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[1 + i].substr(0, 17), "2026.12.20 :   " + std::to_string(5 + 2 * i) + " ");
  }
  EXPECT_EQ(lines[4].substr(0, 17), "2026.12.21 :   2 ");
  EXPECT_EQ(lines[5], "2026.12.23 :   0 ");
  EXPECT_EQ(lines[7], "[Total: 6 days logged]      ");

  const JsonValue document = parse_json(sandbox.read_file("p.json"));
  EXPECT_EQ(days_of(document), (std::vector<std::string>{"2026-12-20=21", "2026-12-21=2"}));
  EXPECT_EQ(document["day_records_not_valid"].integer(), 2);
  const std::string page = sandbox.read_file("p.html");
  EXPECT_NE(page.find("<title>2026-12-20 Sun: 21</title>"), std::string::npos);
  EXPECT_NE(page.find("<b>2</b>days in the date store"), std::string::npos);
  EXPECT_NE(page.find("2 records of the date store hold no day"), std::string::npos);

  // The weekday graph counts the run's messages, as the page does.
  const size_t graph = log.find("Write Graph (day) :\n\n");
  ASSERT_NE(graph, std::string::npos) << log;
  const std::vector<std::string> weekdays = lines_of(log.substr(graph));
  for (size_t day = 0; day < 7; ++day) {
    const long long count = document["weekdays"][day]["messages"].integer();
    EXPECT_EQ(weekdays[2 + day].substr(10, 3), printf_string("%3lld", count)) << weekdays[2 + day];
  }
  EXPECT_EQ(document["weekdays"][0]["messages"].integer(), 1);
  EXPECT_EQ(document["weekdays"][2]["messages"].integer(), 1);
}

TEST(ReportPage, HostileNamesAreText) {
  Sandbox sandbox;
  sandbox.make_packet(first_packet(), "PAGE.QWK");
  const RunResult run = sandbox.run({"--html", "p.html", "--json", "p.json", "PAGE.QWK", "/Q"});
  ASSERT_EQ(run.status, 0) << run.out;
  const std::string page = sandbox.read_file("p.html");
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(page.find("&quot;}]\\n"), std::string::npos);
  // The tilde stays a tilde, the escape byte is its glyph.
  EXPECT_NE(page.find("Tilde~Ctl\u2190[31m"), std::string::npos);
  EXPECT_EQ(page.find('\x1b'), std::string::npos);
  const JsonValue document = parse_json(sandbox.read_file("p.json"));
  std::vector<std::string> senders;
  for (const JsonValue& sender : document["senders"].array)
    senders.push_back(sender["name"].string);
  EXPECT_EQ(senders, (std::vector<std::string>{"Alice", "<script>alert(1)</script>",
                                               "Tilde~Ctl\u2190[31m"}));
  EXPECT_EQ(document["subjects"][1]["name"].string, "\"}]\\n");  // after Hello, with 2
  EXPECT_FALSE(document["count_it_mode"].boolean);
  EXPECT_TRUE(document["days"].array.empty());
}

// Two packets: conferences of none, one and many messages, one numbered
// above 255 with a hostile name, one whose only message /S drops, one
// shared and one of each packet's own (the same number, another name).
TEST(ReportPage, MessagesByConference) {
  const std::string hostile = "<u>Loud</u> & \"Co\" \x01";
  const auto dated = [](const std::string& date, int n) {
    std::vector<tools::MessagePlan> messages;
    for (int i = 0; i < n; ++i) messages.push_back(message(date, "10:00", "Al", "All", "Hi"));
    return messages;
  };
  tools::PacketPlan first = one_message_packet();
  first.conferences = {conference_of(0, "Main", dated("12-20-26", 5)),
                       conference_of(1, "Quiet", {}),
                       conference_of(2, "Single", dated("01-05-25", 1)),
                       conference_of(300, hostile, dated("12-21-26", 2)),
                       conference_of(9, "Own A", dated("12-22-26", 1))};
  tools::PacketPlan second = one_message_packet();
  second.conferences = {conference_of(0, "Main", dated("12-23-26", 2)),
                        conference_of(1, "Quiet", {}), conference_of(2, "Single", {}),
                        conference_of(9, "Own B", dated("12-24-26", 3))};
  Sandbox sandbox;
  sandbox.make_packet(first, "CONF1.QWK");
  sandbox.make_packet(second, "CONF2.QWK");
  const RunResult run =
      sandbox.run({"--json", "c.json", "--html", "c.html", "CONF?.QWK", "/S26-01-01", "/Q"});
  ASSERT_EQ(run.status, 0) << run.out;

  // number name read/counted, in ranked order; "Quiet" never held a message.
  const std::vector<std::string> expected = {"0 Main 7/7", "9 Own B 3/3", "300 " + hostile + " 2/2",
                                             "9 Own A 1/1", "2 Single 1/0"};
  const JsonValue document = parse_json(sandbox.read_file("c.json"));
  std::vector<std::string> conferences;
  for (const JsonValue& c : document["conferences"].array) {
    conferences.push_back(std::to_string(c["number"].integer()) + " " + c["name"].string + " " +
                          std::to_string(c["messages_read"].integer()) + "/" +
                          std::to_string(c["messages_counted"].integer()));
  }
  const std::string hostile_utf8 = "<u>Loud</u> & \"Co\" \u263A";
  std::vector<std::string> expected_utf8 = expected;
  expected_utf8[2] = "300 " + hostile_utf8 + " 2/2";
  EXPECT_EQ(conferences, expected_utf8);
  EXPECT_EQ(document["messages_counted"].integer(), 13);

  if (chromium().empty()) GTEST_SKIP() << "chromium is not installed: the browser checks need it";
  const std::string dom = browse(fs::absolute(sandbox.path("c.html")).string(), {"--dump-dom"},
                                 sandbox.root() + "/profile");
  const size_t start = dom.find("<section id=\"conferences\">");
  ASSERT_NE(start, std::string::npos) << dom;
  const std::string section = dom.substr(start, dom.find("</section>", start) - start);
  EXPECT_EQ(count_of(section, "<tr>"), 1 + 5) << section;
  // Each name is text: the hostile one escaped, its control byte a glyph.
  for (const char* name : {">Main<", ">Own A<", ">Own B<", ">Single<"}) {
    EXPECT_NE(section.find(name), std::string::npos) << name;
  }
  EXPECT_NE(section.find(">&lt;u&gt;Loud&lt;/u&gt; &amp; \"Co\" \u263A<"), std::string::npos)
      << section;
  EXPECT_EQ(dom.find("<u>"), std::string::npos);
  EXPECT_EQ(section.find("Quiet"), std::string::npos);
  // 7 of 13 counted messages.
  EXPECT_NE(section.find(">53%<"), std::string::npos) << section;
}

bool have_program(const std::string& name) {
  std::string output;
  int status = -1;
  return tools::run_program({"sh", "-c", "command -v " + name}, &output, &status, nullptr) &&
         status == 0;
}

// A harness page around the report, which has no script of its own: it
// loads the report into a frame of each width, runs measure (a script
// body that sees the frame as `frame` and its document as `doc` and
// returns a text) on each, and gives back "width=text" for each frame.
std::string measured_in_frames(Sandbox& sandbox, const std::string& report,
                               const std::vector<int>& widths, const std::string& measure) {
  std::string harness = "<!DOCTYPE html><html><body>\n";
  for (int width : widths) {
    harness += "<iframe id=\"" + std::to_string(width) + "\" src=\"file://" + report +
               "\" style=\"border:0;height:900px;width:" + std::to_string(width) +
               "px\"></iframe>\n";
  }
  harness += "<script>const measure = (frame, doc) => {\n" + measure +
             "\n};\n"
             "window.addEventListener('load', () => {\n"
             "  const out = [];\n"
             "  for (const frame of document.querySelectorAll('iframe'))\n"
             "    out.push(frame.id + '=' + measure(frame, frame.contentDocument));\n"
             "  const result = document.createElement('pre');\n"
             "  result.id = 'widths';\n"
             "  result.textContent = out.join(' ');\n"
             "  document.body.appendChild(result);\n"
             "});</script></body></html>\n";
  sandbox.write_file("harness.html", harness);
  const std::string dom =
      browse(fs::absolute(sandbox.path("harness.html")).string(),
             {"--dump-dom", "--allow-file-access-from-files"}, sandbox.root() + "/profile");
  const size_t start = dom.find("<pre id=\"widths\">");
  if (start == std::string::npos) return dom;
  const size_t text = start + std::string("<pre id=\"widths\">").size();
  return dom.substr(text, dom.find("</pre>", text) - text);
}

// How wide the report's document became in each frame, the size of the
// smallest chart text as drawn, the least space between a panel and the
// one below it, and the most empty room at the foot of a panel, which a
// panel stretched to its neighbour's height has ("375=375/375 text 11+ gap
// 18 slack 0").
std::string measured_widths(Sandbox& sandbox, const std::string& report,
                            const std::vector<int>& widths) {
  return measured_in_frames(
      sandbox, report, widths,
      "  const page = doc.documentElement;\n"
      "  let smallest = 99;\n"
      "  for (const text of doc.querySelectorAll('svg text')) {\n"
      "    const size = parseFloat(getComputedStyle(text).fontSize) * text.getScreenCTM().a;\n"
      "    smallest = Math.min(smallest, Math.round(size * 10) / 10);\n"
      "  }\n"
      "  const boxes = [...doc.querySelectorAll('section')]\n"
      "      .map((section) => section.getBoundingClientRect());\n"
      "  let gap = 999;\n"
      "  for (const a of boxes) {\n"
      "    for (const b of boxes) {\n"
      "      if (b.top >= a.bottom && b.left < a.right && a.left < b.right)\n"
      "        gap = Math.min(gap, Math.round(b.top - a.bottom));\n"
      "    }\n"
      "  }\n"
      "  let slack = 0;\n"
      "  for (const section of doc.querySelectorAll('section')) {\n"
      "    const style = getComputedStyle(section);\n"
      "    const inner = section.getBoundingClientRect().bottom -\n"
      "        parseFloat(style.paddingBottom) - parseFloat(style.borderBottomWidth);\n"
      "    const last = section.lastElementChild.getBoundingClientRect().bottom +\n"
      "        parseFloat(getComputedStyle(section.lastElementChild).marginBottom);\n"
      "    slack = Math.max(slack, Math.round(inner - last));\n"
      "  }\n"
      "  return page.scrollWidth + '/' + frame.contentWindow.innerWidth +\n"
      "         ' text ' + (smallest >= 11 ? '11+' : smallest) + ' gap ' + gap +\n"
      "         ' slack ' + slack;");
}

// Long names without a blank, a long user and BBS name, two years of days,
// threads:
// at 320, 375, 768 and 1280 pixels the page is no wider than the window
// (the heat map and the wide charts scroll inside their own boxes), and no
// chart text is drawn smaller than 11 pixels; panels stand 18 pixels apart
// everywhere, where a grid of two ends too, and none is stretched. A
// screenshot of each width is kept for a person to look at.
TEST(ReportPage, NoSidewaysScrollAtAnyWidth) {
  tools::PacketPlan plan = one_message_packet(std::string(70, 'B'));
  plan.user = std::string(60, 'U');
  std::vector<tools::MessagePlan> messages;
  for (int i = 0; i < 60; ++i) {
    messages.push_back(message(i % 2 == 0 ? "02-03-25" : "11-30-26",
                               printf_string("%02d:10", i % 24),
                               i % 3 == 0 ? std::string(25, 'S') : "Sender " + std::to_string(i),
                               "All", std::string(25, 'X')));
    // Threads for the conversations' tables, their long names too.
    messages.back().number = std::to_string(i + 1);
    if (i % 4 != 0) messages.back().reference = std::to_string(i);
  }
  plan.conferences = {conference_of(0, std::string(38, 'C'), messages)};
  Sandbox sandbox;
  sandbox.make_packet(plan, "WIDE.QWK");
  const RunResult run = sandbox.run({"--html", "wide.html", "WIDE.QWK", "/C", "/Q"});
  ASSERT_EQ(run.status, 0) << run.out;
  if (chromium().empty()) GTEST_SKIP() << "chromium is not installed: the browser checks need it";
  const std::string page = fs::absolute(sandbox.path("wide.html")).string();
  EXPECT_EQ(measured_widths(sandbox, page, {320, 375, 768, 1280}),
            "320=320/320 text 11+ gap 18 slack 0 375=375/375 text 11+ gap 18 slack 0 "
            "768=768/768 text 11+ gap 18 slack 0 1280=1280/1280 text 11+ gap 18 slack 0");
  fs::create_directories(TEST_OUTPUT_DIR);
  for (int width : {375, 768, 1280}) {
    const std::string shot =
        std::string(TEST_OUTPUT_DIR) + "/report-page-" + std::to_string(width) + ".png";
    browse(page, {"--window-size=" + std::to_string(width) + ",2400", "--screenshot=" + shot},
           sandbox.root() + "/profile");
    EXPECT_GT(fs::file_size(shot), 10000u);
  }
}

// 30 months of one message each, the last with 40: on a phone the month
// chart fits its box, the largest bar's count is drawn inside the window,
// and no month label runs past the chart.
TEST(ReportPage, TheMonthChartFitsAPhone) {
  std::vector<tools::MessagePlan> messages;
  for (int month = 0; month < 30; ++month) {
    const std::string date =
        printf_string("%02d-15-%02d", (month + 6) % 12 + 1, 24 + (month + 6) / 12);
    for (int i = 0; i < (month == 29 ? 40 : 1); ++i) {
      messages.push_back(message(date, "10:00", "Alice", "Bob", "Monthly"));
    }
  }
  tools::PacketPlan plan = one_message_packet();
  plan.conferences = {conference_of(0, "Main", messages)};
  Sandbox sandbox;
  sandbox.make_packet(plan, "MONTHS.QWK");
  const RunResult run = sandbox.run({"--html", "months.html", "MONTHS.QWK", "/C", "/Q"});
  ASSERT_EQ(run.status, 0) << run.out;
  ASSERT_NE(sandbox.read_file("months.html").find(">2026-12<"), std::string::npos);
  if (chromium().empty()) GTEST_SKIP() << "chromium is not installed: the browser checks need it";
  const std::string page = fs::absolute(sandbox.path("months.html")).string();
  // "fits": the chart's box does not scroll; then each count drawn, and
  // whether it and every label lie inside the box.
  EXPECT_EQ(measured_in_frames(
                sandbox, page, {320, 375},
                "  const chart = doc.getElementById('month-chart').closest('.chart');\n"
                "  const box = chart.getBoundingClientRect();\n"
                "  const inside = (r) => r.left >= box.left - 0.5 && r.right <= box.right + 0.5;\n"
                "  const shown = [...chart.querySelectorAll('text')]\n"
                "      .filter((t) => getComputedStyle(t).display !== 'none');\n"
                "  const counts = shown.filter((t) => t.classList.contains('v'));\n"
                "  const labels = shown.filter((t) => t.textContent.includes('-'));\n"
                "  return (chart.scrollWidth <= chart.clientWidth ? 'fits' : 'scrolls') +\n"
                "      ' counts ' + counts.map((t) => t.textContent +\n"
                "          (inside(t.getBoundingClientRect()) ? '' : ' outside')).join(',') +\n"
                "      ' labels ' + labels.length + (labels.every((t) =>\n"
                "          inside(t.getBoundingClientRect())) ? ' inside' : ' outside');"),
            "320=fits counts 40 labels 4 inside 375=fits counts 40 labels 4 inside");
}

// Eight packets of one store, a month each over eight years: on paper the
// month table leaves out the months without messages, and no page ends
// with a heading whose content stands on the next.
TEST(ReportPage, EightPacketsOnPaper) {
  Sandbox sandbox;
  for (int year = 0; year < 8; ++year) {
    tools::PacketPlan plan = one_message_packet("BBS", printf_string("03-01-%02d", 19 + year));
    std::vector<tools::MessagePlan> messages;
    for (int i = 0; i < 20; ++i) {
      messages.push_back(message(printf_string("%02d-%02d-%02d", year % 12 + 1, i + 1, 19 + year),
                                 printf_string("%02d:00", i), "Sender " + std::to_string(i % 7),
                                 "All", "Year " + std::to_string(year)));
    }
    plan.conferences = {conference_of(0, "Main", messages)};
    sandbox.make_packet(plan, printf_string("PACK%d.QWK", year));
  }
  const RunResult run = sandbox.run({"--html", "eight.html", "PACK?.QWK", "/C", "/Q"});
  ASSERT_EQ(run.status, 0) << run.out;
  const std::string html = sandbox.read_file("eight.html");
  ASSERT_NE(html.find(">2019-01<"), std::string::npos);
  if (chromium().empty()) GTEST_SKIP() << "chromium is not installed: the browser checks need it";
  if (!have_program("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const std::string pdf = sandbox.path("eight.pdf");
  browse(fs::absolute(sandbox.path("eight.html")).string(),
         {"--no-pdf-header-footer", "--print-to-pdf=" + pdf}, sandbox.root() + "/profile");
  std::string output;
  int status = -1;
  ASSERT_TRUE(tools::run_program({"pdftotext", "-layout", pdf, sandbox.path("eight.txt")}, &output,
                                 &status, nullptr));
  ASSERT_EQ(status, 0) << output;
  const std::string text = sandbox.read_file("eight.txt");
  // A month with messages has its row; one without has none.
  for (int year = 0; year < 8; ++year) {
    SCOPED_TRACE(year);
    EXPECT_NE(text.find(printf_string("%d-%02d", 2019 + year, year % 12 + 1)), std::string::npos);
    // The month after it, which no label under the chart names either.
    EXPECT_EQ(text.find(printf_string("%d-%02d", 2019 + year, year % 12 + 2)), std::string::npos);
  }
  // The headings of the page, as pdftotext gives them.
  std::vector<std::string> headings;
  for (const std::string& tag : {std::string("h2"), std::string("h3")}) {
    for (size_t at = html.find("<" + tag); at != std::string::npos;
         at = html.find("<" + tag, at + 1)) {
      const size_t from = html.find('>', at) + 1;
      headings.push_back(html.substr(from, html.find("</" + tag, from) - from));
    }
  }
  size_t pages = 0;
  for (size_t start = 0; start < text.size(); ++pages) {
    size_t end = text.find('\f', start);
    if (end == std::string::npos) end = text.size();
    std::string last;
    for (const std::string& line : lines_of(text.substr(start, end - start))) {
      if (line.find_first_not_of(' ') != std::string::npos) last = line;
    }
    last.erase(0, last.find_first_not_of(' '));
    last.erase(last.find_last_not_of(' ') + 1);
    for (const std::string& heading : headings) {
      EXPECT_NE(last, heading) << "page " << pages + 1 << " ends with its heading";
    }
    start = end + 1;
  }
  EXPECT_LE(pages, 7u) << text;  // nine while every month of eight years had its row
}

// A packet of 200,000 messages: its numbers with thousands separators, and
// on paper the hour counts that the screen folds away.
TEST(ReportPage, ABusyPacketOnPaper) {
  Sandbox sandbox;
  std::string output;
  int status = -1;
  ASSERT_TRUE(
      tools::run_program({MAKE_PACKET_BINARY, "--messages", "200000", sandbox.path("BUSY.QWK")},
                         &output, &status, nullptr));
  ASSERT_EQ(status, 0) << output;
  const RunResult run =
      sandbox.run({"--html", "busy.html", "--json", "busy.json", "BUSY.QWK", "/Q"});
  ASSERT_EQ(run.status, 0) << run.out;
  const std::string page = sandbox.read_file("busy.html");
  EXPECT_NE(page.find("<b>200,000</b>messages read"), std::string::npos);
  const JsonValue document = parse_json(sandbox.read_file("busy.json"));
  EXPECT_EQ(document["messages_read"].integer(), 200000);  // the document keeps plain numbers

  if (chromium().empty()) GTEST_SKIP() << "chromium is not installed: the browser checks need it";
  if (!have_program("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const std::string pdf = sandbox.path("busy.pdf");
  browse(fs::absolute(sandbox.path("busy.html")).string(),
         {"--no-pdf-header-footer", "--print-to-pdf=" + pdf}, sandbox.root() + "/profile");
  ASSERT_TRUE(tools::run_program({"pdftotext", "-layout", pdf, sandbox.path("busy.txt")}, &output,
                                 &status, nullptr));
  ASSERT_EQ(status, 0) << output;
  const std::string text = sandbox.read_file("busy.txt");
  EXPECT_NE(text.find("200,000"), std::string::npos);
  // Each hour's row of the hour table: "07-08h   4,465   2.2%".
  for (int hour = 0; hour < 24; ++hour) {
    const long long count = document["hours"][static_cast<size_t>(hour)].integer();
    std::string digits = std::to_string(count);
    for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    const std::string label = printf_string("%02d-%02dh", hour, (hour + 1) % 24);
    bool found = false;
    for (const std::string& line : lines_of(text)) {
      const size_t at = line.find(label);
      if (at == std::string::npos) continue;
      const size_t number = line.find_first_not_of(' ', at + label.size());
      found = found ||
              (number != std::string::npos && line.compare(number, digits.size(), digits) == 0);
    }
    EXPECT_TRUE(found) << label << " " << digits;
  }
}

TEST(ReportPage, NeitherFileAfterAFatalErrorAndAFailedWriteSaysSo) {
  Sandbox sandbox;
  sandbox.write_file("old.html", "older page");
  // No packet file: the run ends before anything is written.
  const RunResult missing = sandbox.run({"--html", "old.html", "NOPE.QWK"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(sandbox.read_file("old.html"), "older page");
  // A directory that is not there, found only when the page is written.
  sandbox.make_packet(first_packet(), "PAGE.QWK");
  const RunResult failed = sandbox.run({"--html", "nodir/p.html", "PAGE.QWK", "/Q"});
  EXPECT_EQ(failed.status, 1) << failed.out;
  EXPECT_NE(failed.out.find("ERROR writing nodir/p.html (No such file or directory) ! The file "
                            "was not changed.\n"),
            std::string::npos)
      << failed.out;
  EXPECT_FALSE(sandbox.exists("TEMPDIR.QWK"));
}

}  // namespace
}  // namespace brental::testing
