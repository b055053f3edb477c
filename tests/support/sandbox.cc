#include "support/sandbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/child_process_posix.h"
#include "tools/program_runner.h"

namespace brental::testing {
namespace fs = std::filesystem;

namespace {

// Long enough for the biggest fixture under the sanitizers; a hang fails
// the test instead of stopping the suite.
constexpr int kRunTimeoutSeconds = 120;

}  // namespace

Sandbox::Sandbox() : root_(temp_dir_.path()) {
  program_dir_ = root_ + "/bin";
  work_dir_ = root_ + "/work";
  fs::create_directories(program_dir_);
  fs::create_directories(work_dir_);
  fs::create_symlink(BRENTAL_BINARY, program_dir_ + "/brental");
  write_config(kUnzipConfig);
}

void Sandbox::write_config(const std::string& text) {
  write_file(program_dir_ + "/BRENTAL.CFG", text);
}

std::string Sandbox::path(const std::string& relative) const {
  return relative.empty() || relative[0] == '/' ? relative : work_dir_ + "/" + relative;
}

void Sandbox::write_file(const std::string& file, const std::string& content) {
  std::ofstream out(path(file), std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path(file));
}

std::string Sandbox::read_file(const std::string& file) const {
  std::ifstream in(path(file), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool Sandbox::exists(const std::string& file) const {
  std::error_code ignored;
  return fs::symlink_status(path(file), ignored).type() != fs::file_type::not_found;
}

void Sandbox::make_packet(const tools::PacketPlan& plan, const std::string& name,
                          const std::function<void(const std::string& dir)>& edit,
                          bool keep_links) {
  const std::string directory = root_ + "/packet-" + name;
  std::error_code ignored;
  fs::remove_all(directory, ignored);
  std::string error;
  if (!tools::write_packet_files(plan, directory, &error)) {
    throw std::runtime_error("cannot build packet " + name + ": " + error);
  }
  if (edit) edit(directory);
  bool zipped = false;
  if (keep_links) {
    std::string output;
    int status = -1;
    fs::remove(path(name), ignored);
    zipped = tools::run_program(
                 {"sh", "-c", "cd '" + directory + "' && zip -q -r -y -X '" + path(name) + "' ."},
                 &output, &status, &error) &&
             status == 0;
    if (!zipped) error += output;
  } else {
    zipped = tools::zip_directory(directory, path(name), &error);
  }
  if (!zipped) throw std::runtime_error("cannot zip packet " + name + ": " + error);
  fs::remove_all(directory, ignored);
  collect_packet(path(name));
}

void collect_packet(const std::string& packet) {
  const char* into = std::getenv(kCollectPacketsVariable);
  if (into == nullptr || into[0] == '\0') return;
  std::ifstream in(packet, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // Named by their bytes: a packet made by several tests is kept once.
  char name[32];
  std::snprintf(name, sizeof name, "%016zx.QWK", std::hash<std::string>{}(bytes.str()));
  std::error_code ignored;
  fs::create_directories(into, ignored);
  const std::string kept = std::string(into) + "/" + name;
  const std::string partial = kept + ".part" + std::to_string(::getpid());
  std::ofstream(partial, std::ios::binary) << bytes.str();
  fs::rename(partial, kept, ignored);
}

std::string built_system_config_dir() {
  return std::filesystem::path(BRENTAL_BINARY).parent_path().parent_path().string() +
         "/etc/brental/";
}

tools::PacketPlan one_message_packet(const std::string& bbs_name, const std::string& date) {
  tools::PacketPlan plan;
  plan.bbs_name = bbs_name;
  tools::ConferencePlan main_board;
  main_board.number = 0;
  main_board.name = "Main Board";
  main_board.messages.push_back(message(date, "10:15", "Alice", "Bob", "Hello"));
  plan.conferences.push_back(main_board);
  return plan;
}

RunResult Sandbox::run(const std::vector<std::string>& arguments, const std::string& keys,
                       const std::map<std::string, std::string>& extra_env,
                       const std::vector<int>& closed) const {
  // A file of its own per run, so that runs at the same time keep their keys.
  static std::atomic<int> runs{0};
  const std::string keys_file = root_ + "/keys." + std::to_string(runs++);
  {
    std::ofstream out(keys_file, std::ios::binary | std::ios::trunc);
    out << keys;
  }
  std::vector<std::string> argv{program_dir_ + "/brental"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());

  int out_pipe[2], err_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  ChildOptions options;
  options.output_fd = out_pipe[1];
  options.error_fd = err_pipe[1];
  options.input_path = keys_file;
  options.working_directory = work_dir_;
  options.closed_descriptors = closed;
  // A home of the sandbox's own, so that the user's own BRENTAL.CFG or
  // store never takes part; empty variables count as unset.
  std::map<std::string, std::string> environment{{"HOME", root_ + "/home"},
                                                 {"XDG_CONFIG_HOME", ""},
                                                 {"XDG_DATA_HOME", ""},
                                                 {"BRENTAL_HOME", ""}};
  for (const auto& [key, value] : extra_env) environment[key] = value;
  for (const auto& [key, value] : environment)
    options.environment_overrides.push_back(key + "=" + value);
  // A group of its own, ended with the run: an archiver that the program
  // left running goes too, and so does the program at the time limit.
  tools::ChildGroup group(argv[0], argv, options);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  if (!group.started()) {
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    throw std::runtime_error("cannot start brental");
  }

  RunResult result;
  bool timed_out = false;
  const ProgramExit exit =
      tools::collect_output(group, {{out_pipe[0], &result.out}, {err_pipe[0], &result.err}},
                            std::chrono::seconds(kRunTimeoutSeconds), &timed_out);
  if (timed_out) result.err += "\n[test harness: brental did not finish in time]";
  result.status = exit.exited ? exit.exit_code : 128 + exit.signal;
  return result;
}

tools::MessagePlan message(const std::string& date, const std::string& time,
                           const std::string& from, const std::string& to,
                           const std::string& subject) {
  tools::MessagePlan m;
  m.date = date;
  m.time = time;
  m.from = from;
  m.to = to;
  m.subject = subject;
  return m;
}

tools::MessagePlan numbered_message(const std::string& number, const std::string& from,
                                    const std::string& to, const std::string& subject,
                                    const std::string& date) {
  tools::MessagePlan m = message(date, "10:00", from, to, subject);
  m.number = number;
  return m;
}

tools::ConferencePlan conference_of(int number, const std::string& name,
                                    std::vector<tools::MessagePlan> messages) {
  tools::ConferencePlan plan;
  plan.number = number;
  plan.name = name;
  plan.messages = std::move(messages);
  return plan;
}

bool run_under_permissions(Sandbox& sandbox) {
  if (::geteuid() != 0) return true;
  if (::access("/usr/bin/setpriv", X_OK) != 0) return false;
  const std::string program = sandbox.program_dir() + "/brental";
  std::filesystem::remove(program);
  std::filesystem::create_symlink(BRENTAL_BINARY, program + ".real");
  sandbox.write_file(program,
                     "#!/bin/sh\nexec /usr/bin/setpriv "
                     "--bounding-set=-dac_override,-dac_read_search \"$0.real\" \"$@\"\n");
  make_executable(program);
  return true;
}

void make_executable(const std::string& path) {
  namespace fs = std::filesystem;
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
}

void make_read_only(const std::string& path) {
  namespace fs = std::filesystem;
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

std::string without_scratch_lines(std::string screen) {
  const std::string said = "Removing temporary directory...";
  for (size_t at; (at = screen.find(said)) != std::string::npos;) {
    const bool own_line = (at == 0 || screen[at - 1] == '\n') && at + said.size() < screen.size() &&
                          screen[at + said.size()] == '\n';
    screen.erase(at, said.size() + (own_line ? 1 : 0));
  }
  return screen;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::vector<std::string> after_banner(const std::string& out) {
  const std::vector<std::string> lines = lines_of(out);
  if (lines.size() <= kBannerLines) return {};
  return std::vector<std::string>(lines.begin() + kBannerLines, lines.end());
}

}  // namespace brental::testing
