/*
 * Turns the description of a QWK packet, given in full or drawn from a seeded generator, into
 * files in a directory, and packs such a directory by running the zip program. Both kinds of
 * packet pass through write_packet, which asks its caller for the messages of one conference at a
 * time and keeps the running block number that the index records hold. Generated messages have to
 * be drawn in conference order, because one random state and one message counter run through them
 * all. Failures come back as false with a text in *error, which may be null.
 */
#include "tools/packet_builder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "platform/child_process.h"
#include "tools/civil_calendar.h"

namespace brental::tools {
namespace {

namespace fs = std::filesystem;

// The unit of the message file: headers and texts take whole blocks, and index records give
// positions in blocks.
constexpr size_t kBlockSize = 128;

void set_error(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

std::string errno_text(int err) {
  return std::strerror(err);
}

// Copies text into a fixed-width field, blank padded and cut to width.
void put_field(char* out, size_t width, std::string_view text) {
  // Exactly width bytes are written and no null byte, so the neighbouring fields stay untouched:
  // "12" in a field of 7 is two digits and five blanks.
  const size_t n = std::min(width, text.size());
  std::memcpy(out, text.data(), n);
  std::memset(out + n, ' ', width - n);
}

void fill_header(const MessageSpec& m, int conference, char* out) {
  // Blanks first: the space may come from a reused file buffer, and what is not set below would
  // keep old bytes.
  std::memset(out, ' ', kBlockSize);
  out[0] = m.status;
  put_field(out + 1, 7, m.number);
  put_field(out + 8, 8, m.date);
  put_field(out + 16, 5, m.time);
  put_field(out + 21, 25, m.to);
  put_field(out + 46, 25, m.from);
  put_field(out + 71, 25, m.subject);
  // Password (96..107) and reference number (108..115) stay blank.
  char blocks[16];
  // The count includes the header itself: two text blocks give "3", and zero or a negative number
  // gives "1". It has to agree with the blocks that write_packet puts behind the header.
  const int len = std::snprintf(blocks, sizeof blocks, "%d", 1 + std::max(0, m.text_blocks));
  put_field(out + 116, 6, std::string_view(blocks, static_cast<size_t>(len)));
  out[122] = static_cast<char>(0xE1);
  // Stored in 16 bits, low byte first: conference 300 (0x012C) becomes 0x2C, 0x01.
  const auto conf = static_cast<uint16_t>(conference);
  out[123] = static_cast<char>(conf & 0xFF);
  out[124] = static_cast<char>(conf >> 8);
  out[125] = 0;
  out[126] = 0;
  out[127] = ' ';
}

// Converts an IEEE float to the four bytes of a Microsoft Binary Format single. Both have 23
// stored mantissa bits behind an implied one, so only the exponent and the place of the sign
// change. 2.0 has IEEE exponent 128 and mantissa 0 and becomes 00 00 00 82; 5.0 becomes 00 00 20
// 83.
void fill_mbf(float value, char* out) {
  const auto bits = std::bit_cast<uint32_t>(value);
  const uint32_t sign = bits >> 31;
  const uint32_t exponent = (bits >> 23) & 0xFF;
  uint32_t mantissa = bits & 0x7FFFFF;
  uint32_t mbf_exponent = 0;
  if (exponent == 0xFF) {
    mbf_exponent = 0x100;  // infinity or NaN: saturate below
  } else if (exponent != 0) {
    mbf_exponent = exponent + 2;  // biases 127 and 129
  } else if (mantissa != 0) {
    // A subnormal float, m * 2^-149: normalise it; MBF reaches down to 2^-128.
    const int top = std::bit_width(mantissa) - 1;
    if (top >= 21) {
      // The leading bit is worth 2^(top - 149), and an MBF exponent e stands for 2^(e - 129), so e
      // is top - 20. The shift below moves that bit to position 23, where the mask drops it as the
      // implied one. Mantissa 0x400000 has top 22 and gives exponent 2, mantissa 0.
      mbf_exponent = static_cast<uint32_t>(top - 20);
      mantissa = (mantissa << (23 - top)) & 0x7FFFFF;
    }
  }
  // Exponent 0 means zero in MBF, whatever the mantissa. Both IEEE zeros and the subnormals below
  // 2^-128 end here.
  if (mbf_exponent == 0) {
    std::memset(out, 0, 4);
    return;
  }
  // Also reached by finite floats from 2^127 on, whose exponent of 254 becomes 256. They turn into
  // the largest MBF number with their sign kept.
  if (mbf_exponent > 0xFF) {
    mbf_exponent = 0xFF;
    mantissa = 0x7FFFFF;
  }
  out[0] = static_cast<char>(mantissa & 0xFF);
  out[1] = static_cast<char>((mantissa >> 8) & 0xFF);
  // The sign takes the top bit of this byte; the mantissa has at most seven bits left here, so the
  // two cannot overlap.
  out[2] = static_cast<char>((sign << 7) | (mantissa >> 16));
  out[3] = static_cast<char>(mbf_exponent);
}

// Output file with a large buffer of its own, so that writing a message costs no syscall.
// The first failure is kept and reported by close().
class BufferedFile {
 public:
  // The buffer is only allocated by open(), so an object that is never opened costs next to
  // nothing.
  explicit BufferedFile(size_t capacity) : capacity_(capacity) {}
  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;
  // Releases the descriptor without writing what is still buffered: a file is complete only after
  // close() has returned true.
  ~BufferedFile() {
    if (fd_ >= 0) ::close(fd_);
  }

  bool open(const fs::path& path) {
    path_ = path.string();
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
      // Kept for close(), which then returns false with this text; that is why callers answer a
      // failed open with "return file.close(error)".
      failure_ = "cannot create " + path_ + ": " + errno_text(errno);
      return false;
    }
    buffer_ = std::make_unique<char[]>(capacity_);
    return true;
  }

  bool is_open() const { return fd_ >= 0; }

  // Space for n bytes in the buffer (n <= capacity), to be filled by the caller.
  char* reserve(size_t n) {
    // The pointer handed out holds until the next reserve() or write(), which may flush and use
    // the space again. The bytes count as written from now on, so they have to be filled before
    // that.
    if (used_ + n > capacity_) flush();
    char* p = buffer_.get() + used_;
    used_ += n;
    return p;
  }

  void write(std::string_view data) {
    if (data.size() <= capacity_) {
      std::memcpy(reserve(data.size()), data.data(), data.size());
      return;
    }
    // Data larger than the buffer goes out directly, after what is waiting, so that the order is
    // kept.
    flush();
    write_all(data.data(), data.size());
  }

  // May be called on a file that was never opened, where it succeeds, and more than once: a kept
  // failure is reported each time.
  bool close(std::string* error) {
    if (fd_ >= 0) {
      flush();
      // An earlier write error is the real cause, so an error from closing does not replace it.
      if (::close(fd_) != 0 && failure_.empty()) {
        failure_ = "cannot write " + path_ + ": " + errno_text(errno);
      }
      fd_ = -1;
    }
    if (!failure_.empty()) {
      set_error(error, failure_);
      return false;
    }
    return true;
  }

 private:
  void flush() {
    write_all(buffer_.get(), used_);
    // Emptied even after a failure, so reserve() goes on giving out space and callers need not
    // check each message.
    used_ = 0;
  }

  void write_all(const char* data, size_t n) {
    // Once a failure is kept nothing more is written. Otherwise the loop goes on until all bytes
    // are out, as write() may take only some of them or be interrupted by a signal.
    while (n > 0 && failure_.empty()) {
      const ssize_t done = ::write(fd_, data, n);
      if (done < 0) {
        if (errno == EINTR) continue;
        failure_ = "cannot write " + path_ + ": " + errno_text(errno);
        return;
      }
      data += done;
      n -= static_cast<size_t>(done);
    }
  }

  size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  // Bytes at the front of buffer_ that wait to be written; never more than capacity_.
  size_t used_ = 0;
  int fd_ = -1;
  std::string path_;
  // Empty as long as nothing has failed.
  std::string failure_;
};

std::string index_file_name(const ConferenceSpec& c) {
  if (!c.index_name.empty()) return c.index_name;
  char name[32];
  // Three digits are the least, not the most: 5 gives 005.NDX and 1234 gives 1234.NDX.
  std::snprintf(name, sizeof name, "%03d.NDX", c.number);
  return name;
}

std::string control_text(const PacketSpec& spec) {
  // A raw text replaces the whole file; none of the other fields is looked at then.
  if (spec.raw_control) return *spec.raw_control;
  std::string text;
  auto line = [&text](std::string_view s) {
    text.append(s);
    text.append("\r\n");
  };
  // Readers of CONTROL.DAT know these values by their line number, so the order is fixed and an
  // empty value still takes its line.
  for (const std::string* s :
       {&spec.bbs_name, &spec.city, &spec.phone, &spec.sysop, &spec.registration, &spec.date_time,
        &spec.user, &spec.menu, &spec.network, &spec.message_count_line}) {
    line(*s);
  }
  // The line holds the number of conferences less one: five give "4". The signed type makes an
  // empty list "-1" instead of a huge number.
  line(spec.conference_count_line
           ? *spec.conference_count_line
           : std::to_string(static_cast<long long>(spec.conferences.size()) - 1));
  for (const ConferenceSpec& c : spec.conferences) {
    line(std::to_string(c.number));
    line(c.name);
  }
  for (const std::string& s : spec.trailing_lines) line(s);
  return text;
}

// The one writer behind write_packet_files and write_generated_packet, so both give the same
// bytes. The messages come from for_each_message(k, emit), which calls emit(const MessageSpec&)
// for each message of conference k in order and returns false as soon as emit does; everything
// else comes from the PacketSpec.
template <typename ForEachMessage>
bool write_packet(const PacketSpec& spec, const std::string& dir, ForEachMessage&& for_each_message,
                  std::string* error) {
  std::error_code ec;
  const fs::path base(dir);
  fs::create_directories(base, ec);
  if (ec) {
    set_error(error, "cannot create directory " + dir + ": " + ec.message());
    return false;
  }

  BufferedFile messages(1 << 20);
  if (spec.write_messages) {
    if (!messages.open(base / spec.messages_name)) return messages.close(error);
    // This notice fills block 1, ahead of the first message.
    char* block = messages.reserve(kBlockSize);
    put_field(block, kBlockSize, "Produced by the Brental packet builder");
  }

  // The text blocks never change, so they are made once.
  std::string text_block(kBlockSize, ' ');
  constexpr std::string_view kText = "Sample message text, not read by the statistics.\xE3";
  // As many characters are replaced as are put in, so the block keeps its 128 bytes.
  text_block.replace(0, kText.size(), kText);

  // Blocks are counted from 1. The number runs on through all conferences, and also when no
  // message file is written, so the index records are the same either way.
  uint64_t next_block = 2;
  for (size_t k = 0; k < spec.conferences.size(); ++k) {
    const ConferenceSpec& conference = spec.conferences[k];
    BufferedFile index(1 << 16);
    if (conference.write_index) {
      if (!index.open(base / index_file_name(conference))) return index.close(error);
      // Given bytes take the place of the records, which index_records then switches off.
      if (conference.raw_index) index.write(*conference.raw_index);
    }
    const bool index_records = conference.write_index && !conference.raw_index;
    // The record has one byte for the conference, so 300 is stored as 44.
    const auto conference_byte = static_cast<char>(conference.number & 0xFF);
    // emit can only return a bool; its reason travels to the error report through this string.
    std::string failure;

    auto emit = [&](const MessageSpec& m) -> bool {
      // Any other length would shift all later blocks away from the numbers in the index.
      if (m.raw_header && m.raw_header->size() != kBlockSize) {
        failure = "raw header of message " + m.number + " in conference " +
                  std::to_string(conference.number) + " has " +
                  std::to_string(m.raw_header->size()) + " bytes, not 128";
        return false;
      }
      // A float has 24 significant bits, so large whole numbers run together: 16777217 would be
      // stored as 16777216 and point to the wrong block.
      if (next_block > kMaxExactBlock) {
        failure = "packet too large: header block " + std::to_string(next_block) +
                  " cannot be stored exactly in an index record";
        return false;
      }
      const int text_blocks = std::max(0, m.text_blocks);
      if (messages.is_open()) {
        // The text written behind a raw header follows text_blocks, whatever count the raw bytes
        // contain.
        if (m.raw_header) {
          messages.write(*m.raw_header);
        } else {
          fill_header(m, conference.number, messages.reserve(kBlockSize));
        }
        for (int i = 0; i < text_blocks; ++i) messages.write(text_block);
      }
      if (index_records) {
        char* record = index.reserve(5);
        // Points to the message's header block. The first message is at block 2, so its record
        // starts 00 00 00 82.
        fill_mbf(static_cast<float>(next_block), record);
        record[4] = conference_byte;
      }
      // A message at block 2 with two text blocks puts the next header at block 5.
      next_block += 1 + static_cast<uint64_t>(text_blocks);
      return true;
    };

    // On failure the files written so far stay in dir.
    if (!for_each_message(k, emit)) {
      set_error(error, failure);
      return false;
    }
    // Succeeds at once for a conference without an index file, which was never opened.
    if (!index.close(error)) return false;
  }
  if (!messages.close(error)) return false;

  if (spec.write_control) {
    BufferedFile control(1 << 16);
    if (!control.open(base / spec.control_name)) return control.close(error);
    control.write(control_text(spec));
    if (!control.close(error)) return false;
  }
  return true;
}

// Lists names without their directory and does not enter subdirectories. An empty result is not
// itself a failure, so callers look at the error text.
std::vector<std::string> regular_files(const std::string& dir, std::string* error) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
  }
  if (ec) {
    set_error(error, "cannot list directory " + dir + ": " + ec.message());
    names.clear();
    return names;
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Keeps a relative path from being read as an option.
std::string safe_path(const std::string& path) {
  // "-a.zip" becomes "./-a.zip", the same file.
  return !path.empty() && path[0] == '-' ? "./" + path : path;
}

// ---------------------------------------------------------------------------------------------
// Generator.

// splitmix64: tiny, fast, and gives the same sequence on every machine.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}

  uint64_t next() {
    // The state only steps by a constant and a copy of it is mixed, so any seed will do, 0
    // included.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  // Uniform in [0, n), n > 0.
  uint64_t below(uint64_t n) {
    // The upper half of the 128-bit product is next() / 2^64 * n rounded down: 2^63 with n = 10
    // gives 5. It takes one draw for any n, which keeps the sequence in step.
    return static_cast<uint64_t>((static_cast<unsigned __int128>(next()) * n) >> 64);
  }

  // Smaller values more often (P(k) falls linearly), so some people post far more than others.
  uint64_t skewed(uint64_t n) { return std::min(below(n), below(n)); }

 private:
  uint64_t state_;
};

bool valid_date(int y, int m, int d) {
  // The month is tested before days_in_month uses it as a table index.
  return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= days_in_month(y, m);
}

int64_t clamped_days(int y, int m, int d) {
  // Year and month come first because the day's limit depends on them: 2026-02-31 becomes 28
  // February.
  y = std::clamp(y, 1, 9999);
  m = std::clamp(m, 1, 12);
  d = std::clamp(d, 1, days_in_month(y, m));
  return days_from_civil(y, m, d);
}

// Names are picked by position, so changing, adding or reordering entries in these tables changes
// the packet that a seed gives.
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
    // After 64 misses in a row the drawing stops for good, since misses is only set back while
    // drawing.
    const bool drawing = misses < 64;
    std::string name =
        drawing ? draw() : std::string(fallback) + " #" + std::to_string(names.size() + 1);
    // Names are compared in lower case because set_name later changes the case of some. A numbered
    // name must fit max_length: a refused one would come up again unchanged, without end. "Member
    // #" leaves 17 of 25 characters for the digits.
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
};

// generate_packet does not validate its options, so everything is forced into range here. A last
// date before the first one becomes the first, which leaves a single day.
NormalizedOptions normalize(const GeneratorOptions& o) {
  NormalizedOptions n;
  n.seed = o.seed;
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
  // Names and messages get random sequences of their own from the one seed, so the number of draws
  // spent on names does not shift the messages.
  explicit Generator(const GeneratorOptions& options)
      : options_(normalize(options)), messages_random_(options_.seed ^ 0x6D657373616765ULL) {
    Random names_random(options_.seed ^ 0x6E616D6573ULL);
    // Senders and receivers share one list. One receiver is "All", which is not in it: 5 senders
    // and 10 receivers need 9 people.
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
          // "% tips" with "modem" gives "Modem tips", and "New %" gives "New modem".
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
      // Each share is rounded down, and the product has 128 bits so that it cannot overflow. With
      // 1000 messages and weights 6, 1, 2, 3, 4 the shares are 375, 62, 125, 187 and 250, together
      // 999.
      counts_[k] =
          static_cast<int64_t>(static_cast<unsigned __int128>(total) * weights[k] / total_weight);
      assigned += static_cast<uint64_t>(counts_[k]);
    }
    // Hands out what the rounding left, one message each from conference 0 on; in that example
    // conference 0 gets 376.
    for (size_t k = 0; assigned < total; k = (k + 1) % counts_.size(), ++assigned) ++counts_[k];
  }

  // Everything but the messages: the conferences have numbers and names, and their message lists
  // stay empty.
  PacketSpec skeleton() const {
    PacketSpec spec;
    const Civil last = civil_from_days(options_.last_day);
    char date_time[32];
    std::snprintf(date_time, sizeof date_time, "%02d-%02d-%02d,23:59:59", last.month, last.day,
                  static_cast<int>(last.year % 100));
    spec.date_time = date_time;
    spec.message_count_line = std::to_string(options_.messages);
    spec.conferences.resize(counts_.size());
    for (size_t k = 0; k < counts_.size(); ++k) {
      spec.conferences[k].number = static_cast<int>(k);
      // The listed names serve conferences 0 to 15; from 16 on the number makes the name.
      spec.conferences[k].name = k < kConferenceNames.size() ? std::string(kConferenceNames[k])
                                                             : "Conference " + std::to_string(k);
    }
    return spec;
  }

  int64_t count(size_t conference) const { return counts_[conference]; }

  // Fills *m with the next message; number is its number within its conference. Reusing one
  // MessageSpec keeps the strings' storage, so a message costs no allocation.
  void next(int64_t number, MessageSpec* m) {
    // The order of the draws below decides what a seed gives; moving, adding or dropping one
    // changes all messages after it.
    Random& r = messages_random_;
    // The position in the whole packet, from 0, unlike number, which starts again in each
    // conference.
    const uint64_t ordinal = produced_++;
    const uint64_t status = r.below(100);
    m->status = status < 4 ? '*' : status < 10 ? '-' : ' ';
    m->number = std::to_string(number);

    // The 1 makes the last day possible too; with a range of one day below(1) is 0.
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
    // Receiver 0 is "All", so the others are found one place lower in people_.
    const uint64_t receiver = draw(r, ordinal, options_.receivers);
    set_name(r, receiver == 0 ? std::string_view("All") : people_[receiver - 1], &m->to);

    const uint64_t prefix = r.below(100);
    m->subject = prefix < 30 ? "Re: " : prefix < 34 ? "RE: " : "";
    m->subject += subjects_[draw(r, ordinal, options_.subjects)];

    const uint64_t length = r.below(16);
    // Of 16 equally likely lengths, twelve give one block, three give two and the last gives the
    // longest text.
    m->text_blocks = length < 12 ? 1 : length < 15 ? 2 : kMaxGeneratedBlocks - 1;
  }

 private:
  // The first n messages of the packet use each of n names once, so that every name occurs
  // when there are enough messages (fixtures for the readers' name limits rely on it); later
  // ones favour the first names.
  static uint64_t draw(Random& r, uint64_t ordinal, int n) {
    // Drawn even when the ordinal is used, so that every message takes the same number of draws
    // whatever n is.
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
    // Walks along the weights until the rest fits into an hour. 8 less 4 and 3 leaves 1, which is
    // below the 2 of hour 2. As the draw is below the sum, the walk ends by hour 23.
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

  // Declared before messages_random_, whose initial value is made from options_.seed.
  NormalizedOptions options_;
  Random messages_random_;
  std::vector<std::string> people_, subjects_;
  std::vector<int64_t> counts_;
  // Never set back, so one Generator serves for one packet.
  uint64_t produced_ = 0;
};

}  // namespace

std::string build_header(const MessageSpec& m, int conference) {
  std::string header(kBlockSize, ' ');
  fill_header(m, conference, header.data());
  return header;
}

std::string mbf_bytes(float value) {
  std::string bytes(4, '\0');
  fill_mbf(value, bytes.data());
  return bytes;
}

std::string index_record(float block, uint8_t conference_byte) {
  std::string record = mbf_bytes(block);
  record.push_back(static_cast<char>(conference_byte));
  return record;
}

bool write_packet_files(const PacketSpec& spec, const std::string& dir, std::string* error) {
  return write_packet(
      spec, dir,
      [&spec](size_t k, auto& emit) {
        // Stops at the first refusal, for which emit has already noted the reason.
        for (const MessageSpec& m : spec.conferences[k].messages) {
          if (!emit(m)) return false;
        }
        return true;
      },
      error);
}

// True means that the program was started and waited for, not that it succeeded; that is told by
// *exit_status, which is -1 if it did not end by exiting. output and exit_status may be null.
bool run_program(const std::vector<std::string>& argv, std::string* output, int* exit_status,
                 std::string* error) {
  if (argv.empty()) {
    set_error(error, "no program to run");
    return false;
  }
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    set_error(error, "cannot create pipe: " + errno_text(errno));
    return false;
  }
  ChildOptions options;
  options.search_path = true;
  // Both streams share one pipe, so error messages are collected along with the normal output.
  options.output_fd = fds[1];
  options.error_fd = fds[1];
  // The archive's DOS times are local times; a fixed zone makes them machine-independent.
  options.environment_overrides = {"TZ=UTC0"};
  int start_error = 0;
  // The parent's own write end is closed right after this; while it stayed open, read() would
  // never report the end of the output.
  const pid_t pid = start_child(argv[0], argv, options, &start_error);
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    set_error(error, "cannot run " + argv[0] + ": " + errno_text(start_error));
    return false;
  }

  std::string collected;
  char buffer[4096];
  // The output is read to its end before waiting: a child that fills the pipe would otherwise
  // block while the parent waits for it.
  for (;;) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n > 0) {
      collected.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(fds[0]);

  const ProgramExit exit = wait_for_child(pid);
  if (output != nullptr) *output = std::move(collected);
  if (exit_status != nullptr) *exit_status = exit.exited ? exit.exit_code : -1;
  return true;
}

bool zip_directory(const std::string& dir, const std::string& zip_path, std::string* error) {
  std::string list_error;
  const std::vector<std::string> names = regular_files(dir, &list_error);
  if (!list_error.empty()) {
    set_error(error, list_error);
    return false;
  }
  if (names.empty()) {
    set_error(error, "no files to zip in " + dir);
    return false;
  }

  // zip adds ".zip" to a name without an extension and updates an existing archive, so it
  // writes a fresh file whose name ends in ".zip", which then replaces zip_path.
  const std::string temp = zip_path + ".tmp.zip";
  std::error_code ec;
  // A file left by an interrupted run would be updated by zip instead of written afresh. That
  // there usually is none is no error.
  fs::remove(temp, ec);

  // -1: the fastest compression; a million-message packet zips in under two seconds instead
  // of four and a half, for an archive a quarter larger. -nw and "--": names are taken as is.
  std::vector<std::string> argv = {"zip", "-q", "-1", "-j", "-X", "-nw", safe_path(temp), "--"};
  // The names are sorted, which fixes the order of the entries; -j stores them without the
  // directory.
  for (const std::string& name : names) argv.push_back((fs::path(dir) / name).string());

  std::string output;
  int status = 0;
  // Fails here if zip could not be started, with the reason already in *error.
  if (!run_program(argv, &output, &status, error)) return false;
  if (status != 0) {
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    set_error(error, "zip failed (exit status " + std::to_string(status) + ")" +
                         (output.empty() ? "" : ": " + output));
    fs::remove(temp, ec);
    return false;
  }
  // Both names lie in the same directory, so the finished archive takes the old one's place in one
  // step.
  fs::rename(temp, zip_path, ec);
  if (ec) {
    // The text is made before the removal below overwrites ec.
    set_error(error, "cannot rename " + temp + " to " + zip_path + ": " + ec.message());
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

bool set_file_times(const std::string& dir, std::time_t when, std::string* error) {
  std::string list_error;
  const std::vector<std::string> names = regular_files(dir, &list_error);
  if (!list_error.empty()) {
    set_error(error, list_error);
    return false;
  }
  // The access time and the modification time, both on a whole second.
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  for (const std::string& name : names) {
    const std::string path = (fs::path(dir) / name).string();
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
      set_error(error, "cannot set the time of " + path + ": " + errno_text(errno));
      return false;
    }
  }
  return true;
}

bool validate_options(const GeneratorOptions& o, std::string* error) {
  auto fail = [error](std::string text) {
    set_error(error, std::move(text));
    return false;
  };
  if (o.messages < 0 || o.messages > kMaxGeneratedMessages) {
    return fail("message count must be from 0 to " + std::to_string(kMaxGeneratedMessages));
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
    // Large enough for any three ints, since out-of-range dates are printed too: 11 characters
    // each and two dashes make 35.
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
  // Compared only after both dates have passed, since days_from_civil does not check its
  // arguments. Equal dates are allowed.
  if (days_from_civil(o.first_year, o.first_month, o.first_day) >
      days_from_civil(o.last_year, o.last_month, o.last_day)) {
    return fail("first date " + first + " is after the last date " + last);
  }
  return true;
}

// Holds the whole packet in memory. It draws the messages in the same order as
// write_generated_packet, so valid options give the same ones.
PacketSpec generate_packet(const GeneratorOptions& options) {
  Generator generator(options);
  PacketSpec spec = generator.skeleton();
  for (size_t k = 0; k < spec.conferences.size(); ++k) {
    std::vector<MessageSpec>& messages = spec.conferences[k].messages;
    messages.resize(static_cast<size_t>(generator.count(k)));
    for (size_t i = 0; i < messages.size(); ++i) {
      // Message numbers start at 1 in every conference.
      generator.next(static_cast<int64_t>(i) + 1, &messages[i]);
    }
  }
  return spec;
}

bool write_generated_packet(const GeneratorOptions& options, const std::string& dir,
                            std::string* error) {
  if (!validate_options(options, error)) return false;
  Generator generator(options);
  const PacketSpec spec = generator.skeleton();
  // One object serves all messages, so memory use does not grow with their number.
  MessageSpec m;
  return write_packet(
      spec, dir,
      [&](size_t k, auto& emit) {
        // Relies on write_packet asking for each conference once and in ascending order.
        for (int64_t i = 1; i <= generator.count(k); ++i) {
          generator.next(i, &m);
          if (!emit(m)) return false;
        }
        return true;
      },
      error);
}

}  // namespace brental::tools
