#include "reports/json_report.h"

#include "util/calendar_date.h"
#include "util/cp437.h"
#include "util/text_helpers.h"
#include "util/utf8_text.h"
#include "util/version.h"

namespace brental {
namespace {

// The document as it is written: its text grows to a piece's size, then
// goes to the writer, so that a document of many threads is never held
// whole. Without a writer the text is the whole document.
class Pieces {
 public:
  explicit Pieces(const TextWriter* write) : write_(write) {}
  std::string out;
  // After each entry of a list.
  void entry_done() {
    if (write_ != nullptr && out.size() >= kPieceSize) flush();
  }
  // The first failure of the writer.
  Status finish() {
    if (write_ != nullptr) flush();
    return status_;
  }

 private:
  static constexpr size_t kPieceSize = 64 * 1024;
  void flush() {
    if (status_.ok()) status_ = (*write_)(out);
    out.clear();
  }
  const TextWriter* write_;
  Status status_;
};

void name_list(Pieces& pieces, const char* key, const std::vector<NameTally>& entries, bool utf8) {
  std::string& out = pieces.out;
  out += string_printf(",\n  \"%s\": [", key);
  for (size_t i = 0; i < entries.size(); ++i) {
    pieces.entry_done();
    out += i == 0 ? "\n    " : ",\n    ";
    out += "{\"name\": " + json_string(entries[i].name, utf8) +
           string_printf(", \"messages\": %d}", entries[i].count);
  }
  out += entries.empty() ? "]" : "\n  ]";
}

template <typename Counts>
void count_array(std::string& out, const char* key, const Counts& counts) {
  out += string_printf(",\n  \"%s\": [", key);
  for (size_t i = 0; i < counts.size(); ++i) {
    out += string_printf("%s%lld", i == 0 ? "" : ", ", static_cast<long long>(counts[i]));
  }
  out += "]";
}

void conversations(Pieces& pieces, const ConversationFigures& figures, bool utf8) {
  std::string& out = pieces.out;
  out += string_printf(
      ",\n  \"conversations\": {\"originals\": %lld, \"replies\": %lld, \"answered_in_run\": %lld,"
      "\n    \"writers\": [",
      static_cast<long long>(figures.originals), static_cast<long long>(figures.replies),
      static_cast<long long>(figures.answered_in_run));
  for (size_t i = 0; i < figures.writers.size(); ++i) {
    pieces.entry_done();
    const WriterConversations& writer = figures.writers[i];
    out += i == 0 ? "\n      " : ",\n      ";
    out += "{\"name\": " + json_string(writer.name, utf8) +
           string_printf(
               ", \"messages\": %d, \"originals\": %d, \"replies\": %d, \"replies_received\": %d, "
               "\"bytes\": %lld}",
               writer.messages, writer.originals, writer.replies, writer.replies_received,
               static_cast<long long>(writer.bytes));
  }
  out += figures.writers.empty() ? "]," : "\n    ],";
  out += "\n    \"threads\": [";
  for (size_t i = 0; i < figures.threads.size(); ++i) {
    pieces.entry_done();
    const ThreadFigures& thread = figures.threads[i];
    out += i == 0 ? "\n      " : ",\n      ";
    out += string_printf("{\"conference\": %d, \"subject\": ", thread.conference) +
           json_string(thread.subject, utf8) +
           string_printf(
               ", \"messages\": %d, \"writers\": %d, \"first_day\": \"%s\", "
               "\"last_day\": \"%s\"}",
               thread.messages, thread.writers, iso_date(thread.first_day).c_str(),
               iso_date(thread.last_day).c_str());
  }
  out += figures.threads.empty() ? "]}" : "\n    ]}";
}

}  // namespace

std::string json_string(std::string_view cp437) {
  return json_string(cp437, false);
}

std::string json_string(std::string_view text, bool is_utf8) {
  std::string utf8;
  if (is_utf8) {
    append_clean_utf8(utf8, text, BidiControls::kept);
  } else {
    append_cp437_glyphs(utf8, text);
  }
  std::string out = "\"";
  for (std::string_view rest = utf8; !rest.empty();) {
    const Utf8Character c = first_character(rest);
    if (is_bidi_control(c.value)) {
      // Kept exact, yet the document shows no override where it is read.
      out += string_printf("\\u%04x", static_cast<unsigned>(c.value));
    } else {
      // The glyphs leave no control byte; quotes and backslashes remain.
      if (rest[0] == '"' || rest[0] == '\\') out += '\\';
      out.append(rest.substr(0, c.length));
    }
    rest.remove_prefix(c.length);
  }
  return out + "\"";
}

namespace {

void write_document(Pieces& pieces, const ReportModel& model) {
  std::string& out = pieces.out;
  out = "{\n  \"format\": 1,\n  \"generator\": \"" + std::string(kProgramVersion) +
        "\",\n  \"packets\": [";
  for (size_t i = 0; i < model.packets.size(); ++i) {
    const PacketSummary& packet = model.packets[i];
    out += i == 0 ? "\n    " : ",\n    ";
    out += "{\"file\": " + json_string(packet.file_name) +
           ", \"bbs\": " + json_string(packet.bbs_name) +
           ", \"date\": " + json_string(packet.date) + ", \"time\": " + json_string(packet.time) +
           ", \"user\": " + json_string(packet.user) + "}";
  }
  out += model.packets.empty() ? "]" : "\n  ]";
  out += string_printf(",\n  \"messages_read\": %d,\n  \"messages_counted\": %d",
                       model.messages_read, model.messages_counted);
  out += ",\n  \"cutoff_date\": ";
  out += model.has_cutoff ? "\"" + iso_date(model.cutoff.day_number()) + "\"" : "null";
  count_array(out, "hours", model.hours);
  count_array(out, "six_hour_blocks", model.six_hour_blocks);
  out += ",\n  \"weekdays\": [";
  for (size_t day = 0; day < 7; ++day) {
    out += string_printf("%s\n    {\"day\": \"%s\", \"messages\": %d}", day == 0 ? "" : ",",
                         weekday_names[day], model.weekdays[day]);
  }
  out += "\n  ]";
  if (model.full_names) out += ",\n  \"full_names\": true";
  name_list(pieces, "senders", model.senders, model.full_names);
  name_list(pieces, "subjects", model.subjects, model.full_names);
  name_list(pieces, "receivers", model.receivers, model.full_names);
  out += ",\n  \"conferences\": [";
  for (size_t i = 0; i < model.conferences.size(); ++i) {
    pieces.entry_done();
    const ConferenceCount& conference = model.conferences[i];
    out +=
        string_printf("%s\n    {\"number\": %d, \"name\": ", i == 0 ? "" : ",", conference.number) +
        json_string(conference.name) +
        string_printf(", \"messages_read\": %d, \"messages_counted\": %d}",
                      conference.messages_read, conference.messages_counted);
  }
  out += model.conferences.empty() ? "]" : "\n  ]";
  conversations(pieces, model.conversations, model.full_names);
  out += string_printf(",\n  \"count_it_mode\": %s,\n  \"days\": [",
                       model.count_it_mode ? "true" : "false");
  const StoreDays& store = model.store;
  for (size_t i = 0; i < store.days.size(); ++i) {
    pieces.entry_done();
    out += string_printf("%s\n    {\"date\": \"%s\", \"messages\": %lld}", i == 0 ? "" : ",",
                         iso_date(store.days[i].day_number).c_str(),
                         static_cast<long long>(store.days[i].messages));
  }
  out += store.days.empty() ? "]" : "\n  ]";
  // Only a damaged or a very large store has these, so that the document
  // of every other store stays as it always was.
  if (store.records_not_valid > 0) {
    out += string_printf(",\n  \"day_records_not_valid\": %zu", store.records_not_valid);
  }
  const DaysLeftOut not_listed{store.earlier_years.days + store.outside_not_listed.days,
                               store.earlier_years.messages + store.outside_not_listed.messages};
  if (not_listed.days > 0) {
    out += string_printf(",\n  \"days_not_listed\": {\"days\": %zu, \"messages\": %lld}",
                         not_listed.days, static_cast<long long>(not_listed.messages));
  }
  out += "\n}\n";
}

}  // namespace

std::string json_report(const ReportModel& model) {
  Pieces pieces(nullptr);
  write_document(pieces, model);
  return std::move(pieces.out);
}

Status write_json_report(const ReportModel& model, const TextWriter& write) {
  Pieces pieces(&write);
  write_document(pieces, model);
  return pieces.finish();
}

}  // namespace brental
