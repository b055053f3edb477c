// End-to-end test fixture: a program directory holding a link to the built
// brental and its own BRENTAL.CFG, and a work directory to run it in, both
// removed afterwards.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/packet_builder.h"
#include "tools/temp_dir.h"

namespace brental::testing {

struct RunResult {
  int status = -1;
  std::string out;  // standard output (plain text: it is a pipe)
  std::string err;
};

// The configuration most tests use: Debian's unzip.
inline constexpr const char* kUnzipConfig =
    "; test configuration\n"
    "unzip -o -qq [ARCHNAME] -d [TOPATH]\n"
    "[MSG-NUM] [MSG-FROM]\n"
    "no\n";

class Sandbox {
 public:
  Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::string& root() const { return root_; }
  const std::string& program_dir() const { return program_dir_; }
  const std::string& work_dir() const { return work_dir_; }
  // The HOME of every run: root()/home, not made in advance.
  std::string home() const { return root_ + "/home"; }

  void write_config(const std::string& text);
  // Paths relative to the work directory unless absolute.
  void write_file(const std::string& path, const std::string& content);
  std::string read_file(const std::string& path) const;
  bool exists(const std::string& path) const;
  std::string path(const std::string& relative) const;

  // Writes the packet's files into a directory of its own, lets edit change
  // them (damage, links, other names), and zips them into name in the work
  // directory. With keep_links, symbolic links are stored as links.
  void make_packet(const tools::PacketPlan& plan, const std::string& name,
                   const std::function<void(const std::string& dir)>& edit = {},
                   bool keep_links = false);

  // Runs brental in the work directory, keys on standard input, with HOME
  // the sandbox's home() and XDG_CONFIG_HOME, XDG_DATA_HOME and BRENTAL_HOME
  // empty. extra_env entries replace those and the test's own environment
  // (PATH, say). The descriptors of closed (0, 1, 2) are closed in the
  // program, as the shell's <&- and >&- close them. The program leads a
  // process group of its own, killed when it ends or at the time limit.
  RunResult run(const std::vector<std::string>& arguments, const std::string& keys = "",
                const std::map<std::string, std::string>& extra_env = {},
                const std::vector<int>& closed = {}) const;

 private:
  tools::TempDir temp_dir_;
  std::string root_;
  std::string program_dir_;
  std::string work_dir_;
};

// With this variable set to a directory, every packet that make_packet
// builds is copied there too, so that one test can read all the packets of
// the others through both packet paths.
inline constexpr const char* kCollectPacketsVariable = "BRENTAL_COLLECT_PACKETS";
void collect_packet(const std::string& packet);

// The system's configuration directory as the built brental works it out:
// etc/brental/ beside the build directory.
std::string built_system_config_dir();

// A screen without what the external packet path says of its scratch
// directory: a line of its own goes whole, the text at the end of a line
// alone. The built-in reader's screen is the external one's less these.
std::string without_scratch_lines(std::string screen);

// A packet of one conference, "Main Board", holding one message.
tools::PacketPlan one_message_packet(const std::string& bbs_name = "Brental Sample BBS",
                                     const std::string& date = "12-22-26");

// Builds a message with the usual fields.
tools::MessagePlan message(const std::string& date, const std::string& time,
                           const std::string& from, const std::string& to,
                           const std::string& subject);

// A message numbered as given, written on date at 10:00.
tools::MessagePlan numbered_message(const std::string& number, const std::string& from,
                                    const std::string& to, const std::string& subject,
                                    const std::string& date = "03-14-26");

// A conference holding the messages.
tools::ConferencePlan conference_of(int number, const std::string& name,
                                    std::vector<tools::MessagePlan> messages);

// Makes the sandbox's program meet file permissions as any user does: for
// root, through setpriv without the capabilities that pass over them. False
// when that cannot be done (root without setpriv): the test then skips.
bool run_under_permissions(Sandbox& sandbox);

// Permissions: rwxr-xr-x, and r--r--r--.
void make_executable(const std::string& path);
void make_read_only(const std::string& path);

// Splits text into lines (without their '\n').
std::vector<std::string> lines_of(const std::string& text);

// Every run's output starts with the banner, this many lines.
inline constexpr size_t kBannerLines = 4;

// The lines of a run's output after the banner.
std::vector<std::string> after_banner(const std::string& out);

}  // namespace brental::testing
