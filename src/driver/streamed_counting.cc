#include "driver/streamed_counting.h"

#include <algorithm>

#include "dates/counted_messages.h"
#include "packet/control_file.h"
#include "util/fatal_error.h"

namespace brental {

void StreamedCounting::HeldProgress::count(int32_t headers_read) {
  if (first_ < 0) first_ = headers_read;
  last_ = headers_read;
}

void StreamedCounting::HeldProgress::finish(int damaged) {
  finished_ = true;
  damaged_ = damaged;
}

void StreamedCounting::HeldProgress::replay(ProgressLine& progress) const {
  progress.start(conference_);
  if (first_ >= 0) progress.count(first_);
  if (last_ != first_) progress.count(last_);
  if (shown_) progress.show();
  if (finished_) progress.finish(damaged_);
}

void StreamedCounting::stream_starts(const StoredPacket& early, const HeaderStore& store) {
  early_ = &early;
  control_file_ = early.open_control();
  control_ = std::make_unique<LineReader>(*control_file_, "CONTROL.DAT");
  const PacketHeaderBlock block = read_header_block(*control_);
  headers_ = early.open_headers(store);
  walk_ = std::make_unique<ConferenceWalk>(*control_, block.entry_count, *headers_);
  // Replies find their parents among the messages of the same BBS only, as
  // the packet loop tells the conversations again after the load.
  statistics_.conversations.start_packet(bbs_id_of(block.registration));
}

bool StreamedCounting::next_ready(uint32_t kept) {
  if (!waiting_) {
    if (!walk_->next()) {
      ended_ = true;
      return false;
    }
    waiting_ = true;
    needed_ = 0;
    // Every slot of the conference's index file is kept when the slot
    // after its largest is; a damaged record names none.
    SlotList::Cursor cursor(*early_->slots_of(walk_->conference().number));
    for (uint32_t slot; cursor.next(slot);) {
      if (slot != StoredPacket::kDamaged) needed_ = std::max(needed_, slot + 1);
    }
  }
  return needed_ <= kept;
}

void StreamedCounting::headers_kept(uint32_t kept) {
  while (!ended_ && next_ready(kept)) {
    waiting_ = false;
    Counted& counted = counted_.emplace_back();
    try {
      count_conference(walk_->conference(), walk_->headers(), rules_, statistics_, no_sinks_,
                       counted.progress, nullptr, &memo_);
    } catch (const FatalError&) {
      // Shown, as the rest of the counting, once the packet is read whole.
      counted.failure = std::current_exception();
      ended_ = true;
    }
  }
}

void StreamedCounting::show_counted(size_t k, ProgressLine& progress) const {
  const Counted& counted = counted_[k];
  counted.progress.replay(progress);
  if (counted.failure) std::rethrow_exception(counted.failure);
}

}  // namespace brental
