// Builds QWK packets for tests, benchmarks and the bundled sample: hand-made
// fixtures (including deliberately damaged ones) and large generated packets.
#ifndef BRENTAL_TOOLS_PACKET_BUILDER_H_
#define BRENTAL_TOOLS_PACKET_BUILDER_H_

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace brental::tools {

struct MessageSpec {
  char status = ' ';              // header byte 0; '*' = private
  std::string number;             // header bytes 1..7, left-aligned, blank padded, e.g. "1"
  std::string date;               // bytes 8..15 "MM-DD-YY"
  std::string time;               // bytes 16..20 "HH:MM"
  std::string to, from, subject;  // 21..45, 46..70, 71..95, blank padded to 25 (longer input cut)
  // 128-byte text blocks written after the header (header bytes 116..121 = blocks incl. header,
  // left-aligned blank padded decimal). A negative count is taken as 0.
  int text_blocks = 1;
  std::optional<std::string> raw_header;  // when set (must be 128 bytes), written instead
};

struct ConferenceSpec {
  int number = 0;
  std::string name;                      // CONTROL.DAT name line
  std::vector<MessageSpec> messages;     // appended to MESSAGES.DAT; each gets an index record here
  bool write_index = true;               // false: no NDX file for this conference
  std::optional<std::string> raw_index;  // when set, the NDX file's exact bytes
  // File name override; default: number as %03d + ".NDX". Two conferences with the same
  // file name: the later one's file replaces the earlier one's.
  std::string index_name;
};

struct PacketSpec {
  std::string bbs_name = "Brental Sample BBS", city = "Budapest, Hungary", phone = "+36-1-555-0199",
              sysop = "Sam Sysop", registration = "0,SAMPLE", date_time = "12-22-26,16:04:05",
              user = "PAT READER", menu = "SAMPLE", network = "0", message_count_line = "0";
  std::vector<ConferenceSpec> conferences;
  std::optional<std::string> conference_count_line;  // line 11; default: conferences.size()-1
  std::vector<std::string> trailing_lines = {"HELLO", "NEWS", "GOODBYE"};  // after the list
  std::optional<std::string> raw_control;  // when set, CONTROL.DAT's exact bytes
  std::string messages_name = "MESSAGES.DAT", control_name = "CONTROL.DAT";  // case variants
  bool write_messages = true, write_control = true;
};

// Block numbers are stored as MBF singles; beyond 2^24 they stop being exact, so the writers
// refuse packets whose headers would lie past this block.
inline constexpr uint64_t kMaxExactBlock = uint64_t{1} << 24;

// 128-byte header for one message: blank padded fields, blank password and reference number,
// active flag 0xE1 at 122, conference number at 123..124 little-endian, logical number 0 at
// 125..126, blank tag-line flag at 127.
std::string build_header(const MessageSpec& m, int conference);

// 4-byte Microsoft Binary Format single, in file order. Exact for every finite float that MBF
// can hold (the mantissas have the same width); zero, and magnitudes below the MBF range, give
// 00 00 00 00; infinities, NaN and magnitudes above it give the largest MBF value of that sign.
std::string mbf_bytes(float value);

// One 5-byte index record: MBF block number + conference byte.
std::string index_record(float block, uint8_t conference_byte);

// Writes the packet's files into dir (created if missing; other files in it are left alone).
// MESSAGES.DAT starts with a 128-byte packet header block; message headers start at block 2,
// conference after conference, each message followed by its text blocks. Each index record
// gives the block number of its message's header. CONTROL.DAT lines end in CR LF.
// Returns false (with a reason in *error) on I/O failure, a raw_header that is not 128 bytes,
// or a header block beyond kMaxExactBlock.
bool write_packet_files(const PacketSpec& spec, const std::string& dir, std::string* error);

// Zips every regular file of dir (flat, no directory entries, paths junked, names in byte
// order: zip -q -1 -j -X) into zip_path, replacing it; zip_path is used exactly as given (no
// ".zip" appended). zip runs with TZ=UTC0, so the same files with the same modification times
// give the same archive on every machine. Returns false when zip cannot run or fails.
bool zip_directory(const std::string& dir, const std::string& zip_path, std::string* error);

// Sets the modification time of every regular file of dir; with zip_directory this makes an
// archive reproducible.
bool set_file_times(const std::string& dir, std::time_t when, std::string* error);

// Runs argv[0] (looked up in PATH) with the given arguments, no shell, standard input from
// /dev/null, TZ=UTC0 in its environment. *output receives its standard output and error together,
// *exit_status its exit status (-1 when killed by a signal). Returns false only when the program
// cannot be started.
bool run_program(const std::vector<std::string>& argv, std::string* output, int* exit_status,
                 std::string* error);

struct GeneratorOptions {
  uint64_t seed = 1;
  int64_t messages = 1000;
  int conferences = 5;
  int senders = 40, subjects = 120, receivers = 40;  // distinct names drawn from
  int first_year = 2026, first_month = 1, first_day = 1, last_year = 2026, last_month = 12,
      last_day = 31;  // message dates, uniform over the days
};

// Limits that make_packet and write_generated_packet enforce.
inline constexpr int kMaxConferences = 9999;
inline constexpr int kMaxNames = 1000000;
// A generated message takes at most this many blocks, header included.
inline constexpr int kMaxGeneratedBlocks = 4;
inline constexpr int64_t kMaxGeneratedMessages =
    static_cast<int64_t>((kMaxExactBlock - 1) / kMaxGeneratedBlocks);

// Checks generator options (counts in range, real dates, first date not after the last).
// generate_packet clamps bad options instead, so it always gives a packet.
bool validate_options(const GeneratorOptions& options, std::string* error);

// A deterministic packet: the same options give the same bytes on every machine.
// Conferences are numbered 0..conferences-1 (0 is "Main Board"); each conference's messages
// are numbered from 1. With at least as many messages as names, every sender, subject and
// receiver occurs (distinct without regard to case and a leading "Re: "). The receivers are
// "All" and the first of the senders' names (new names beyond them); some subjects carry "Re: "
// or "RE: ", some names appear in upper or lower case. Names and subjects fit their fields.
PacketSpec generate_packet(const GeneratorOptions& options);

// Writes the same files as write_packet_files(generate_packet(options), ...), streaming the
// messages so that memory does not grow with their count. Fails on invalid options.
bool write_generated_packet(const GeneratorOptions& options, const std::string& dir,
                            std::string* error);

}  // namespace brental::tools

#endif  // BRENTAL_TOOLS_PACKET_BUILDER_H_
