#include "reports/page_conversations.h"

#include "reports/conversations_report.h"
#include "reports/page_text.h"
#include "util/text_helpers.h"

namespace brental {
void conversations_section(std::string& out, const ReportModel& model) {
  const ConversationFigures& figures = model.conversations;
  open_section(out, "conversations", "Conversations");
  out += "<div class=\"facts\"><div><b>" + page_number(figures.originals) +
         "</b>originals</div><div><b>" + page_number(figures.replies) +
         "</b>replies</div><div><b>" + page_number(figures.answered_in_run) +
         "</b>answering a message of the run</div><div><b>" +
         page_number(static_cast<int64_t>(figures.threads.size())) +
         "</b>threads of two or more</div></div>\n";

  out += "<h3>Writers</h3>\n";
  const std::string writers_head =
      "<table class=\"talk writers\"><thead><tr><th>Writer</th><th class=\"n\">Messages</th>"
      "<th class=\"n\">Originals</th><th class=\"n\">Replies</th>"
      "<th class=\"n\">Replies received</th><th class=\"n\">KB</th></tr></thead><tbody>\n";
  std::vector<std::string> rows;
  rows.reserve(figures.writers.size());
  for (const WriterConversations& writer : figures.writers) {
    rows.push_back(string_printf(
        "<tr><td class=\"t\">%s<td class=\"n\" data-l=\"Messages\">%s"
        "<td class=\"n\" data-l=\"Originals\">%s<td class=\"n\" data-l=\"Replies\">%s"
        "<td class=\"n\" data-l=\"Received\">%s<td class=\"n\" data-l=\"KB\">%s\n",
        name_text(writer.name, "(no name)", model.full_names).c_str(),
        page_number(writer.messages).c_str(), page_number(writer.originals).c_str(),
        page_number(writer.replies).c_str(), page_number(writer.replies_received).c_str(),
        kilobytes_text(writer.bytes).c_str()));
  }
  folded_rows(out, writers_head, rows, 25, "writers");

  out += "<h3>The longest threads</h3>\n";
  if (figures.threads.empty()) {
    out += "<p class=\"note\">No message answers another message of the run.</p>\n";
  } else {
    const std::string threads_head =
        "<table class=\"talk threads\"><thead><tr><th>Subject</th><th class=\"n\">Conf.</th>"
        "<th class=\"n\">Messages</th><th class=\"n\">Writers</th><th>Days</th></tr></thead>"
        "<tbody>\n";
    rows.clear();
    for (const ThreadFigures& thread : figures.threads) {
      if (rows.size() == kPageThreads) break;
      const std::string first = iso_date(thread.first_day), last = iso_date(thread.last_day);
      // One day is said once.
      const std::string to_last =
          first == last ? "" : " &ndash; <span class=\"nw\">" + last + "</span>";
      rows.push_back(string_printf(
          "<tr><td class=\"t\">%s<td class=\"n\" data-l=\"Conference\">%d"
          "<td class=\"n\" data-l=\"Messages\">%s<td class=\"n\" data-l=\"Writers\">%s"
          "<td class=\"d\"><span class=\"nw\">%s</span>%s\n",
          name_text(thread.subject, "(no subject)", model.full_names).c_str(), thread.conference,
          page_number(thread.messages).c_str(), page_number(thread.writers).c_str(), first.c_str(),
          to_last.c_str()));
    }
    folded_rows(out, threads_head, rows, 25, "threads");
    if (figures.threads.size() > kPageThreads) {
      out += string_printf("<p class=\"note\">The %zu longest of %s threads.</p>\n", kPageThreads,
                           page_number(static_cast<int64_t>(figures.threads.size())).c_str());
    }
  }
  out += "</section>\n";
}

}  // namespace brental
