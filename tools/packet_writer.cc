#include "tools/packet_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/descriptor_posix.h"
#include "tools/packet_records.h"
#include "tools/program_runner.h"

namespace brental::tools {
namespace {

namespace fs = std::filesystem;

// One file being written: buffered, so that writing a message costs no system call. The first
// failure is kept and reported by close().
class OutputFile {
 public:
  explicit OutputFile(size_t capacity) : buffer_(capacity) {}
  virtual ~OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Space for n bytes (n <= capacity), to be filled by the caller.
  char* reserve(size_t n) {
    if (used_ + n > buffer_.size()) flush();
    char* p = buffer_.data() + used_;
    used_ += n;
    return p;
  }

  void write(std::string_view data) {
    if (data.size() <= buffer_.size()) {
      std::memcpy(reserve(data.size()), data.data(), data.size());
      return;
    }
    flush();
    put(data);
  }

  bool close(std::string* error) {
    flush();
    finish();
    if (!failure_.empty()) {
      set_error(error, failure_);
      return false;
    }
    return true;
  }

 protected:
  // Takes the bytes away; a failure goes into failure_.
  virtual void put(std::string_view data) = 0;
  virtual void finish() {}
  std::string failure_;

 private:
  void flush() {
    put(std::string_view(buffer_.data(), used_));
    used_ = 0;
  }

  std::vector<char> buffer_;
  size_t used_ = 0;
};

class DiskFile : public OutputFile {
 public:
  DiskFile(size_t capacity, int fd, std::string path)
      : OutputFile(capacity), fd_(fd), path_(std::move(path)) {}
  ~DiskFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  void put(std::string_view data) override {
    if (failure_.empty() && !write_all(fd_, data)) {
      failure_ = "cannot write " + path_ + ": " + errno_text(errno);
    }
  }
  void finish() override {
    if (::close(fd_) != 0 && failure_.empty()) {
      failure_ = "cannot write " + path_ + ": " + errno_text(errno);
    }
    fd_ = -1;
  }

  int fd_;
  std::string path_;
};

class MemoryFile : public OutputFile {
 public:
  MemoryFile(size_t capacity, std::string* contents) : OutputFile(capacity), contents_(contents) {}

 private:
  void put(std::string_view data) override { contents_->append(data); }

  std::string* contents_;
};

// Where the files go: a directory, or a map in memory (dir empty).
class Destination {
 public:
  Destination(std::string dir, std::map<std::string, std::string>* files)
      : dir_(std::move(dir)), files_(files) {}

  bool prepare(std::string* error) {
    if (files_ != nullptr) return true;
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec) set_error(error, "cannot create directory " + dir_ + ": " + ec.message());
    return !ec;
  }

  // nullptr, with the reason in *error, when the file cannot be created.
  std::unique_ptr<OutputFile> create(const std::string& name, size_t capacity, std::string* error) {
    if (files_ != nullptr) {
      std::string& contents = (*files_)[name];
      contents.clear();
      return std::make_unique<MemoryFile>(capacity, &contents);
    }
    const std::string path = (fs::path(dir_) / name).string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
      set_error(error, "cannot create " + path + ": " + errno_text(errno));
      return nullptr;
    }
    return std::make_unique<DiskFile>(capacity, fd, path);
  }

 private:
  std::string dir_;
  std::map<std::string, std::string>* files_;
};

std::string index_file_name(const ConferencePlan& c) {
  if (!c.index_name.empty()) return c.index_name;
  char name[32];
  std::snprintf(name, sizeof name, "%03d.NDX", c.number);
  return name;
}

std::string control_text(const PacketPlan& plan) {
  if (plan.raw_control) return *plan.raw_control;
  std::string text;
  auto line = [&text](std::string_view s) {
    text.append(s);
    text.append("\r\n");
  };
  for (const std::string* s :
       {&plan.bbs_name, &plan.city, &plan.phone, &plan.sysop, &plan.registration, &plan.date_time,
        &plan.user, &plan.menu, &plan.network, &plan.message_count_line}) {
    line(*s);
  }
  line(plan.conference_count_line
           ? *plan.conference_count_line
           : std::to_string(static_cast<long long>(plan.conferences.size()) - 1));
  for (const ConferencePlan& c : plan.conferences) {
    line(std::to_string(c.number));
    line(c.name);
  }
  for (const std::string& s : plan.trailing_lines) line(s);
  return text;
}

bool write_packet_to(const PacketPlan& plan, Destination& destination,
                     const MessageSource& for_each_message, std::string* error) {
  if (!destination.prepare(error)) return false;

  std::unique_ptr<OutputFile> messages;
  if (plan.write_messages) {
    messages = destination.create(plan.messages_name, 1 << 20, error);
    if (!messages) return false;
    put_field(messages->reserve(kBlockSize), kBlockSize, "Produced by the Brental packet builder");
  }

  // The text blocks never change, so they are made once.
  std::string text_block(kBlockSize, ' ');
  constexpr std::string_view kText = "Sample message text, not read by the statistics.\xE3";
  text_block.replace(0, kText.size(), kText);

  std::unique_ptr<OutputFile> headers;  // HEADERS.DAT, once a message needs it
  std::string kludge_text;
  MessagePlan grown;  // a message whose text blocks grew to hold its QWKE lines

  uint64_t next_block = 2;
  for (size_t k = 0; k < plan.conferences.size(); ++k) {
    const ConferencePlan& conference = plan.conferences[k];
    std::unique_ptr<OutputFile> index;
    if (conference.write_index) {
      index = destination.create(index_file_name(conference), 1 << 16, error);
      if (!index) return false;
      if (conference.raw_index) index->write(*conference.raw_index);
    }
    const bool index_records = index && !conference.raw_index;
    const auto conference_byte = static_cast<char>(conference.number & 0xFF);
    std::string failure;

    auto emit = [&](const MessagePlan& message) -> bool {
      const MessagePlan* spec_of = &message;
      kludge_text.clear();
      if (message.full_form == MessagePlan::FullForm::kludge_lines) {
        const char* end = message.utf8 ? "\n" : "\xE3";
        for (auto [key, value] :
             {std::pair{"From: ", &message.full_from}, std::pair{"To: ", &message.full_to},
              std::pair{"Subject: ", &message.full_subject}}) {
          if (!value->empty()) kludge_text.append(key).append(*value).append(end);
        }
        kludge_text.append(end).append("Sample message text.").append(end);
        grown = message;
        grown.text_blocks =
            std::max(message.text_blocks,
                     static_cast<int>((kludge_text.size() + kBlockSize - 1) / kBlockSize));
        kludge_text.resize(static_cast<size_t>(grown.text_blocks) * kBlockSize, ' ');
        spec_of = &grown;
      }
      const MessagePlan& m = *spec_of;
      if (m.full_form == MessagePlan::FullForm::headers_dat && !headers) {
        headers = destination.create(plan.headers_name, 1 << 16, &failure);
        if (!headers) return false;
      }
      if (m.full_form == MessagePlan::FullForm::headers_dat) {
        const std::string& eol = plan.headers_line_end;
        char heading[32];
        std::snprintf(heading, sizeof heading, "[%llx]",
                      static_cast<unsigned long long>((next_block - 1) * kBlockSize));
        headers->write(heading + eol);
        if (m.utf8) headers->write("Utf8 = true" + eol);
        for (auto [key, value] :
             {std::pair{plan.sender_key.c_str(), &m.full_from}, std::pair{"To", &m.full_to},
              std::pair{"Subject", &m.full_subject}}) {
          if (!value->empty()) headers->write(key + (": " + *value) + eol);
        }
        headers->write(eol);
      }
      if (m.raw_header && m.raw_header->size() != kBlockSize) {
        failure = "raw header of message " + m.number + " in conference " +
                  std::to_string(conference.number) + " has " +
                  std::to_string(m.raw_header->size()) + " bytes, not 128";
        return false;
      }
      if (next_block > kMaxExactBlock) {
        failure = "packet too large: header block " + std::to_string(next_block) +
                  " cannot be stored exactly in an index record";
        return false;
      }
      const int text_blocks = std::max(0, m.text_blocks);
      if (messages) {
        if (m.raw_header) {
          messages->write(*m.raw_header);
        } else {
          fill_header(m, conference.number, messages->reserve(kBlockSize));
        }
        if (!kludge_text.empty()) {
          messages->write(kludge_text);
        } else {
          for (int i = 0; i < text_blocks; ++i) messages->write(text_block);
        }
      }
      // A vote or poll record is listed in no index file.
      if (index_records && m.status != 'V') {
        char* record = index->reserve(5);
        fill_mbf(static_cast<float>(next_block), record);
        record[4] = conference_byte;
      }
      next_block += 1 + static_cast<uint64_t>(text_blocks);
      return true;
    };

    if (!for_each_message(k, emit)) {
      set_error(error, failure);
      return false;
    }
    if (index && !index->close(error)) return false;
  }
  if (messages && !messages->close(error)) return false;
  if (headers && !headers->close(error)) return false;

  if (plan.write_control) {
    std::unique_ptr<OutputFile> control = destination.create(plan.control_name, 1 << 16, error);
    if (!control) return false;
    control->write(control_text(plan));
    if (!control->close(error)) return false;
  }
  return true;
}

bool each_listed_message(const PacketPlan& plan, size_t k,
                         const std::function<bool(const MessagePlan&)>& emit) {
  for (const MessagePlan& m : plan.conferences[k].messages) {
    if (!emit(m)) return false;
  }
  return true;
}

std::vector<std::string> regular_files(const std::string& dir, std::string* error) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
  }
  if (ec) {
    set_error(error, "cannot list directory " + dir + ": " + ec.message());
    names.clear();
    return names;
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Keeps a relative path from being read as an option.
std::string safe_path(const std::string& path) {
  return !path.empty() && path[0] == '-' ? "./" + path : path;
}

}  // namespace

bool write_packet(const PacketPlan& plan, const std::string& dir, const MessageSource& messages,
                  std::string* error) {
  Destination destination(dir, nullptr);
  return write_packet_to(plan, destination, messages, error);
}

bool write_packet_files(const PacketPlan& plan, const std::string& dir, std::string* error) {
  return write_packet(
      plan, dir, [&plan](size_t k, const auto& emit) { return each_listed_message(plan, k, emit); },
      error);
}

bool packet_file_contents(const PacketPlan& plan, std::map<std::string, std::string>* files,
                          std::string* error) {
  files->clear();
  Destination destination("", files);
  return write_packet_to(
      plan, destination,
      [&plan](size_t k, const auto& emit) { return each_listed_message(plan, k, emit); }, error);
}

bool zip_directory(const std::string& dir, const std::string& zip_path, std::string* error) {
  std::string list_error;
  const std::vector<std::string> names = regular_files(dir, &list_error);
  if (!list_error.empty()) {
    set_error(error, list_error);
    return false;
  }
  if (names.empty()) {
    set_error(error, "no files to zip in " + dir);
    return false;
  }

  // zip adds ".zip" to a name without an extension and updates an existing archive, so it
  // writes a fresh file whose name ends in ".zip", which then replaces zip_path.
  const std::string temp = zip_path + ".tmp.zip";
  std::error_code ec;
  fs::remove(temp, ec);

  // -1: the fastest compression; a million-message packet zips in under two seconds instead
  // of four and a half, for an archive a quarter larger. -nw and "--": names are taken as is.
  std::vector<std::string> argv = {"zip", "-q", "-1", "-j", "-X", "-nw", safe_path(temp), "--"};
  for (const std::string& name : names) argv.push_back((fs::path(dir) / name).string());

  std::string output;
  int status = 0;
  if (!run_program(argv, &output, &status, error)) return false;
  if (status != 0) {
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    set_error(error, "zip failed (exit status " + std::to_string(status) + ")" +
                         (output.empty() ? "" : ": " + output));
    fs::remove(temp, ec);
    return false;
  }
  fs::rename(temp, zip_path, ec);
  if (ec) {
    set_error(error, "cannot rename " + temp + " to " + zip_path + ": " + ec.message());
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

bool set_file_times(const std::string& dir, std::time_t when, std::string* error) {
  std::string list_error;
  const std::vector<std::string> names = regular_files(dir, &list_error);
  if (!list_error.empty()) {
    set_error(error, list_error);
    return false;
  }
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  for (const std::string& name : names) {
    const std::string path = (fs::path(dir) / name).string();
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
      set_error(error, "cannot set the time of " + path + ": " + errno_text(errno));
      return false;
    }
  }
  return true;
}

}  // namespace brental::tools
