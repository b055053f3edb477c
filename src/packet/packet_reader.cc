// Unpacking a packet into the scratch directory.
#include "packet/packet_reader.h"

#include <cerrno>
#include <cstring>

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

// Why the scratch directory could not be made, from mkdir's errno value and
// what stands in its place.
std::string why_not_created(Env& env, const std::string& scratch_dir, int error) {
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
  std::string reason = std::strerror(error);
  if (error == EACCES || error == EPERM || error == EROFS) {
    reason += "; run brental in a directory you may write to";
  }
  return reason;
}

// How a failed archiver ended, as a line of its own; "" when it succeeded
// (or the system could not tell).
std::string archiver_failure(const std::string& archiver, const ProgramExit& exit) {
  const std::string who = "The archiver (" + archiver + ")";
  if (!exit.started) {
    return who + " could not be started: " + std::strerror(exit.start_error) + ".\r\n";
  }
  if (exit.exited) {
    if (exit.exit_code == 0) return "";
    return who + " ended with exit status " + std::to_string(exit.exit_code) + ".\r\n";
  }
  if (exit.signal == 0) return "";
  return who + " was ended by signal " + std::to_string(exit.signal) + " (" +
         ::strsignal(exit.signal) + ").\r\n";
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

void PacketReader::create_scratch_dir() {
  created_scratch_dir_ = env_.make_directory(scratch_dir_);
  if (created_scratch_dir_) return;
  // Left over from a run that was stopped: empty it and try once more.
  brental::remove_scratch_dir(env_, console_, scratch_dir_);
  int error = 0;
  created_scratch_dir_ = env_.make_directory(scratch_dir_, &error);
  if (created_scratch_dir_) return;
  throw FatalError(
      "ERROR Creating directory 'TEMPDIR.QWK' -- dir. might already exist!\r\n"
      "Cannot create TEMPDIR.QWK: " +
      why_not_created(env_, scratch_dir_, error) + ".\r\n");
}

std::string PacketReader::run_archiver() {
  const std::vector<std::string> arguments = archiver_arguments(archiver_, path_, scratch_dir_);
  // The archiver writes to the same terminal; what we wrote comes first.
  console_.flush();
  return archiver_failure(archiver_.path, env_.run_program(archiver_.path, arguments));
}

PacketFiles& PacketReader::open_packet() {
  create_scratch_dir();
  // A failure status alone is no error (unzip warns with status 1, say);
  // it only explains a missing MESSAGES.DAT.
  const std::string archiver_failed = run_archiver();
  scratch_files_.scan(env_, scratch_dir_);
  try {
    files_ = std::make_unique<PacketFiles>(env_, scratch_files_, ScratchCleanup::remove);
  } catch (const FatalError& error) {
    if (archiver_failed.empty() || !scratch_files_.path_of("MESSAGES.DAT").empty()) throw;
    throw FatalError(archiver_failed + error.screen_text(), error.cleanup(), error.exit_status());
  }
  return *files_;
}

void PacketReader::close_packet() {
  files_.reset();
  remove_scratch_dir();
}

void PacketReader::remove_scratch_dir() {
  brental::remove_scratch_dir(env_, console_, scratch_dir_,
                              created_scratch_dir_ ? ScratchOwner::own : ScratchOwner::found);
  created_scratch_dir_ = false;
}

}  // namespace brental
