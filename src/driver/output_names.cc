#include "driver/output_names.h"

#include "driver/program.h"
#include "util/fatal_error.h"
#include "util/text_helpers.h"

namespace brental {
namespace {

// Enough of a file's start to tell a page or a document of Brental's.
constexpr size_t kSniffBytes = 4096;

constexpr const char* kPageStart =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
constexpr const char* kPageGenerator = "<meta name=\"generator\" content=\"Brental ";
constexpr const char* kDocumentStart = "{\n  \"format\": ";
constexpr const char* kDocumentGenerator = "\"generator\": \"Brental ";

[[noreturn]] void refuse(const std::string& name, const std::string& why, ScratchCleanup cleanup) {
  throw FatalError("ERROR: will not write " + name + ": " + why + " !\r\n", cleanup);
}

// The first bytes of the file, enough to tell whose it is.
Status read_start_of(Env& env, const std::string& path, std::string* bytes) {
  std::unique_ptr<SequentialFile> file;
  if (const Status opened = env.open_sequential(path, &file); !opened.ok()) return opened;
  bytes->assign(kSniffBytes, '\0');
  size_t got = 0;
  while (got < bytes->size()) {
    size_t n = 0;
    if (const Status read = file->read(bytes->data() + got, bytes->size() - got, &n); !read.ok()) {
      return read;
    }
    if (n == 0) break;
    got += n;
  }
  bytes->resize(got);
  return Status();
}

bool is_own_page(const std::string& start) {
  return start.rfind(kPageStart, 0) == 0 && start.find(kPageGenerator) != std::string::npos;
}

bool is_own_document(const std::string& start) {
  return start.rfind(kDocumentStart, 0) == 0 && start.find(kDocumentGenerator) != std::string::npos;
}

void check_report_file(Program& program, const std::string& name, const char* what,
                       const std::vector<std::string>& packet_paths, bool page) {
  refuse_input_or_output(program, name, packet_paths);
  const FileStatus target = program.env.target_status(name);
  switch (target.type) {
    case FileType::missing:
      break;
    case FileType::directory:
      refuse(name, "it is a directory", ScratchCleanup::keep);
    case FileType::regular: {
      if (target.size == 0) break;
      std::string start;
      if (const Status read = read_start_of(program.env, name, &start); !read.ok()) {
        refuse(name, "it cannot be read to see whose it is (" + read.reason() + ")",
               ScratchCleanup::keep);
      }
      if (page ? is_own_page(start) : is_own_document(start)) break;
      refuse(name,
             std::string("it holds something other than ") +
                 (page ? "a report page" : "a JSON document") +
                 " of Brental; remove it or name another file",
             ScratchCleanup::keep);
    }
    default:
      refuse(name, "it is no regular file (a device or a FIFO)", ScratchCleanup::keep);
  }
  program.outputs.push_back(NamedOutput{name, what});
}

// The packet argument matches names in any case, so a new file a.qwk
// beside A.QWK would be read as a packet by the same command next time.
bool same_name_in_any_case(Env& env, const std::string& name, const std::string& packet) {
  const PathParts output = split_path(name);
  const PathParts input = split_path(packet);
  if (!equal_ignoring_ascii_case(output.name + output.extension, input.name + input.extension)) {
    return false;
  }
  const std::string output_dir = output.directory.empty() ? "." : output.directory;
  const std::string input_dir = input.directory.empty() ? "." : input.directory;
  return same_file(env.target_status(output_dir), env.target_status(input_dir));
}

}  // namespace

void refuse_input_or_output(Program& program, const std::string& name,
                            const std::vector<std::string>& packet_paths) {
  Env& env = program.env;
  // The run's own scratch directory is removed after a refusal that comes
  // once it holds the lock.
  const ScratchCleanup cleanup =
      program.scratch_lock ? ScratchCleanup::remove : ScratchCleanup::keep;
  // By the file it is, and, for a file still to be made, by where its
  // name leads (./X, ../work/X and a dangling link to X are one name).
  const FileStatus target = env.target_status(name);
  const std::string resolved = env.resolved_path(name);
  const auto leads_to = [&](const std::string& other) {
    return same_file(target, env.target_status(other)) || resolved == env.resolved_path(other);
  };
  for (const NamedOutput& output : program.outputs) {
    if (output.path == name || leads_to(output.path)) {
      refuse(name, "it is the " + output.what + " of this run", cleanup);
    }
  }
  for (const std::string& packet : packet_paths) {
    if (leads_to(packet) || same_name_in_any_case(env, name, packet)) {
      refuse(name, "it is the packet file " + packet, cleanup);
    }
  }
  const std::string& config_file = program.config.config_file;
  if (!config_file.empty() && leads_to(config_file)) {
    refuse(name, "it is the configuration file " + config_file, cleanup);
  }
  // Those the run will make are refused as well as those there already:
  // an output written first would be replaced by the store, or be read
  // as the store by the next run.
  if (!program.config.store_dir.empty()) {
    const StorePaths store =
        store_paths(program.config.store_dir, program.settings.packet_argument);
    for (const std::string& store_file : store_files(store)) {
      if (leads_to(store_file)) {
        refuse(name, "it is the date store file " + store_file, cleanup);
      }
    }
  }
  // The external reader's scratch directory is emptied and removed, and
  // its lock removed, whatever they hold.
  if (!program.config.builtin_reader) {
    const std::string scratch = env.resolved_path(program.scratch_dir);
    if (resolved == scratch || resolved.rfind(scratch + "/", 0) == 0) {
      refuse(name,
             "it is in the scratch directory " + program.scratch_dir + ", which the run removes",
             cleanup);
    }
    const std::string lock = scratch_lock_path(program.scratch_dir);
    if (leads_to(lock)) {
      refuse(name, "it is the lock file " + lock + " of the scratch directory", cleanup);
    }
  }
}

void check_list_or_log_name(Program& program, const std::string& name,
                            const std::vector<std::string>& packet_paths) {
  refuse_input_or_output(program, name, packet_paths);
  // Opening a FIFO waits for its reader, and a block device is a disk; a
  // character device (/dev/null) takes the lines like a file.
  if (program.env.target_status(name).type == FileType::other) {
    refuse(name, "it is a FIFO, a socket or a block device, no regular file",
           program.scratch_lock ? ScratchCleanup::remove : ScratchCleanup::keep);
  }
}

void check_report_file_names(Program& program, const std::vector<std::string>& packet_paths) {
  const LongOptions& options = program.settings.long_options;
  // "-" is standard output, no file.
  if (!options.html_file.empty() && options.html_file != kStandardOutputName) {
    check_report_file(program, options.html_file, "--html file", packet_paths, true);
  }
  if (!options.json_file.empty() && options.json_file != kStandardOutputName) {
    check_report_file(program, options.json_file, "--json file", packet_paths, false);
  }
}

}  // namespace brental
