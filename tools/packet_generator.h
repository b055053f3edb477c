// Large deterministic packets for benchmarks and the bundled sample.
#ifndef BRENTAL_TOOLS_PACKET_GENERATOR_H_
#define BRENTAL_TOOLS_PACKET_GENERATOR_H_

#include <cstdint>
#include <string>

#include "tools/packet_plan.h"

namespace brental::tools {

// How a generated packet names its index files: "005.NDX", "5.NDX", or none
// at all (a reader then walks MESSAGES.DAT).
enum class IndexFiles { padded, bare, none };

struct GeneratorOptions {
  uint64_t seed = 1;
  int64_t messages = 1000;
  int conferences = 5;
  int senders = 40, subjects = 120, receivers = 40;  // distinct names drawn from
  int first_year = 2026, first_month = 1, first_day = 1, last_year = 2026, last_month = 12,
      last_day = 31;  // message dates, uniform over the days
  IndexFiles index_files = IndexFiles::padded;
  int text_blocks = -1;  // of every message, 0 to 4; -1: 1 to 3, 1.3 on average
  // Full values beside the header fields: every message's sender, receiver and subject with
  // " of the Z\u00FCrich Board" (or " - the whole thread") added, so longer than 25 characters,
  // alternately in HEADERS.DAT and as QWKE lines; every fifth section UTF-8, the others code
  // page 437. The seed picks the sender's key (odd: "From") and the line end (LF or CR LF).
  bool full_names = false;
  // Per cent of the messages (after each conference's first) that answer one of the eight
  // before them in their conference (header bytes 108..115); the other fields stay as without.
  int replies = 0;
};

// Limits that make_packet and write_generated_packet enforce.
inline constexpr int kMaxConferences = 9999;
inline constexpr int kMaxNames = 1000000;
// A generated message takes at most this many blocks, header included.
inline constexpr int kMaxGeneratedBlocks = 5;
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
PacketPlan generate_packet(const GeneratorOptions& options);

// Writes the same files as write_packet_files(generate_packet(options), ...), streaming the
// messages so that memory does not grow with their count. Fails on invalid options.
bool write_generated_packet(const GeneratorOptions& options, const std::string& dir,
                            std::string* error);

}  // namespace brental::tools

#endif  // BRENTAL_TOOLS_PACKET_GENERATOR_H_
