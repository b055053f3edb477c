#include "reports/history.h"

#include <cstdint>
#include <optional>

#include "console/styled_text.h"
#include "packet/full_name_reader.h"
#include "packet/message_header.h"
#include "packet/packet_files.h"
#include "reports/containing_names.h"
#include "reports/progress_display.h"
#include "util/interrupt.h"
#include "util/text_helpers.h"
#include "util/utf8_text.h"

namespace brental {
namespace {

// A conference pauses after this many of its own matches.
constexpr int kMatchesPerPage = 20;
// A search that finds nothing shows at most this many names that contain
// the query.
constexpr size_t kContainingNamesShown = 10;
// The columns of a name that contains the query, after its count.
constexpr int kContainingNameColumns = 69;
// The widest a match line is: two names of 25 columns, date, time and a
// message number of 7 digits with the blanks and marks between them.
constexpr int kMatchLineWidth =
    static_cast<int>(2 * MessageHeader::kNameWidth + MessageHeader::kDateWidth +
                     MessageHeader::kTimeWidth + MessageHeader::kNumberWidth) +
    static_cast<int>(sizeof " " - 1 + sizeof " - " - 1 + sizeof " " - 1 + sizeof " (#)" - 1);

// What tells the two searches apart.
struct HistoryFamily {
  // The heading, around the query, which is shown in yellow.
  const char* heading_before;
  const char* heading_after;
  // The header fields compared with the query, in this order; the first
  // that matches is the one the match line highlights.
  size_t fields[2];
  size_t field_count;
  // Whether the match line is marked: green, with the matched field in
  // light green. Otherwise it is plain, in colour 7.
  bool marks_match;
  // What the compared fields hold, for the names that contain the query.
  const char* containing_heading;
};

constexpr HistoryFamily kSubjectHistory{
    "History of subject '", "' :\r\n", {MessageHeader::kSubject, 0}, 1, false, "Subjects"};
constexpr HistoryFamily kPersonHistory{
    "History of ", " :\r\n", {MessageHeader::kFrom, MessageHeader::kTo}, 2, true, "Names"};

// Work buffers kept for a whole search, so that reading a header allocates
// nothing once they have grown.
struct SearchWork {
  std::string field;
  std::string compared[2];  // of the family's fields
  std::string from, to, date, time, number;
  std::string line;
  // --full-names
  FullNameReader* full_names = nullptr;
  FullValues full;
  std::string inner;
};

const RawValue& full_value(const FullValues& values, size_t field) {
  return field == MessageHeader::kFrom ? values.from
         : field == MessageHeader::kTo ? values.to
                                       : values.subject;
}

// A full value as the comparison sees it: tidied as a field, whole, then in
// the inner form.
const std::string& compared_full_form(SearchWork& work, const RawValue& value, bool blank_quotes) {
  work.field = value.bytes;
  normalize_name(work.field, blank_quotes);
  strip_reply_prefix(work.field);
  normalize_name(work.field, blank_quotes);
  work.inner.clear();
  append_inner_form(work.inner, work.field, value.utf8);
  return work.inner;
}

// The field as the comparison sees it: cut to 25 characters and tidied, one
// "Re:" taken away.
const std::string& compared_form(std::string& work, const MessageHeader& header, size_t field,
                                 bool blank_quotes) {
  copy_field(work, header.field(field), MessageHeader::kNameWidth);
  normalize_name(work, blank_quotes);
  strip_reply_prefix(work);
  return normalize_name(work, blank_quotes);
}

// The matched field (an offset into the header), if one matches; every
// compared field is told to the names that contain the query.
std::optional<size_t> matched_field(const HistoryFamily& family, const MessageHeader& header,
                                    const std::string& query, bool blank_quotes, SearchWork& work,
                                    ContainingNames& containing) {
  std::optional<size_t> matched;
  for (size_t i = 0; i < family.field_count; ++i) {
    const size_t field = family.fields[i];
    work.compared[i] = work.full_names != nullptr
                           ? compared_full_form(work, full_value(work.full, field), blank_quotes)
                           : compared_form(work.field, header, field, blank_quotes);
    if (!matched && equal_ignoring_ascii_case(work.compared[i], query)) matched = field;
  }
  containing.add_message(work.compared, family.field_count);
  return matched;
}

// "From To - date time (#number)": From, To, date and time as they stand in
// the header, blanks included, so that they line up under the column
// header; the message number tidied.
void print_match_line(Printer& printer, const HistoryFamily& family, const MessageHeader& header,
                      size_t matched, bool blank_quotes, SearchWork& work) {
  copy_field(work.from, header.field(MessageHeader::kFrom), MessageHeader::kNameWidth);
  copy_field(work.to, header.field(MessageHeader::kTo), MessageHeader::kNameWidth);
  copy_field(work.date, header.field(MessageHeader::kDate), MessageHeader::kDateWidth);
  copy_field(work.time, header.field(MessageHeader::kTime), MessageHeader::kTimeWidth);
  copy_field(work.number, header.field(MessageHeader::kNumber), MessageHeader::kNumberWidth);
  normalize_name(work.number, blank_quotes);

  if (work.full_names != nullptr) {
    // The full names, each cut to its column by display width.
    const auto shown = [&](std::string& out, const RawValue& value) {
      work.inner.clear();
      append_inner_form(work.inner, value.bytes, value.utf8);
      out.clear();
      append_in_columns(out, work.inner, MessageHeader::kNameWidth);
    };
    shown(work.from, work.full.from);
    shown(work.to, work.full.to);
    const int base = family.marks_match ? 2 : printer.console().attribute();
    const auto colour_of = [&](size_t field) {
      return family.marks_match && matched == field ? 10 : base;
    };
    LineBuilder line(base);
    line.attribute(colour_of(MessageHeader::kFrom)).utf8_text(work.from).attribute(base).text(" ");
    line.attribute(colour_of(MessageHeader::kTo)).utf8_text(work.to).attribute(base).text(" - ");
    line.text(work.date).text(" ").text(work.time).text(" (#").text(work.number).text(")");
    line.end_line();
    printer.print(line.take());
    if (family.marks_match) printer.console().set_colour(7);
    return;
  }

  if (!family.marks_match) {
    std::string& line = work.line;
    line.clear();
    line.append(work.from).append(" ").append(work.to).append(" - ").append(work.date);
    line.append(" ").append(work.time).append(" (#").append(work.number).append(")\r\n");
    printer.screen_and_log_printf("%s", line.c_str());
    return;
  }
  // Green, the matched name in light green. Built as runs, not as marked
  // text, so that a '~' in a name is shown as a tilde.
  const auto colour_of = [&](size_t field) { return matched == field ? 10 : 2; };
  LineBuilder line(2);
  line.attribute(colour_of(MessageHeader::kFrom)).text(work.from).attribute(2).text(" ");
  line.attribute(colour_of(MessageHeader::kTo)).text(work.to).attribute(2).text(" - ");
  line.text(work.date).text(" ").text(work.time).text(" (#").text(work.number).text(")").end_line();
  printer.print(line.take());
  printer.console().set_colour(7);
}

// The heading, the query in yellow on the attribute in use; as runs, so
// that a '~' in the query is shown as a tilde. typed_utf8, when given,
// is shown instead of the query: the text as typed, which code page 437
// cannot hold.
void print_heading(Printer& printer, const HistoryFamily& family, const std::string& query,
                   const std::string* typed_utf8) {
  const int base = printer.console().attribute();
  LineBuilder line(base);
  line.text(family.heading_before).attribute(14);
  if (typed_utf8 != nullptr) {
    line.utf8_text(*typed_utf8);
  } else {
    line.text(query);
  }
  line.attribute(base);
  line.text(family.heading_after);
  printer.print(line.take());
  printer.console().set_attribute(base);
}

// A line on the screen only, in colour 7: packet text (code page 437), or
// UTF-8 as typed.
bool show_screen_line(Pager& pager, const std::string& text, bool utf8 = false) {
  if (!pager.make_room(utf8 ? display_width(text) : static_cast<int>(text.size()))) return false;
  Console& console = pager.console();
  console.set_colour(7);
  if (utf8) {
    console.write_utf8(text);
  } else {
    console.write(text);
  }
  console.write("\r\n");
  return true;
}

// The number of conferences the walk of a packet reads headers from.
int conference_count(const std::shared_ptr<const StoredPacket>& packet) {
  PacketFiles reading(packet);
  int count = 0;
  while (reading.conference_walk().next()) ++count;
  return count;
}

// The close of a search, on the screen only: how many letters it found, or
// that it found none and the names that contain the query (query_shown is
// the query as the heading shows it). False when the user left at a pause.
bool show_search_result(Pager& pager, const HistoryFamily& family, int64_t found,
                        const ContainingNames& containing, const std::string& query_shown,
                        bool utf8) {
  if (found > 0) {
    return show_screen_line(
        pager, std::to_string(found) + (found == 1 ? " letter found." : " letters found."));
  }
  if (!show_screen_line(pager, "No letters found.")) return false;
  const std::vector<ContainingNames::Name> names = containing.most_letters(kContainingNamesShown);
  if (names.empty()) return true;
  if (!show_screen_line(
          pager, std::string(family.containing_heading) + " that contain \"" + query_shown + "\":",
          utf8)) {
    return false;
  }
  for (const ContainingNames::Name& name : names) {
    std::string line = string_printf("  %7lld  ", static_cast<long long>(name.letters));
    if (utf8 && display_width(name.name) > kContainingNameColumns) {
      append_in_columns(line, name.name, kContainingNameColumns);
      line.erase(line.find_last_not_of(' ') + 1);
    } else {
      line += name.name;
    }
    if (!show_screen_line(pager, line, utf8)) return false;
  }
  return true;
}

void show_history(Pager& pager, const SearchInput& input, const SearchText& typed,
                  const HistoryFamily& family) {
  std::string query = typed.cp437;
  normalize_name(query, input.blank_quotes);
  if (query.empty()) return;
  std::string typed_utf8 = typed.typed_utf8;
  normalize_name(typed_utf8, input.blank_quotes);
  if (input.full_names) {
    // Compared in the inner form of the full names: the text as typed.
    query.clear();
    append_clean_utf8(query, typed_utf8, BidiControls::kept);
  }
  const bool shown_as_typed = input.full_names || !typed.fits_cp437;

  Printer& printer = pager.printer();
  printer.screen_and_log_printf("\r\n");
  printer.console().set_colour(7);
  print_heading(printer, family, query, shown_as_typed ? &typed_utf8 : nullptr);
  printer.screen_and_log_printf("%-25s %-25s - %-8s %-6s\r\n", "From", "To", "Date", "Time");
  printer.screen_and_log_printf("%s\r\n", std::string(76, '\xC4').c_str());

  ProgressDisplay progress(printer);
  SearchWork work;
  ContainingNames containing(query);
  MessageHeader header;
  // The search's own count of headers read: the statistics stay as they are.
  int32_t headers_read = 0;
  int64_t found = 0;
  // Which packet, and which conference, the matches come from, where the
  // run or the packet has more than one.
  const bool names_packets = input.packets.size() > 1;
  for (const SearchedPacket& searched : input.packets) {
    PacketFiles packet(searched.packet);
    std::unique_ptr<FullNameReader> full_names;
    if (input.full_names) {
      full_names = std::make_unique<FullNameReader>(packet.full_name_input());
      work.full_names = full_names.get();
    }
    const bool names_conferences = conference_count(searched.packet) > 1;
    bool packet_named = false;
    ConferenceWalk& walk = packet.conference_walk();
    while (walk.next()) {
      int matches = 0;  // of this conference, for paging
      bool conference_named = false;
      progress.start(walk.conference());
      HeaderSource& headers = walk.headers();
      while (headers.next(header)) {
        check_interrupt();
        ++headers_read;
        if (full_names) full_names->read(header, headers.block(), work.full);
        // A text that code page 437 cannot hold matches no header field.
        const std::optional<size_t> matched =
            full_names || typed.fits_cp437
                ? matched_field(family, header, query, input.blank_quotes, work, containing)
                : std::nullopt;
        if (matched) {
          progress.erase();
          // Escape at a pause leaves the search; the pager closed it.
          if (names_packets && !packet_named) {
            if (!pager.make_room()) return;
            printer.console().set_colour(15);
            printer.screen_and_log_printf("Packet file %s:\r\n", searched.name.c_str());
            printer.console().set_colour(7);
            packet_named = true;
          }
          if (names_conferences && !conference_named) {
            const Conference& conference = walk.conference();
            if (!show_screen_line(pager, "Conference #" + std::to_string(conference.number) + " [" +
                                             conference.name + "]:")) {
              return;
            }
            conference_named = true;
          }
          if (!pager.make_room(kMatchLineWidth)) return;
          print_match_line(printer, family, header, *matched, input.blank_quotes, work);
          ++found;
          if (++matches == kMatchesPerPage) {
            matches = 0;
            if (!pager.page_break()) return;
          }
        }
        // After a match the counter stands alone on the line below it.
        progress.count(headers_read);
      }
      progress.erase();
    }
    work.full_names = nullptr;
  }
  if (!show_search_result(pager, family, found, containing, shown_as_typed ? typed_utf8 : query,
                          shown_as_typed)) {
    return;
  }
  pager.finish();
}

}  // namespace

void show_subject_history(Pager& pager, const SearchInput& input, const SearchText& query) {
  show_history(pager, input, query, kSubjectHistory);
}

void show_person_history(Pager& pager, const SearchInput& input, const SearchText& query) {
  show_history(pager, input, query, kPersonHistory);
}

}  // namespace brental
