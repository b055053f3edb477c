// Unpacking a packet into the scratch directory.
#include "packet/packet_opener.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "packet/archive_listing.h"
#include "packet/scratch_entries.h"
#include "util/fatal_error.h"
#include "util/text_helpers.h"

namespace brental {
namespace {

// The argument vector has room for 40 words; later words are dropped.
constexpr size_t kMaxArchiverWords = 40;

// Fills the first occurrence of placeholder found in the words, skipping
// argv[0] (the program's own path, which the user did not write).
void fill_placeholder(std::vector<std::string>& words, std::string_view placeholder,
                      std::string_view value) {
  for (size_t i = 1; i < words.size(); ++i) {
    if (substitute_placeholder(words[i], placeholder, value)) return;
  }
}

// Why the scratch directory could not be made, from mkdir's failure and
// what stands in its place.
std::string why_not_created(Env& env, const std::string& scratch_dir, const Status& failure) {
  const int error = failure.error_number();
  if (error == EEXIST) {
    switch (env.status(scratch_dir).type) {
      case FileType::directory:
        return "a directory of that name is left over and holds a subdirectory, a hidden or a "
               "read-only file; remove it yourself";
      case FileType::symlink:
        return "a symbolic link of that name is in the way; rename or remove it";
      default:
        return "a file of that name is in the way; rename or remove it";
    }
  }
  std::string reason = failure.reason();
  if (error == EACCES || error == EPERM || error == EROFS) {
    reason += "; run brental in a directory you may write to";
  }
  return reason;
}

// How a failed archiver ended ("ended with exit status 2"); none when it
// succeeded (or the system could not tell).
std::optional<std::string> archiver_failure(const ProgramExit& exit) {
  if (!exit.started) return "could not be started: " + exit.start.reason();
  if (exit.exited) {
    if (exit.exit_code == 0) return std::nullopt;
    return "ended with exit status " + std::to_string(exit.exit_code);
  }
  if (exit.signal == 0) return std::nullopt;
  return "was ended by signal " + std::to_string(exit.signal) + " (" + ::strsignal(exit.signal) +
         ")";
}

// What the unpacked archive held, for a packet that lacks MESSAGES.DAT or
// CONTROL.DAT.
std::string what_the_archive_held(Env& env, const std::string& scratch_dir) {
  std::vector<DirectoryEntry> entries;
  env.list_directory(scratch_dir, &entries);
  ArchiveListing listing;
  for (const DirectoryEntry& entry : entries) listing.add(entry.name, entry.status.type);
  return listing.text();
}

}  // namespace

std::vector<std::string> archiver_arguments(const ArchiverCommand& archiver,
                                            const std::string& packet_path,
                                            const std::string& scratch_dir) {
  std::vector<std::string> words{archiver.path};
  const std::string& rest = archiver.rest;
  size_t i = 0;
  while (words.size() < kMaxArchiverWords) {
    while (i < rest.size() && rest[i] == ' ') ++i;
    if (i >= rest.size()) break;
    const size_t start = i;
    while (i < rest.size() && rest[i] != ' ') ++i;
    words.push_back(rest.substr(start, i - start));
  }
  // The target first: the packet's path is inserted last, so a placeholder
  // inside a file name is never filled in.
  fill_placeholder(words, "[TOPATH]", scratch_dir + "/");
  const std::string safe_path =
      (!packet_path.empty() && packet_path[0] == '-') ? "./" + packet_path : packet_path;
  fill_placeholder(words, "[ARCHNAME]", safe_path);
  return words;
}

void PacketOpener::create_scratch_dir() {
  created_scratch_dir_ = env_.make_directory(scratch_dir_).ok();
  if (created_scratch_dir_) return;
  // Left over from a run that was stopped: empty it and try once more.
  brental::remove_scratch_dir(env_, console_, scratch_dir_);
  const Status made = env_.make_directory(scratch_dir_);
  created_scratch_dir_ = made.ok();
  if (created_scratch_dir_) return;
  throw FatalError(
      "ERROR Creating directory 'TEMPDIR.QWK' -- dir. might already exist!\r\n"
      "Cannot create TEMPDIR.QWK: " +
      why_not_created(env_, scratch_dir_, made) + ".\r\n");
}

ProgramExit PacketOpener::run_archiver() {
  const std::vector<std::string> arguments = archiver_arguments(archiver_, path_, scratch_dir_);
  // The archiver writes to the same terminal; what we wrote comes first.
  console_.flush();
  return env_.run_program(archiver_.path, arguments);
}

void PacketOpener::check_readable() {
  std::unique_ptr<SequentialFile> file;
  const Status opened = env_.open_sequential(path_, &file);
  if (opened.ok()) return;
  // A packet the user may not read: no other archiver would do better, and
  // one started on it would only add its own words to ours.
  std::string text = "ERROR: Cannot read " + path_ + ": " + opened.reason();
  if (opened.error_number() == EACCES || opened.error_number() == EPERM) {
    text += "; make it readable for you (chmod u+r, as its owner)";
  }
  throw FatalError(text + ".\r\n");
}

PacketFiles& PacketOpener::open_packet() {
  unpacked_in_part_ = false;
  check_readable();
  if (archiver_.builtin_reader) {
    // Reading a large packet takes a while: what was written so far (the
    // packet before) is shown first, as before the archiver runs.
    console_.flush();
    stored_ = read_packet_builtin(env_, path_, load_options_);
    files_ = std::make_unique<PacketFiles>(stored_);
    return *files_;
  }
  create_scratch_dir();
  const ProgramExit archiver_exit = run_archiver();
  const std::optional<std::string> archiver_failed = archiver_failure(archiver_exit);
  const std::string who = "The archiver (" + archiver_.path + ") ";
  scratch_files_.scan(env_, scratch_dir_);
  try {
    files_ = std::make_unique<PacketFiles>(
        load_unpacked_packet(env_, scratch_files_, path_, load_options_, ScratchCleanup::remove));
  } catch (const UnopenedPacketFile& error) {
    // An archiver that ran, failed and unpacked nothing was given no
    // archive it knows: that alone is said.
    std::vector<DirectoryEntry> unpacked;
    env_.list_directory(scratch_dir_, &unpacked);
    if (archiver_exit.exited && archiver_exit.exit_code != 0 && unpacked.empty()) {
      throw FatalError("ERROR: " + who + *archiver_failed + " and unpacked nothing from " + path_ +
                           ": it is no archive that this archiver reads, or a damaged one.\r\n",
                       error.cleanup(), error.exit_status());
    }
    std::string text = error.screen_text() + "\r\n" + what_the_archive_held(env_, scratch_dir_);
    // The archiver's failure explains a missing MESSAGES.DAT.
    if (archiver_failed && scratch_files_.path_of("MESSAGES.DAT").empty()) {
      text = who + *archiver_failed + ".\r\n" + text;
    }
    throw FatalError(text, error.cleanup(), error.exit_status());
  }
  // The packet opened, but the archiver failed after unpacking what it
  // could (unzip's "bad CRC" writes the damaged file and exits 2): the run
  // goes on, and says so in the end too (see archiver_failed()).
  if (archiver_failed) {
    // Named, and on a line of its own after the packet before, so that in
    // a run of several packets it is read as this one's.
    if (!console_.at_line_start()) console_.write("\r\n");
    console_.write("Warning: " + who + *archiver_failed + " after unpacking " + path_ +
                   "; the counts may come from a damaged packet.\r\n");
    archiver_failed_ = true;
    unpacked_in_part_ = true;
  }
  return *files_;
}

void PacketOpener::close_packet() {
  files_.reset();
  stored_.reset();
  remove_scratch_dir();
}

void PacketOpener::drop_packet_model() {
  files_.reset();
  stored_.reset();
}

void PacketOpener::remove_scratch_dir() {
  // The built-in reader makes none, and leaves one it finds alone.
  if (archiver_.builtin_reader) return;
  brental::remove_scratch_dir(env_, console_, scratch_dir_,
                              created_scratch_dir_ ? ScratchOwner::own : ScratchOwner::found);
  created_scratch_dir_ = false;
}

}  // namespace brental
