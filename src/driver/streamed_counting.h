// Counting a packet's conferences while its archive still streams: each
// conference whose headers have all been kept is counted on the thread that
// keeps them, in the order the walk reads them, into the run's statistics.
// What its counting would show is held back until the packet has been read
// to its end, so that nothing is shown of a packet whose reading fails
// (which ends the run): then the packet loop shows each such conference's
// progress as its counting would have, and counts the rest as usual.
//
// Only a run that counts into the statistics alone takes this way: no list
// file, no date store and no full names, which read more of each message
// or write as they count.
#pragma once

#include <cstddef>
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
  // Requires: rules, statistics and memo outlive the counting.
  StreamedCounting(const CountingRules& rules, Statistics& statistics, CountingMemo& memo)
      : rules_(rules), statistics_(statistics), memo_(memo) {}

  void stream_starts(const StoredPacket& early, const HeaderStore& store) override;
  void headers_kept(uint32_t kept) override;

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

  // The walk's next conference, when its headers are all kept.
  bool next_ready(uint32_t kept);

  const CountingRules& rules_;
  Statistics& statistics_;
  CountingMemo& memo_;
  MessageSinks no_sinks_;
  // The walk over the early packet, as the packet loop will walk it.
  const StoredPacket* early_ = nullptr;
  std::unique_ptr<SequentialFile> control_file_;
  std::unique_ptr<LineReader> control_;
  std::unique_ptr<PacketHeaders> headers_;
  std::unique_ptr<ConferenceWalk> walk_;
  bool waiting_ = false;    // for the headers of the walk's conference
  uint32_t needed_ = 0;     // slots that must be kept before it is read
  bool ended_ = false;      // the walk, or the counting, has ended
  std::vector<Counted> counted_;
};

}  // namespace brental
