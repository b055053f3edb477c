// Running the built program with both standard input and output pipes that
// the test holds, so it can read what the program wrote so far and answer
// while the program runs, as a script on a pipe would.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "support/sandbox.h"
#include "tools/program_runner.h"

namespace brental::testing {

struct PipeRunOptions {
  // Runs brental through it ({"nohup"}, say).
  std::vector<std::string> launcher;
  // Empty: the sandbox's work directory.
  std::string working_directory;
  // "NAME=value" entries added to the environment.
  std::vector<std::string> environment;
  // Standard error goes to this file rather than to the output pipe.
  std::string error_file;
  // The output pipe has no reader from the start: every write fails.
  bool reader_gone = false;
};

class PipeRun {
 public:
  // Starts brental; standard error goes to the same pipe as standard
  // output. The signals the tests send act by default, however the suite
  // was started (a background job of a script ignores Ctrl-C).
  PipeRun(const Sandbox& sandbox, const std::vector<std::string>& arguments,
          const PipeRunOptions& options = {});
  // Kills the program if it still runs, and whatever it started.
  ~PipeRun();
  PipeRun(const PipeRun&) = delete;
  PipeRun& operator=(const PipeRun&) = delete;

  // Reads until the output holds text `times` times. False when the program
  // ended first or nothing came within a generous limit.
  bool wait_for_output(const std::string& text, int times = 1);
  void send(const std::string& keys);
  // The end of input, while the program goes on.
  void close_input();
  // The reader of the output goes away (as "| head" does once it has its
  // lines): the program's next write fails.
  void close_output();
  void send_signal(int signal_number);
  // Closes the input, reads to the end and waits for the program. The exit
  // status, 128 + signal when a signal ended it.
  int finish();
  // Everything read so far.
  const std::string& output() const { return output_; }

 private:
  // Reads what is there, waiting up to timeout_ms; false at the end.
  bool read_some(int timeout_ms);

  // In a group of its own, ended when the program ends or this object goes.
  std::unique_ptr<tools::ChildGroup> child_;
  int input_fd_ = -1;
  int output_fd_ = -1;
  bool output_ended_ = false;
  std::string output_;
};

}  // namespace brental::testing
