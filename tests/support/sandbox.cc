#include "support/sandbox.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace brental::testing {
namespace fs = std::filesystem;

namespace {

// Long enough for the biggest fixture under the sanitizers; a hang fails
// the test instead of stopping the suite.
constexpr int kRunTimeoutSeconds = 120;

void drain(int fd, std::string& into) {
  char buffer[65536];
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  if (got > 0) into.append(buffer, static_cast<size_t>(got));
}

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

void Sandbox::make_packet(const tools::PacketSpec& spec, const std::string& name,
                          const std::function<void(const std::string& dir)>& edit,
                          bool keep_links) {
  const std::string directory = root_ + "/packet-" + name;
  std::error_code ignored;
  fs::remove_all(directory, ignored);
  std::string error;
  if (!tools::write_packet_files(spec, directory, &error)) {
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
}

tools::PacketSpec one_message_packet(const std::string& bbs_name, const std::string& date) {
  tools::PacketSpec spec;
  spec.bbs_name = bbs_name;
  tools::ConferenceSpec main_board;
  main_board.number = 0;
  main_board.name = "Main Board";
  main_board.messages.push_back(message(date, "10:15", "Alice", "Bob", "Hello"));
  spec.conferences.push_back(main_board);
  return spec;
}

RunResult Sandbox::run(const std::vector<std::string>& arguments, const std::string& keys,
                       const std::map<std::string, std::string>& extra_env) const {
  // A file of its own per run, so that runs at the same time keep their keys.
  static std::atomic<int> runs{0};
  const std::string keys_file = root_ + "/keys." + std::to_string(runs++);
  {
    std::ofstream out(keys_file, std::ios::binary | std::ios::trunc);
    out << keys;
  }
  std::vector<std::string> argv_storage{program_dir_ + "/brental"};
  argv_storage.insert(argv_storage.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : argv_storage) argv.push_back(word.data());
  argv.push_back(nullptr);

  std::map<std::string, std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const size_t equals = text.find('=');
    if (equals != std::string::npos) environment[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [key, value] : extra_env) environment[key] = value;
  std::vector<std::string> env_storage;
  for (const auto& [key, value] : environment) env_storage.push_back(key + "=" + value);
  std::vector<char*> envp;
  for (std::string& entry : env_storage) envp.push_back(entry.data());
  envp.push_back(nullptr);

  int out_pipe[2], err_pipe[2];
  if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, keys_file.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
  posix_spawn_file_actions_addclose(&actions, err_pipe[0]);
  posix_spawn_file_actions_addchdir_np(&actions, work_dir_.c_str());
  pid_t child = 0;
  const int spawned =
      ::posix_spawn(&child, argv_storage[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  if (spawned != 0) throw std::runtime_error("cannot start brental");

  RunResult result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kRunTimeoutSeconds);
  struct pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  int open_pipes = 2;
  while (open_pipes > 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      result.err += "\n[test harness: brental did not finish in time]";
      break;
    }
    if (::poll(fds, 2, 1000) <= 0) continue;
    for (auto& fd : fds) {
      if (fd.fd < 0 || (fd.revents & (POLLIN | POLLHUP)) == 0) continue;
      std::string& into = (&fd == &fds[0]) ? result.out : result.err;
      const size_t before = into.size();
      drain(fd.fd, into);
      if (into.size() == before) {
        ::close(fd.fd);
        fd.fd = -1;
        --open_pipes;
      }
    }
  }
  for (auto& fd : fds) {
    if (fd.fd >= 0) ::close(fd.fd);
  }
  int wait_status = 0;
  while (::waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  return result;
}

tools::MessageSpec message(const std::string& date, const std::string& time,
                           const std::string& from, const std::string& to,
                           const std::string& subject) {
  tools::MessageSpec m;
  m.date = date;
  m.time = time;
  m.from = from;
  m.to = to;
  m.subject = subject;
  return m;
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

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

}  // namespace brental::testing
