// Unpacking a packet into the scratch directory.
#include "packet/packet_reader.h"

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

}  // namespace

std::vector<std::string> archiver_arguments(const Config& config, const std::string& packet_path,
                                            const std::string& scratch_dir) {
  std::vector<std::string> words{config.archiver_path};
  const std::string& rest = config.archiver_rest;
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
  if (env_.make_directory(scratch_dir_)) return;
  // Left over from a run that was stopped: empty it and try once more.
  remove_scratch_dir(env_, console_, scratch_dir_);
  if (env_.make_directory(scratch_dir_)) return;
  throw FatalError("ERROR Creating directory 'TEMPDIR.QWK' -- dir. might already exist!\r\n");
}

void PacketReader::run_archiver() {
  const std::vector<std::string> arguments = archiver_arguments(config_, path_, scratch_dir_);
  // The archiver writes to the same terminal; what we wrote comes first.
  console_.flush();
  // Its exit status is not used: a failed unpacking shows as a missing
  // MESSAGES.DAT.
  env_.run_program(config_.archiver_path, arguments);
}

PacketFiles& PacketReader::open_packet() {
  create_scratch_dir();
  run_archiver();
  scratch_files_.scan(env_, scratch_dir_);
  files_ = std::make_unique<PacketFiles>(env_, scratch_files_, ScratchCleanup::remove);
  return *files_;
}

void PacketReader::close_packet() {
  files_.reset();
  remove_scratch_dir(env_, console_, scratch_dir_);
}

}  // namespace brental
