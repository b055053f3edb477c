// Writing a packet's files (CONTROL.DAT, MESSAGES.DAT, the index files) to a
// directory or into memory, and zipping them into a packet.
#ifndef BRENTAL_TOOLS_PACKET_WRITER_H_
#define BRENTAL_TOOLS_PACKET_WRITER_H_

#include <ctime>
#include <functional>
#include <map>
#include <string>

#include "tools/packet_plan.h"

namespace brental::tools {

// Writes the packet's files into dir (created if missing; other files in it are left alone).
// MESSAGES.DAT starts with a 128-byte packet header block; message headers start at block 2,
// conference after conference, each message followed by its text blocks. Each index record
// gives the block number of its message's header. CONTROL.DAT lines end in CR LF.
// Returns false (with a reason in *error) on I/O failure, a raw_header that is not 128 bytes,
// or a header block beyond kMaxExactBlock.
bool write_packet_files(const PacketPlan& plan, const std::string& dir, std::string* error);

// Zips every regular file of dir (flat, no directory entries, paths junked, names in byte
// order: zip -q -1 -j -X) into zip_path, replacing it; zip_path is used exactly as given (no
// ".zip" appended). zip runs with TZ=UTC0, so the same files with the same modification times
// give the same archive on every machine. Returns false when zip cannot run or fails.
bool zip_directory(const std::string& dir, const std::string& zip_path, std::string* error);

// Sets the modification time of every regular file of dir; with zip_directory this makes an
// archive reproducible.
bool set_file_times(const std::string& dir, std::time_t when, std::string* error);

// The same files as write_packet_files, by name, in memory.
bool packet_file_contents(const PacketPlan& plan, std::map<std::string, std::string>* files,
                          std::string* error);

// The messages of conference k (an index into plan.conferences), each passed to emit in order;
// returns false as soon as emit does.
using MessageSource =
    std::function<bool(size_t k, const std::function<bool(const MessagePlan&)>& emit)>;

// The one writer behind the functions above and the generator, so all give the same bytes:
// the messages come from messages, everything else from plan.
bool write_packet(const PacketPlan& plan, const std::string& dir, const MessageSource& messages,
                  std::string* error);

}  // namespace brental::tools

#endif  // BRENTAL_TOOLS_PACKET_WRITER_H_
