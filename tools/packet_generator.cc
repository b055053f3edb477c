#include "tools/packet_generator.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tools/civil_calendar.h"
#include "tools/packet_writer.h"
#include "tools/program_runner.h"

namespace brental::tools {
namespace {

// ---------------------------------------------------------------------------------------------
// Generator.

// splitmix64: tiny, fast, and gives the same sequence on every machine.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}

  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  // Uniform in [0, n), n > 0.
  uint64_t below(uint64_t n) {
    return static_cast<uint64_t>((static_cast<unsigned __int128>(next()) * n) >> 64);
  }

  // Smaller values more often (P(k) falls linearly), so some people post far more than others.
  uint64_t skewed(uint64_t n) { return std::min(below(n), below(n)); }

 private:
  uint64_t state_;
};

bool valid_date(int y, int m, int d) {
  return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= days_in_month(y, m);
}

int64_t clamped_days(int y, int m, int d) {
  y = std::clamp(y, 1, 9999);
  m = std::clamp(m, 1, 12);
  d = std::clamp(d, 1, days_in_month(y, m));
  return days_from_civil(y, m, d);
}

constexpr std::array<std::string_view, 48> kFirstNames = {
    "Alice",  "Bob",    "Carol",  "David",  "Erika",  "Frank",  "Gina",   "Hugo",
    "Ingrid", "Jack",   "Karen",  "Laszlo", "Maria",  "Nick",   "Olga",   "Peter",
    "Quinn",  "Rita",   "Steve",  "Tamas",  "Ursula", "Victor", "Wendy",  "Xavier",
    "Yvonne", "Zoltan", "Anna",   "Bela",   "Clara",  "Dennis", "Edith",  "Fred",
    "Gabor",  "Helen",  "Istvan", "Judit",  "Kurt",   "Lena",   "Miklos", "Nora",
    "Oscar",  "Paula",  "Rudolf", "Sandra", "Tibor",  "Vera",   "Walter", "Zsofia"};
constexpr std::array<std::string_view, 32> kSurnameStarts = {
    "Ash",  "Black", "Brook", "Clay", "Craw", "Dun",   "Elm", "Fair", "Fox", "Glen", "Hart",
    "Hol",  "Kings", "Lang",  "Mar",  "Mor",  "North", "Oak", "Pen",  "Rad", "Red",  "Sand",
    "Stan", "Stone", "Thorn", "Wal",  "West", "Whit",  "Win", "Wood", "Bar", "Cal"};
constexpr std::array<std::string_view, 32> kSurnameEnds = {
    "ford",  "ley",   "ton",  "wood",  "field", "by",  "well", "more", "stead", "wick", "ridge",
    "dale",  "brook", "shaw", "worth", "hurst", "ham", "mont", "berg", "son",   "er",   "man",
    "croft", "gate",  "land", "combe", "den",   "low", "ing",  "ett",  "cott",  "ville"};
constexpr std::array<std::string_view, 48> kTopics = {
    "modem",      "BBS doors",  "ANSI art",    "QWK readers", "mail tossers", "hard disks",
    "floppies",   "printers",   "mice",        "VGA cards",   "sound cards",  "joysticks",
    "CD-ROMs",    "Pascal",     "C compilers", "assembler",   "BASIC",        "DOS 6.22",
    "OS/2",       "Windows",    "Linux",       "Amiga",       "Atari ST",     "C64",
    "PKZIP",      "ARJ",        "FidoNet",     "echomail",    "netmail",      "uploads",
    "file areas", "door games", "TradeWars",   "chess",       "weather",      "football",
    "recipes",    "guitars",    "jazz",        "Star Trek",   "coffee",       "bicycles",
    "gardening",  "ham radio",  "scanners",    "cameras",     "the picnic",   "old times"};
// '%' stands for a topic.
constexpr std::array<std::string_view, 16> kSubjectForms = {
    "%",         "% help",     "% question", "% for sale", "Wanted: %", "New %",
    "Cheap %",   "% problems", "% tips",     "Which %?",   "% review",  "About %",
    "More on %", "% again",    "Best %",     "% or not"};
constexpr std::array<std::string_view, 16> kConferenceNames = {
    "Main Board", "General Chat",  "Programming",     "Hardware", "Games",        "Ham Radio",
    "Music",      "Movies and TV", "Science Fiction", "For Sale", "Sysop Corner", "FidoNet News",
    "Help Desk",  "Politics",      "Sports",          "Cooking"};

// Subjects stay short enough for a "Re: " prefix within the 25-character field.
constexpr size_t kMaxSubjectLength = 21;

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

template <size_t N>
std::string_view pick(Random& random, const std::array<std::string_view, N>& list) {
  return list[random.below(N)];
}

// count names of at most max_length characters, distinct without regard to case. Random draws
// come first; once they keep colliding, numbered names (which no draw can produce) fill the rest.
template <typename Draw>
std::vector<std::string> distinct_names(int count, size_t max_length, Draw&& draw,
                                        std::string_view fallback) {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  names.reserve(static_cast<size_t>(count));
  int misses = 0;
  while (static_cast<int>(names.size()) < count) {
    const bool drawing = misses < 64;
    std::string name =
        drawing ? draw() : std::string(fallback) + " #" + std::to_string(names.size() + 1);
    if (name.size() <= max_length && seen.insert(lower(name)).second) {
      names.push_back(std::move(name));
      if (drawing) misses = 0;
    } else {
      ++misses;
    }
  }
  return names;
}

struct NormalizedOptions {
  uint64_t seed;
  int64_t messages;
  int conferences, senders, subjects, receivers;
  int64_t first_day, last_day;  // days since 1970-01-01
  IndexFiles index_files;
  int text_blocks;  // -1: the default mix
  bool full_names;
  int replies;  // per cent
};

NormalizedOptions normalize(const GeneratorOptions& o) {
  NormalizedOptions n;
  n.seed = o.seed;
  n.index_files = o.index_files;
  n.text_blocks = std::clamp(o.text_blocks, -1, kMaxGeneratedBlocks - 1);
  n.full_names = o.full_names;
  n.replies = std::clamp(o.replies, 0, 100);
  n.messages = std::max<int64_t>(0, o.messages);
  n.conferences = std::clamp(o.conferences, 1, kMaxConferences);
  n.senders = std::clamp(o.senders, 1, kMaxNames);
  n.subjects = std::clamp(o.subjects, 1, kMaxNames);
  n.receivers = std::clamp(o.receivers, 1, kMaxNames);
  n.first_day = clamped_days(o.first_year, o.first_month, o.first_day);
  n.last_day = std::max(n.first_day, clamped_days(o.last_year, o.last_month, o.last_day));
  return n;
}

// Produces the messages of a generated packet one at a time, conference after conference.
class Generator {
 public:
  explicit Generator(const GeneratorOptions& options)
      : options_(normalize(options)), messages_random_(options_.seed ^ 0x6D657373616765ULL) {
    Random names_random(options_.seed ^ 0x6E616D6573ULL);
    const int people = std::max(options_.senders, options_.receivers - 1);
    people_ = distinct_names(
        people, 25,
        [&] {
          return std::string(pick(names_random, kFirstNames)) + " " +
                 std::string(pick(names_random, kSurnameStarts)) +
                 std::string(pick(names_random, kSurnameEnds));
        },
        "Member");
    subjects_ = distinct_names(
        options_.subjects, kMaxSubjectLength,
        [&] {
          std::string form(pick(names_random, kSubjectForms));
          std::string topic(pick(names_random, kTopics));
          // A topic that starts the subject gets a capital.
          if (form[0] == '%' && topic[0] >= 'a' && topic[0] <= 'z') topic[0] -= 'a' - 'A';
          return form.replace(form.find('%'), 1, topic);
        },
        "Topic");

    // Conference 0 gets the most traffic; shares are fixed up front so that each conference's
    // messages can be written in one run.
    std::vector<uint64_t> weights(static_cast<size_t>(options_.conferences));
    uint64_t total_weight = 0;
    for (size_t k = 0; k < weights.size(); ++k) {
      weights[k] = k == 0 ? 6 : 1 + names_random.below(4);
      total_weight += weights[k];
    }
    const auto total = static_cast<uint64_t>(options_.messages);
    uint64_t assigned = 0;
    counts_.resize(weights.size());
    for (size_t k = 0; k < weights.size(); ++k) {
      counts_[k] =
          static_cast<int64_t>(static_cast<unsigned __int128>(total) * weights[k] / total_weight);
      assigned += static_cast<uint64_t>(counts_[k]);
    }
    for (size_t k = 0; assigned < total; k = (k + 1) % counts_.size(), ++assigned) ++counts_[k];
  }

  PacketPlan skeleton() const {
    PacketPlan plan;
    const Civil last = civil_from_days(options_.last_day);
    char date_time[32];
    std::snprintf(date_time, sizeof date_time, "%02d-%02d-%02d,23:59:59", last.month, last.day,
                  static_cast<int>(last.year % 100));
    plan.date_time = date_time;
    plan.message_count_line = std::to_string(options_.messages);
    plan.sender_key = options_.seed % 2 == 1 ? "From" : "Sender";
    plan.headers_line_end = options_.seed % 4 >= 2 ? "\n" : "\r\n";
    plan.conferences.resize(counts_.size());
    for (size_t k = 0; k < counts_.size(); ++k) {
      plan.conferences[k].number = static_cast<int>(k);
      plan.conferences[k].name = k < kConferenceNames.size() ? std::string(kConferenceNames[k])
                                                             : "Conference " + std::to_string(k);
      plan.conferences[k].write_index = options_.index_files != IndexFiles::none;
      if (options_.index_files == IndexFiles::bare) {
        plan.conferences[k].index_name = std::to_string(k) + ".NDX";
      }
    }
    return plan;
  }

  int64_t count(size_t conference) const { return counts_[conference]; }

  // Fills *m with the next message; number is its number within its conference. Reusing one
  // MessagePlan keeps the strings' storage, so a message costs no allocation.
  void next(int64_t number, MessagePlan* m) {
    Random& r = messages_random_;
    const uint64_t ordinal = produced_++;
    const uint64_t status = r.below(100);
    m->status = status < 4 ? '*' : status < 10 ? '-' : ' ';
    m->number = std::to_string(number);

    const Civil date =
        civil_from_days(options_.first_day +
                        static_cast<int64_t>(r.below(
                            static_cast<uint64_t>(options_.last_day - options_.first_day) + 1)));
    const int hour = pick_hour(r);
    const auto minute = static_cast<int>(r.below(60));
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d-%02d-%02d", date.month, date.day,
                  static_cast<int>(date.year % 100));
    m->date = buffer;
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", hour, minute);
    m->time = buffer;

    set_name(r, people_[draw(r, ordinal, options_.senders)], &m->from);
    const uint64_t receiver = draw(r, ordinal, options_.receivers);
    set_name(r, receiver == 0 ? std::string_view("All") : people_[receiver - 1], &m->to);

    const uint64_t prefix = r.below(100);
    m->subject = prefix < 30 ? "Re: " : prefix < 34 ? "RE: " : "";
    m->subject += subjects_[draw(r, ordinal, options_.subjects)];

    const uint64_t length = r.below(16);
    m->text_blocks = options_.text_blocks >= 0 ? options_.text_blocks
                     : length < 12             ? 1
                     : length < 15             ? 2
                                               : 3;
    if (options_.full_names) set_full_values(ordinal, m);
    set_reference(number, ordinal, m);
  }

 private:
  // Drawn from a hash of the seed and the ordinal, not from the messages' random numbers, so
  // that every other field stays as it is without replies.
  void set_reference(int64_t number, uint64_t ordinal, MessagePlan* m) const {
    m->reference.clear();
    if (options_.replies <= 0 || number < 2) return;
    uint64_t h = (options_.seed * 0x9E3779B97F4A7C15ull) ^ (ordinal + 0x632BE59BD9B4E019ull);
    h = (h ^ (h >> 31)) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    if (h % 100 >= static_cast<uint64_t>(options_.replies)) return;
    const auto before =
        static_cast<int64_t>((h >> 8) % static_cast<uint64_t>(std::min<int64_t>(number - 1, 8)));
    m->reference = std::to_string(number - 1 - before);
  }

  // The same tail in each encoding, so that every form gives the same full value.
  static void set_full_values(uint64_t ordinal, MessagePlan* m) {
    using Form = MessagePlan::FullForm;
    m->full_form = ordinal % 2 == 0 ? Form::headers_dat : Form::kludge_lines;
    m->utf8 = m->full_form == Form::headers_dat && ordinal % 5 == 0;
    const std::string tail = m->utf8 ? " of the Z\xC3\xBCrich Board" : " of the Z\x81rich Board";
    m->full_from = m->from + tail;
    m->full_to = m->to + tail;
    m->full_subject = m->subject + " - the whole thread";
    // The text blocks hold the kludge lines as well.
    if (m->full_form == Form::kludge_lines) m->text_blocks = std::max(m->text_blocks, 2);
  }

  // The first n messages of the packet use each of n names once, so that every name occurs
  // when there are enough messages (fixtures for the readers' name limits rely on it); later
  // ones favour the first names.
  static uint64_t draw(Random& r, uint64_t ordinal, int n) {
    const uint64_t skewed = r.skewed(static_cast<uint64_t>(n));
    return ordinal < static_cast<uint64_t>(n) ? ordinal : skewed;
  }

  // More traffic in the evening than at night.
  static int pick_hour(Random& r) {
    static constexpr std::array<int, 24> kWeights = {4, 3, 2, 1, 1, 1, 2, 3,  4,  5,  5, 6,
                                                     7, 6, 6, 6, 7, 8, 9, 10, 11, 10, 8, 6};
    static constexpr int kTotal = [] {
      int sum = 0;
      for (int w : kWeights) sum += w;
      return sum;
    }();
    auto left = static_cast<int>(r.below(kTotal));
    int hour = 0;
    while (left >= kWeights[static_cast<size_t>(hour)])
      left -= kWeights[static_cast<size_t>(hour++)];
    return hour;
  }

  // Most names as listed, some in upper or lower case, as different readers typed them.
  static void set_name(Random& r, std::string_view name, std::string* out) {
    const uint64_t variant = r.below(100);
    *out = variant < 8 ? upper(name) : variant < 10 ? lower(name) : std::string(name);
  }

  NormalizedOptions options_;
  Random messages_random_;
  std::vector<std::string> people_, subjects_;
  std::vector<int64_t> counts_;
  uint64_t produced_ = 0;
};

}  // namespace

bool validate_options(const GeneratorOptions& o, std::string* error) {
  auto fail = [error](std::string text) {
    set_error(error, std::move(text));
    return false;
  };
  if (o.messages < 0 || o.messages > kMaxGeneratedMessages) {
    return fail("message count must be from 0 to " + std::to_string(kMaxGeneratedMessages));
  }
  if (o.text_blocks < -1 || o.text_blocks > kMaxGeneratedBlocks - 1) {
    return fail("text blocks must be from 0 to " + std::to_string(kMaxGeneratedBlocks - 1));
  }
  if (o.conferences < 1 || o.conferences > kMaxConferences) {
    return fail("conference count must be from 1 to " + std::to_string(kMaxConferences));
  }
  for (auto [count, what] : {std::pair{o.senders, "sender"}, std::pair{o.subjects, "subject"},
                             std::pair{o.receivers, "receiver"}}) {
    if (count < 1 || count > kMaxNames) {
      return fail(std::string(what) + " count must be from 1 to " + std::to_string(kMaxNames));
    }
  }
  auto date = [](int y, int m, int d) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    return std::string(text);
  };
  const std::string first = date(o.first_year, o.first_month, o.first_day);
  const std::string last = date(o.last_year, o.last_month, o.last_day);
  if (!valid_date(o.first_year, o.first_month, o.first_day)) {
    return fail("invalid first date " + first);
  }
  if (!valid_date(o.last_year, o.last_month, o.last_day)) return fail("invalid last date " + last);
  if (days_from_civil(o.first_year, o.first_month, o.first_day) >
      days_from_civil(o.last_year, o.last_month, o.last_day)) {
    return fail("first date " + first + " is after the last date " + last);
  }
  return true;
}

PacketPlan generate_packet(const GeneratorOptions& options) {
  Generator generator(options);
  PacketPlan plan = generator.skeleton();
  for (size_t k = 0; k < plan.conferences.size(); ++k) {
    std::vector<MessagePlan>& messages = plan.conferences[k].messages;
    messages.resize(static_cast<size_t>(generator.count(k)));
    for (size_t i = 0; i < messages.size(); ++i) {
      generator.next(static_cast<int64_t>(i) + 1, &messages[i]);
    }
  }
  return plan;
}

bool write_generated_packet(const GeneratorOptions& options, const std::string& dir,
                            std::string* error) {
  if (!validate_options(options, error)) return false;
  Generator generator(options);
  const PacketPlan plan = generator.skeleton();
  MessagePlan m;
  return write_packet(
      plan, dir,
      [&](size_t k, const std::function<bool(const MessagePlan&)>& emit) {
        for (int64_t i = 1; i <= generator.count(k); ++i) {
          generator.next(i, &m);
          if (!emit(m)) return false;
        }
        return true;
      },
      error);
}

}  // namespace brental::tools
