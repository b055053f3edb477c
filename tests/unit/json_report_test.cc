// The JSON document, compared with its text written out here.
#include "reports/json_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "reports/report_model.h"
#include "support/report_models.h"
#include "support/test_text.h"

namespace brental {
namespace {

using testing::model_of_a_store_left_out_in_part;
using testing::small_packets;
using testing::small_statistics;

TEST(JsonReport, TheWholeDocument) {
  const ReportModel model =
      report_model(small_statistics(), small_packets(), CalendarDate(YearMonthDay{1994, 5, 3}),
                   true, {{2449476, 2}, {2449475, 1}});
  // Packet text in UTF-8; the escape byte as its glyph, never raw.
  EXPECT_EQ(
      json_report(model),
      "{\n"
      "  \"format\": 1,\n"
      "  \"generator\": \"Brental 1.0\",\n"
      "  \"packets\": [\n"
      "    {\"file\": \"MYBBS.QWK\", \"bbs\": \"M\u00FCller's <BBS>\", \"date\": "
      "\"12-22-26\", \"time\": \"16:04:05\", \"user\": \"PAT READER\"}\n"
      "  ],\n"
      "  \"messages_read\": 5,\n"
      "  \"messages_counted\": 4,\n"
      "  \"cutoff_date\": \"1994-05-03\",\n"
      "  \"hours\": [0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1],\n"
      "  \"six_hour_blocks\": [0, 3, 0, 1],\n"
      "  \"weekdays\": [\n"
      "    {\"day\": \"Sunday\", \"messages\": 1},\n"
      "    {\"day\": \"Monday\", \"messages\": 0},\n"
      "    {\"day\": \"Tuesday\", \"messages\": 3},\n"
      "    {\"day\": \"Wednesday\", \"messages\": 0},\n"
      "    {\"day\": \"Thursday\", \"messages\": 0},\n"
      "    {\"day\": \"Friday\", \"messages\": 0},\n"
      "    {\"day\": \"Saturday\", \"messages\": 0}\n"
      "  ],\n"
      "  \"senders\": [\n"
      "    {\"name\": \"Alice\", \"messages\": 2},\n"
      "    {\"name\": \"bob\", \"messages\": 2}\n"
      "  ],\n"
      "  \"subjects\": [\n"
      "    {\"name\": \"Hello \\\"world\\\"\", \"messages\": 1}\n"
      "  ],\n"
      "  \"receivers\": [\n"
      "    {\"name\": \"Esc\u2190[31m\\\\\", \"messages\": 1}\n"
      "  ],\n"
      "  \"conferences\": [\n"
      "    {\"number\": 0, \"name\": \"Main\", \"messages_read\": 4, \"messages_counted\": 4},\n"
      "    {\"number\": 3, \"name\": \"Sysop \\\"Q\\\"\", \"messages_read\": 1, "
      "\"messages_counted\": 0}\n"
      "  ],\n"
      "  \"conversations\": {\"originals\": 2, \"replies\": 2, \"answered_in_run\": 2,\n"
      "    \"writers\": [\n"
      "      {\"name\": \"Alice\", \"messages\": 2, \"originals\": 1, \"replies\": 1, "
      "\"replies_received\": 1, \"bytes\": 0},\n"
      "      {\"name\": \"bob\", \"messages\": 2, \"originals\": 1, \"replies\": 1, "
      "\"replies_received\": 1, \"bytes\": 256}\n"
      "    ],\n"
      "    \"threads\": [\n"
      "      {\"conference\": 0, \"subject\": \"Hello \\\"world\\\"\", \"messages\": 3, "
      "\"writers\": 2, \"first_day\": \"1994-05-03\", \"last_day\": \"1994-05-03\"}\n"
      "    ]},\n"
      "  \"count_it_mode\": true,\n"
      "  \"days\": [\n"
      "    {\"date\": \"1994-05-02\", \"messages\": 1},\n"
      "    {\"date\": \"1994-05-03\", \"messages\": 2}\n"
      "  ]\n"
      "}\n");
}

TEST(JsonReport, WithoutCutOffOrStore) {
  Statistics statistics;
  const std::string json = json_report(report_model(statistics, {}, CalendarDate(), false, {}));
  EXPECT_NE(json.find("\"packets\": [],"), std::string::npos) << json;
  EXPECT_NE(json.find("\"cutoff_date\": null,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"senders\": [],"), std::string::npos) << json;
  EXPECT_NE(json.find("\"conferences\": [],"), std::string::npos) << json;
  EXPECT_NE(
      json.find("\"conversations\": {\"originals\": 0, \"replies\": 0, \"answered_in_run\": 0,"
                "\n    \"writers\": [],\n    \"threads\": []},"),
      std::string::npos)
      << json;
  EXPECT_NE(json.find("\"count_it_mode\": false,\n  \"days\": []\n}\n"), std::string::npos) << json;
}

// The document says what it leaves out, after the days.
TEST(JsonReport, WhatTheStoreLeavesOut) {
  const std::string json = json_report(model_of_a_store_left_out_in_part());
  EXPECT_EQ(testing::count_of(json, "\"date\""), 40 + 100);
  EXPECT_NE(json.find("\"days\": [\n    {\"date\": \"1965-02-01\", \"messages\": 2},"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("    {\"date\": \"9000-04-09\", \"messages\": 1}\n"
                      "  ],\n"
                      "  \"day_records_not_valid\": 2,\n"
                      "  \"days_not_listed\": {\"days\": 8, \"messages\": 13}\n"
                      "}\n"),
            std::string::npos)
      << json.substr(json.size() - 300);
}

// A document of many threads goes to its writer in pieces, as it is made:
// together they are the whole document, and none is near its size.
TEST(JsonReport, WrittenInPiecesAsItIsMade) {
  ReportModel model = report_model(small_statistics(), small_packets(), CalendarDate(), false, {});
  for (int i = 0; i < 20000; ++i) {
    model.conversations.threads.push_back(
        ThreadFigures{i % 50, "Thread " + std::to_string(i), 2 + i % 7, 2, 20000, 20001});
  }
  const std::string whole = json_report(model);
  std::vector<std::string> pieces;
  const Status written = write_json_report(model, [&pieces](std::string_view piece) {
    pieces.emplace_back(piece);
    return Status();
  });
  ASSERT_TRUE(written.ok()) << written.reason();
  std::string joined;
  size_t largest = 0;
  for (const std::string& piece : pieces) {
    joined += piece;
    largest = std::max(largest, piece.size());
  }
  EXPECT_EQ(joined, whole);
  EXPECT_GT(pieces.size(), 10u);
  EXPECT_LT(largest, whole.size() / 10);
}

// A writer that fails: its failure is the answer, and it is asked no more.
TEST(JsonReport, AFailedPieceEndsTheWriting) {
  ReportModel model = report_model(small_statistics(), small_packets(), CalendarDate(), false, {});
  for (int i = 0; i < 20000; ++i) {
    model.conversations.threads.push_back(ThreadFigures{1, "Thread", 2, 2, 20000, 20001});
  }
  int calls = 0;
  const Status written = write_json_report(model, [&calls](std::string_view) {
    ++calls;
    return calls == 2 ? Status::failed(ENOSPC) : Status();
  });
  EXPECT_FALSE(written.ok());
  EXPECT_EQ(written.error_number(), ENOSPC);
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace brental
