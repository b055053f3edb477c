#include "dates/date_store.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "util/fatal_error.h"
#include "util/file_replacement.h"
#include "util/interrupt.h"
#include "util/text_helpers.h"

namespace brental {
namespace {

// How often a run that waits for the store asks for the lock again.
constexpr int kLockPollMilliseconds = 200;

[[noreturn]] void fail_to_open(const StorePaths& paths, const std::string& path,
                               const std::string& reason) {
  throw FatalError("ERROR opening date files (" + paths.day_file + "/" + paths.register_file +
                       ") !\r\n" + path + ": " + reason + "\r\n",
                   ScratchCleanup::remove);
}

std::unique_ptr<FileLock> lock_store(Env& env, Console& console, const StorePaths& paths) {
  bool told = false;
  for (;;) {
    std::unique_ptr<FileLock> lock;
    const Status locked = env.try_lock(paths.lock_file, &lock);
    if (locked.ok()) return lock;
    if (locked.error_number() != EWOULDBLOCK) fail_to_open(paths, paths.lock_file, locked.reason());
    if (!told) {
      console.write("Waiting for another run of Brental to finish with " + paths.day_file +
                    "... (Ctrl-C stops)\r\n");
      console.flush();
      told = true;
    }
    check_interrupt();
    env.sleep_milliseconds(kLockPollMilliseconds);
    check_interrupt();
  }
}

// Opens a store file for reading and writing, creating it empty when it is
// missing, as the write-back will need it writable.
std::unique_ptr<ReadWriteFile> open_store_file(Env& env, const StorePaths& paths,
                                               const std::string& path,
                                               std::vector<std::string>& created) {
  const FileStatus status = env.target_status(path);
  if (status.type == FileType::missing && env.status(path).type == FileType::missing) {
    created.push_back(path);
  }
  // Checked apart from the open, which a privileged user passes anyway.
  if (status.type == FileType::regular && !status.writable) {
    fail_to_open(paths, path, "the file is read-only");
  }
  std::unique_ptr<ReadWriteFile> file;
  if (const Status opened = env.open_read_write(path, &file); !opened.ok()) {
    fail_to_open(paths, path, opened.reason());
  }
  return file;
}

StoreFile read_store_file(ReadWriteFile& file, const StorePaths& paths, const std::string& path,
                          size_t record_size) {
  const uint64_t size = file.size();
  std::string bytes(static_cast<size_t>(size), '\0');
  size_t got = 0;
  const Status read = file.read_at(0, bytes.data(), bytes.size(), &got);
  if (!read.ok()) fail_to_open(paths, path, read.reason());
  if (got != bytes.size()) fail_to_open(paths, path, "the file could not be read to its end");
  const size_t whole = bytes.size() - bytes.size() % record_size;
  return StoreFile{path, bytes.substr(0, whole), bytes.substr(whole)};
}

void warn_of_trailing_bytes(Console& console, const StoreFile& file) {
  if (file.trailing.empty()) return;
  console.write(string_printf(
      "Warning: %s has %zu bytes after its last whole record; they are not used, and the "
      "file as it is now is kept as %s.bak when it is rewritten.\r\n",
      file.path.c_str(), file.trailing.size(), file.path.c_str()));
}

// The messages counted before, from the .BR3 file, which is made only once
// there is a message to keep (a store of packets without message numbers
// never has one). A damaged file is never trusted, and never overwritten:
// the run ends before it counts anything, so no day is lost and none is
// counted twice; with /C!, which counts and writes nothing, it is told.
StoreFile read_counted_file(Env& env, Console& console, const StorePaths& paths,
                            bool counts_nothing, CountedMessages& counted) {
  const std::string& path = paths.counted_file;
  if (env.target_status(path).type == FileType::missing) return StoreFile{path, "", "", true};
  std::vector<std::string> not_created;
  std::unique_ptr<ReadWriteFile> file = open_store_file(env, paths, path, not_created);
  StoreFile read = read_store_file(*file, paths, path, 1);
  std::string problem;
  if (decode_counted_messages(read.records, counted, problem)) return read;
  if (counts_nothing) {
    console.write("Warning: " + path + " is damaged (" + problem +
                  "); it is not used, and not changed.\r\n");
    return read;
  }
  throw FatalError("ERROR: " + path + ", the messages counted before, is damaged (" + problem +
                       ") ! Nothing was counted and the date store was not changed. Move the "
                       "file away to count without it: messages counted before may then be "
                       "counted again.\r\n",
                   ScratchCleanup::remove);
}

bool is_registered(const std::string& register_records, const PacketStamp& stamp) {
  std::string stamp_bytes;
  append_packet_stamp(stamp_bytes, stamp);
  for (size_t at = 0; at + kPacketStampSize <= register_records.size(); at += kPacketStampSize) {
    if (register_records.compare(at, kPacketStampSize, stamp_bytes) == 0) return true;
  }
  return false;
}

constexpr const char* kStoreUnchanged = "The date store was not changed.";

[[noreturn]] void fail_to_write(const std::string& path, const Status& failure,
                                const std::string& outcome = kStoreUnchanged) {
  throw FatalError(
      "ERROR writing date file " + path + " (" + failure.reason() + ") ! " + outcome + "\r\n",
      ScratchCleanup::remove);
}

}  // namespace

// The new contents of one store file, and the backup of its old bytes when
// they end in a piece of a record.
struct StoreFileWrite {
  StoreFileWrite(Env& env, const StoreFile& old_file, std::string new_contents)
      : old(old_file), contents(std::move(new_contents)), replacement(env, old.path) {
    // The backup is the program's own file: a link found at its name is
    // replaced, never written through.
    if (!old.trailing.empty()) {
      backup = std::make_unique<FileReplacement>(env, backup_path(old.path), TemporaryName::fixed,
                                                 LinkAtName::replaced);
    }
  }
  const StoreFile& old;
  std::string contents;
  FileReplacement replacement;
  std::unique_ptr<FileReplacement> backup;
};

namespace {

// Writes the new file and its backup to disk; nothing is replaced yet.
void prepare_store_file(StoreFileWrite& write) {
  if (write.backup) {
    const Status backed_up = write.backup->prepare(write.old.records + write.old.trailing);
    if (!backed_up.ok()) fail_to_write(write.backup->path(), backed_up);
  }
  const Status prepared = write.replacement.prepare(write.contents);
  if (!prepared.ok()) fail_to_write(write.replacement.path(), prepared);
}

void commit_backup(StoreFileWrite& write) {
  if (!write.backup) return;
  const Status committed = write.backup->commit();
  if (!committed.ok()) fail_to_write(write.backup->path(), committed);
}

// Puts a store file that was replaced back as it was (none, when there
// was none).
bool put_back(Env& env, const StoreFile& old) {
  if (old.missing) return env.remove_file(old.path).ok();
  FileReplacement replacement(env, old.path);
  return replacement.prepare(old.records + old.trailing).ok() && replacement.commit().ok();
}

// A file could not be put in place after the register (and the messages
// counted) were: they are put back as they were, so the packets can be
// counted later; what could not be put back is said.
[[noreturn]] void fail_after_register(Env& env, const std::string& failed_path,
                                      const Status& failure, const StoreFile* register_file,
                                      const StoreFile* counted_file, bool several) {
  std::string outcome;
  if (counted_file != nullptr && !put_back(env, *counted_file)) {
    outcome = counted_file->path + (several ? " lists the messages of the packets as counted"
                                            : " lists the messages of this packet as counted");
  }
  if (register_file != nullptr && !put_back(env, *register_file)) {
    if (!outcome.empty()) outcome += "; ";
    outcome += register_file->path + (several ? " lists the packets" : " lists this packet");
  }
  fail_to_write(failed_path, failure,
                outcome.empty() ? std::string(kStoreUnchanged)
                                : outcome + (several ? ", but their days were not added."
                                                     : ", but its days were not added."));
}

}  // namespace

void DateStore::start_packet(const std::string& path) {
  packet_counted_ = true;
  packet_again_ = false;
  packet_days_ = PacketDays{};
  bbs_id_.clear();
  for (const StorePacket& packet : packets) {
    if (packet.path == path) {
      packet_counted_ = packet.counted;
      packet_again_ = packet.registered && packet.counted;
    }
  }
}

void DateStore::set_registration(std::string_view registration_line) {
  bbs_id_ = bbs_id_of(registration_line);
}

bool DateStore::leave_out_packet(const std::string& path) {
  const bool was_counted = packet_counted_ && counted_conferences != ConferenceRange::none();
  packet_counted_ = false;
  for (StorePacket& packet : packets) {
    if (packet.path == path) packet.counted = false;
  }
  return is_open() && was_counted;
}

void DateStore::start_conference(const Conference& conference) {
  counting_ = packet_counted_ && counted_conferences.covers(conference.number);
  conference_counted_ = counting_ ? &counted_.conference(bbs_id_, conference.number) : nullptr;
}

void DateStore::count_message(const MessageHeader& header, int32_t day_number) {
  if (!counting_) return;
  // A message without a number cannot be told from another: it counts.
  if (const uint32_t number = message_number_of(header.bytes); number != 0) {
    const bool is_new = conference_counted_->add(number);
    counted_changed_ = counted_changed_ || is_new;
    // The user asked for a packet counted already to be counted again.
    if (!is_new && !packet_again_) {
      ++packet_days_.skipped;
      return;
    }
  }
  add_day_count(*this, day_number, 1);
}

void DateStore::load_days(const std::string& records) {
  day_table_.clear();
  day_index_.clear();
  day_table_.reserve(records.size() / kDayCountSize);
  for (size_t at = 0; at < records.size(); at += kDayCountSize) {
    day_table_.push_back(read_day_count(records.data() + at));
    day_index_.try_emplace(day_table_.back().day_number, day_table_.size() - 1);
  }
}

const std::vector<DayCount>& DateStore::days_in_order() {
  std::stable_sort(day_table_.begin(), day_table_.end(), [](const DayCount& a, const DayCount& b) {
    return static_cast<uint32_t>(a.day_number) < static_cast<uint32_t>(b.day_number);
  });
  day_index_.clear();
  for (size_t i = 0; i < day_table_.size(); ++i) {
    day_index_.try_emplace(day_table_[i].day_number, i);
  }
  return day_table_;
}

StorePaths store_paths(const std::string& program_dir, const std::string& packet_argument) {
  std::string base = split_path(packet_argument).name;
  if (base.size() > 8) base.resize(8);
  for (char& c : base) c = (c == '*' || c == '?') ? '_' : fold_ascii_upper(c);
  const std::string stem = program_dir + base;
  return StorePaths{stem + ".BR1", stem + ".BR2", stem + ".LCK", stem + ".BR3"};
}

std::string backup_path(const std::string& store_file) {
  return store_file + ".bak";
}

std::vector<std::string> store_files(const StorePaths& paths) {
  std::vector<std::string> files{paths.lock_file};
  for (const std::string& file : {paths.day_file, paths.register_file, paths.counted_file}) {
    // Each is written to its temporary name first, and may leave a backup
    // that is written the same way.
    files.insert(files.end(), {file, file + ".tmp", backup_path(file), backup_path(file) + ".tmp"});
  }
  return files;
}

void open_date_store(DateStore& store, Env& env, Console& console, const std::string& program_dir,
                     const std::string& packet_argument, StoreUse use) {
  open_date_store(store, env, console, program_dir, packet_argument, {packet_argument}, use);
}

void open_date_store(DateStore& store, Env& env, Console& console, const std::string& program_dir,
                     const std::string& packet_argument,
                     const std::vector<std::string>& packet_paths, StoreUse use) {
  console.write("Opening date data files...\r\n");
  const StorePaths paths = store_paths(program_dir, packet_argument);
  // Packet names cut to the same 8 characters share one store: say which.
  const std::string stem = split_path(paths.day_file).name;
  console.write(string_printf("Date store: %s.BR1, %s.BR2 and %s.BR3 in %s\r\n", stem.c_str(),
                              stem.c_str(), stem.c_str(),
                              program_dir.empty() ? "./" : program_dir.c_str()));
  // Held until the program ends: the files are read only once no other run
  // uses them, and written before another one may read them.
  std::unique_ptr<FileLock> lock = lock_store(env, console, paths);
  std::unique_ptr<ReadWriteFile> day_file =
      open_store_file(env, paths, paths.day_file, store.created_);
  std::unique_ptr<ReadWriteFile> register_file =
      open_store_file(env, paths, paths.register_file, store.created_);

  console.write("Reading date datas...");
  store.day_file_ = read_store_file(*day_file, paths, paths.day_file, kDayCountSize);
  store.register_file_ =
      read_store_file(*register_file, paths, paths.register_file, kPacketStampSize);
  store.load_days(store.day_file_.records);
  store.lock_ = std::move(lock);
  console.write(string_printf("%zu dates logged already, %zu QWK-s processed so far.\r\n",
                              store.days_logged(),
                              store.register_file_.records.size() / kPacketStampSize));
  warn_of_trailing_bytes(console, store.day_file_);
  warn_of_trailing_bytes(console, store.register_file_);
  store.counted_file_ =
      read_counted_file(env, console, paths, use == StoreUse::count_nothing, store.counted_);

  for (const std::string& path : packet_paths) {
    StorePacket packet{path, packet_stamp_of(path, env.target_status(path), env)};
    packet.registered = is_registered(store.register_file_.records, packet.stamp);
    store.packets.push_back(std::move(packet));
  }
}

void add_day_count(DateStore& store, int32_t day_number, int32_t count) {
  const auto [entry, is_new] = store.day_index_.try_emplace(day_number, store.day_table_.size());
  if (is_new) {
    store.day_table_.push_back(DayCount{count, day_number});
    return;
  }
  int32_t& total = store.day_table_[entry->second].count;
  const int64_t sum = int64_t{total} + count;
  total = static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max()));
}

PendingStoreWrite::PendingStoreWrite(Env& env) : env_(env) {}
PendingStoreWrite::~PendingStoreWrite() = default;

std::unique_ptr<PendingStoreWrite> prepare_date_store(DateStore& store, Env& env) {
  auto pending = std::make_unique<PendingStoreWrite>(env);
  if (!store.is_open()) return pending;
  std::string days;
  days.reserve(store.days_logged() * kDayCountSize);
  for (const DayCount& record : store.day_table_) append_day_count(days, record);
  std::string registered = store.register_file_.records;
  if (!store.skip_register) {
    for (const StorePacket& packet : store.packets) {
      if (packet.counted && !packet.registered) append_packet_stamp(registered, packet.stamp);
    }
  }
  const bool write_days = days != store.day_file_.records || !store.day_file_.trailing.empty();
  const bool write_register = registered != store.register_file_.records;

  // Every new file is written and on the disk before any file is replaced,
  // so that a full disk or a kill up to here leaves the store as it was.
  if (write_register) {
    pending->register_write_ =
        std::make_unique<StoreFileWrite>(env, store.register_file_, std::move(registered));
    prepare_store_file(*pending->register_write_);
  }
  pending->several_packets_ = store.packets.size() > 1;
  if (store.counted_changed_) {
    pending->counted_write_ = std::make_unique<StoreFileWrite>(
        env, store.counted_file_, encode_counted_messages(store.counted_));
    prepare_store_file(*pending->counted_write_);
  }
  if (write_days) {
    pending->day_write_ = std::make_unique<StoreFileWrite>(env, store.day_file_, std::move(days));
    prepare_store_file(*pending->day_write_);
  }
  return pending;
}

void PendingStoreWrite::commit() {
  if (register_write_) commit_backup(*register_write_);
  if (day_write_) commit_backup(*day_write_);
  // The register goes first: should the run die between the two renames,
  // the packets are registered without their days, and the next run asks
  // before counting them; the other order would count them twice without a
  // word.
  if (register_write_) {
    const Status committed = register_write_->replacement.commit();
    if (!committed.ok()) fail_to_write(register_write_->old.path, committed);
  }
  const StoreFile* old_register = register_write_ ? &register_write_->old : nullptr;
  if (counted_write_) {
    const Status committed = counted_write_->replacement.commit();
    if (!committed.ok()) {
      fail_after_register(env_, counted_write_->old.path, committed, old_register, nullptr,
                          several_packets_);
    }
  }
  if (day_write_) {
    const Status committed = day_write_->replacement.commit();
    if (!committed.ok()) {
      fail_after_register(env_, day_write_->old.path, committed, old_register,
                          counted_write_ ? &counted_write_->old : nullptr, several_packets_);
    }
  }
  // Once for each directory (two when a link leads a file elsewhere).
  std::string synced;
  for (StoreFileWrite* write : {register_write_.get(), counted_write_.get(), day_write_.get()}) {
    if (write == nullptr) continue;
    const std::string directory = split_path(write->replacement.replaced_path()).directory;
    if (directory == synced) continue;
    const Status done = write->replacement.sync_directory();
    if (!done.ok()) fail_to_write(directory, done, "The new date store may not be on the disk.");
    synced = directory;
  }
}

void write_date_store(DateStore& store, Env& env) {
  prepare_date_store(store, env)->commit();
}

void abandon_date_store(DateStore& store, Env& env) {
  for (const std::string& path : store.created_) {
    const FileStatus status = env.status(path);
    if (status.type == FileType::regular && status.size == 0) env.remove_file(path);
  }
  store.created_.clear();
}

}  // namespace brental
