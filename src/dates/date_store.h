// Count-it mode's date store: per-day message counts kept across runs in
// the .BR1 file, the register of counted packets in the .BR2 file (the
// records are in date_records.h), and the messages whose days were counted
// in the .BR3 file (counted_messages.h), so that no message adds to its
// day twice.
//
// For the packet argument mail/MYBBS.QWK the files are MYBBS.BR1,
// MYBBS.BR2 and MYBBS.BR3 in the store's directory (config_locations.h
// says which one), and MYBBS.LCK beside them is the
// lock that keeps two runs from using the store at once. The lock is a file
// of its own because the write-back replaces the store's files by
// renaming new ones over them: a lock on the replaced file would not stop a
// run that opens the new one.
//
// The store is read once, when it opens, and written once, at the end of a
// run that ends normally; a run that ends early changes nothing, so its
// packet stays unregistered and can be counted later.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "console/console.h"
#include "dates/counted_messages.h"
#include "dates/date_records.h"
#include "stats/message_sink.h"
#include "util/env.h"
#include "util/file_replacement.h"

namespace brental {

// One of the store's files as it was read.
struct StoreFile {
  std::string path;
  std::string records;   // the whole records
  std::string trailing;  // bytes after the last whole record (a damaged file)
  bool missing = false;  // there was no file (only the .BR3 file is not made at once)
};

struct StorePaths {
  std::string day_file;
  std::string register_file;
  std::string lock_file;
  std::string counted_file;  // the messages counted: made once there is one
};

// The packet argument's name without directory and extension, cut to 8
// characters and upper-cased, in program_dir: every packet name has a store
// of its own, and mybbs.qwk shares MYBBS.QWK's, as on the system the
// packets come from. Wildcards become '_' ('*.QWK' keeps _.BR1), so that
// no store file is named like a pattern.
StorePaths store_paths(const std::string& program_dir, const std::string& packet_argument);

// Where the old bytes of a damaged store file are kept when it is rewritten.
std::string backup_path(const std::string& store_file);

// Every file a run with /C may lock or write for the store at paths, the
// backups included: no other output of the run may take one of these names.
std::vector<std::string> store_files(const StorePaths& paths);

// The conferences whose messages count per day: all, none, or the numbers
// from to to (none when to is below from).
struct ConferenceRange {
  enum class Kind { all, none, from_to };
  Kind kind = Kind::all;
  int32_t from = 0;
  int32_t to = 0;

  static ConferenceRange all() { return {}; }
  static ConferenceRange none() { return {Kind::none, 0, 0}; }
  static ConferenceRange between(int32_t from, int32_t to) { return {Kind::from_to, from, to}; }
  bool covers(int32_t number) const {
    return kind == Kind::all || (kind == Kind::from_to && from <= number && number <= to);
  }
  friend bool operator==(const ConferenceRange&, const ConferenceRange&) = default;
};

// What a run asks of the store: /C! counts nothing, so that a damaged
// .BR3 file is then only a warning.
enum class StoreUse { count, count_nothing };

class PendingStoreWrite;
struct StoreFileWrite;

// A packet of the run as the store sees it.
struct StorePacket {
  std::string path;
  PacketStamp stamp;        // of the file itself
  bool registered = false;  // its stamp was in the register when it opened
  bool counted = true;      // its days count (not after a "no")
};

// What the messages of the packet being read did in the store.
struct PacketDays {
  int64_t skipped = 0;  // counted before (in the .BR3 file): not added again
};

class DateStore : public MessageSink {
 public:
  ConferenceRange counted_conferences;
  // No packet is added to the register at the end (/C!, or every packet
  // was found there already).
  bool skip_register = false;
  // The packets of the run, in name order, each checked against the
  // register by its own stamp.
  std::vector<StorePacket> packets;

  // The days: those of the file in its order, then new days in the order of
  // their first message (ascending once days_in_order ran).
  const std::vector<DayCount>& day_table() const { return day_table_; }
  size_t days_logged() const { return day_table_.size(); }
  // The days for the daily list, sorted first, so the write-back at the end
  // of the run stores them in ascending order too. Ascending by day number
  // compared as unsigned 32-bit values (a damaged negative day number sorts
  // last). The sort is stable: days stored twice, which only a damaged file
  // holds, keep their order, where an exchange sort would have swapped some
  // of them about.
  const std::vector<DayCount>& days_in_order();

  bool is_open() const { return lock_ != nullptr; }

  // The packet whose conferences follow: its days count unless the user
  // said no to counting it again. A packet the user asked to count again
  // is counted whole, messages counted before included.
  void start_packet(const std::string& path);
  // The BBS ID of the packet's CONTROL.DAT (its fifth line, as read), by
  // which its messages are known; messages of a packet without one are
  // known by the empty ID.
  void set_registration(std::string_view registration_line);
  const PacketDays& packet_days() const { return packet_days_; }
  // The packet just started was not unpacked whole: none of its days count
  // and it is not registered, so that a whole copy can be counted later.
  // False when it was not to be counted anyway.
  bool leave_out_packet(const std::string& path);
  // A conference's messages count per day when the range covers it.
  void start_conference(const Conference& conference) override;
  void count_message(const MessageHeader& header, int32_t day_number) override;

 private:
  friend void open_date_store(DateStore&, Env&, Console&, const std::string&, const std::string&,
                              const std::vector<std::string>&, StoreUse);
  friend void add_day_count(DateStore&, int32_t, int32_t);
  friend std::unique_ptr<PendingStoreWrite> prepare_date_store(DateStore&, Env&);
  friend void abandon_date_store(DateStore&, Env&);

  void load_days(const std::string& records);

  bool packet_counted_ = true;
  bool packet_again_ = false;  // registered and counted again on "y"
  bool counting_ = false;
  std::string bbs_id_;
  PacketDays packet_days_;
  CountedMessages counted_;
  MessageRanges* conference_counted_ = nullptr;  // in counted_, while counting_
  bool counted_changed_ = false;
  // The store files this run created (empty): removed again when the run
  // ends on an error.
  std::vector<std::string> created_;
  std::vector<DayCount> day_table_;
  // Day number to its record in day_table_: the first one, as a search
  // from the front would find, when a damaged file holds a day twice.
  std::unordered_map<int32_t, size_t> day_index_;
  std::unique_ptr<FileLock> lock_;
  StoreFile day_file_;
  StoreFile register_file_;
  StoreFile counted_file_;
};

// Opens and loads the store for the packet argument. The files lie in
// program_dir. Waits while another run holds the store. Throws FatalError
// when the files cannot be opened or read, or when the .BR3 file is damaged
// (with StoreUse::count_nothing that is only a warning).
//
// Every packet of packet_paths (in name order) is checked against the
// register by the stamp of its own file; whether a registered one is
// counted again, and which conferences count, the caller settles in
// packets and counted_conferences before the first packet starts.
// Requires: the store is not open.
void open_date_store(DateStore& store, Env& env, Console& console, const std::string& program_dir,
                     const std::string& packet_argument,
                     const std::vector<std::string>& packet_paths, StoreUse use);
// The same for a run of one packet, the file that packet_argument names.
void open_date_store(DateStore& store, Env& env, Console& console, const std::string& program_dir,
                     const std::string& packet_argument, StoreUse use = StoreUse::count);
// Adds count messages to a day, in constant time.
void add_day_count(DateStore& store, int32_t day_number, int32_t count);
// The store's new files, each written whole and on the disk beside the old
// one, but not yet in place. Destroying it without commit() removes them
// and leaves the store as it was.
class PendingStoreWrite {
 public:
  explicit PendingStoreWrite(Env& env);
  ~PendingStoreWrite();
  PendingStoreWrite(const PendingStoreWrite&) = delete;
  PendingStoreWrite& operator=(const PendingStoreWrite&) = delete;
  // Renames the new files into place: the backups of damaged files, the
  // register, the messages counted, the days (the register first, so that
  // a death between two renames asks about the packets rather than
  // counting them twice, and the days last, so that a packet counted again
  // on that question counts them once). Throws FatalError, whose text says
  // what is left, when that fails.
  void commit();

 private:
  friend std::unique_ptr<PendingStoreWrite> prepare_date_store(DateStore&, Env&);

  Env& env_;
  std::unique_ptr<StoreFileWrite> register_write_;  // null: unchanged
  std::unique_ptr<StoreFileWrite> counted_write_;   // null: unchanged
  std::unique_ptr<StoreFileWrite> day_write_;       // null: unchanged
  bool several_packets_ = false;
};

// Writes the new store files for write_date_store without putting them in
// place yet, so that the end of a run can write all its outputs before it
// replaces any. Throws FatalError when a file cannot be written; the store
// is then unchanged.
std::unique_ptr<PendingStoreWrite> prepare_date_store(DateStore& store, Env& env);
// Writes the per-day counts back and registers each packet whose days were
// counted and that was not registered already, replacing each file whole
// (a file that holds nothing new is left alone). Throws FatalError, whose
// text says what is left, when that fails.
void write_date_store(DateStore& store, Env& env);
// A run that ends on an error: the store files it created, still empty,
// are removed, so that it leaves nothing behind.
void abandon_date_store(DateStore& store, Env& env);

}  // namespace brental
