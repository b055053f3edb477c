// Counting a packet's conferences while its archive still streams: each
// conference whose headers have all been kept is counted on the thread that
// keeps them, in the order the walk reads them, into the run's statistics.
// What its counting would show is held back until the packet has been read
// to its end, so that nothing is shown of a packet whose reading fails
// (which ends the run): then the packet loop shows each such conference's
// progress as its counting would have, and counts the rest as usual.
//
// Through index files, a conference is complete once the largest slot its
// index file names is kept. A packet without them has its conferences
// found by the walk of MESSAGES.DAT, and whether one is complete is known
// only at the end; a mail door writes them one after the other, in the
// order of CONTROL.DAT's list, so a conference is taken as complete once a
// header of a later one in the list has come. That guess is checked once
// the packet is loaded (stands()); when it fails, what was counted must be
// thrown away, which only a caller whose statistics held nothing before
// can do (the first packet of a run).
//
// Only a run that counts into the statistics alone takes this way: no list
// file, no date store and no full names, which read more of each message
// or write as they count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "packet/conference_walk.h"
#include "packet/stream_watcher.h"
#include "stats/accounting.h"
#include "stats/message_sink.h"
#include "stats/progress_line.h"
#include "stats/statistics.h"
#include "util/line_reader.h"

namespace brental {

class StreamedCounting : public StreamWatcher {
 public:
  // guess_walk: a packet without index files is counted as it streams too
  // (see above). Requires: rules, statistics and memo outlive the counting.
  StreamedCounting(const CountingRules& rules, Statistics& statistics, CountingMemo& memo,
                   bool guess_walk)
      : rules_(rules), statistics_(statistics), memo_(memo), guess_walk_(guess_walk) {}

  void stream_starts(const StoredPacket& early, const HeaderStore& store) override;
  void headers_kept(uint32_t kept, const char* blocks, size_t count) override;

  // Whether what was counted stands, loaded being the packet as loaded:
  // through index files always; walked, when every conference the guess
  // passed has the headers the loaded packet gives it. When not, the
  // statistics hold counts of this packet to be thrown away, and nothing
  // of it is to be shown.
  bool stands(const StoredPacket& loaded) const;
  // The conferences counted while the packet streamed, the first ones of
  // its walk. Requires: the load has ended.
  size_t conferences_counted() const { return counted_.size(); }
  // Shows conference k (counted from 0) as its counting would have shown
  // it, then throws what ended the counting there (a name table's limit,
  // memory, Ctrl-C), if anything did: that was the last one counted.
  void show_counted(size_t k, ProgressLine& progress) const;

 private:
  // The progress of one conference's counting, held back.
  class HeldProgress : public ProgressLine {
   public:
    void start(const Conference& conference) override { conference_ = conference; }
    void count(int32_t headers_read) override;
    void show() override { shown_ = true; }
    void finish(int damaged) override;
    // Shows it on progress: the first count and the last, as a counting
    // that takes less than the counter's drawing interval shows them.
    void replay(ProgressLine& progress) const;

   private:
    Conference conference_;
    int32_t first_ = -1, last_ = -1;
    bool shown_ = false;
    bool finished_ = false;
    int damaged_ = 0;
  };
  struct Counted {
    HeldProgress progress;
    std::exception_ptr failure;
  };

  // Counts the conference; false once the counting has ended (a failure).
  bool count(const Conference& conference, HeaderSource& headers);
  // Through index files: the walk's next conference, when its headers are
  // all kept.
  bool next_ready(uint32_t kept);
  void start_walk_guess(const HeaderStore& store, int entry_count);
  void follow_walk_guess(uint32_t kept, const char* blocks, size_t count);

  const CountingRules& rules_;
  Statistics& statistics_;
  CountingMemo& memo_;
  const bool guess_walk_;
  MessageSinks no_sinks_;
  bool ended_ = true;  // nothing more is counted (or nothing ever was)
  std::vector<Counted> counted_;

  // Through index files: the walk over the early packet, as the packet
  // loop will walk it.
  const StoredPacket* early_ = nullptr;
  std::unique_ptr<SequentialFile> control_file_;
  std::unique_ptr<LineReader> control_;
  std::unique_ptr<PacketHeaders> headers_;
  std::unique_ptr<ConferenceWalk> walk_;
  bool waiting_ = false;  // for the headers of the walk's conference
  uint32_t needed_ = 0;   // slots that must be kept before it is read

  // Walked: the conferences of the list in walk order, each one's place
  // in it by the low 16 bits of its number (which the walk keys its slots
  // by), the slots found so far, and how many slots each conference the
  // guess passed had then (so that stands() can check them).
  std::vector<Conference> list_;
  std::vector<int32_t> place_by_key_;
  StoredPacket found_;  // its slots by conference alone
  std::unique_ptr<PacketHeaders> found_headers_;
  uint16_t last_key_ = 0;
  SlotList* last_slots_ = nullptr;  // of last_key_ in found_
  size_t next_place_ = 0;           // the conferences before it are passed
  std::vector<size_t> passed_sizes_;
  bool guess_failed_ = false;
};

}  // namespace brental
