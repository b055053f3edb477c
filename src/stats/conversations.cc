#include "stats/conversations.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace brental {
namespace {

// A thread as it is gathered: its root post, its messages and days, and
// its distinct writers once every message is in.
struct ThreadGathering {
  uint32_t root = 0;
  int32_t messages = 0;
  int32_t first_day = 0, last_day = 0;
  int32_t writers = 0;
};

}  // namespace

void Conversations::start_packet(std::string_view bbs_id) {
  bbs_id_ = bbs_id;
}

void Conversations::start_conference(int32_t number) {
  const auto [place, added] = groups_.try_emplace(std::make_pair(bbs_id_, number),
                                                  static_cast<uint32_t>(group_conference_.size()));
  if (added) group_conference_.push_back(number);
  group_ = place->second;
  const auto first = static_cast<uint32_t>(posts_.size());
  // A conference that counted nothing leaves its run empty: the next one
  // takes its place.
  if (!runs_.empty() && runs_.back().first == first) runs_.pop_back();
  runs_.push_back(Run{first, group_});
}

void Conversations::Posts::push_wide(const Post& post) {
  if (!wide_used_) {
    wide_used_ = true;
    for (size_t i = 0; i < narrow_.size(); ++i) {
      const Narrow& narrow = narrow_[i];
      Post wide{{}, narrow.writer, narrow.subject, narrow.day};
      std::memcpy(wide.number, narrow.number, kNumberWidth);
      wide_.push_back(wide);
    }
    narrow_.release();
  }
  wide_.push_back(post);
}

void Conversations::grow_writers(size_t writer) {
  writers_.resize(std::max(writer + 1, writers_.size() * 2));
}

std::optional<uint32_t> Conversations::find(
    const std::vector<uint32_t>& group_runs, uint32_t number, const std::vector<uint32_t>& numbers,
    const std::vector<std::vector<uint32_t>>& orders) const {
  const auto count = static_cast<uint32_t>(posts_.size());
  for (const uint32_t r : group_runs) {
    const uint32_t first = runs_[r].first;
    const uint32_t end = r + 1 < runs_.size() ? runs_[r + 1].first : count;
    const std::vector<uint32_t>& order = orders[r];
    if (order.empty()) {
      // In the order of their numbers already: the posts themselves.
      uint32_t low = first, high = end;
      while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        if (numbers[middle] < number) {
          low = middle + 1;
        } else {
          high = middle;
        }
      }
      if (low < end && numbers[low] == number) return low;
    } else {
      const auto place =
          std::lower_bound(order.begin(), order.end(), number,
                           [&numbers](uint32_t post, uint32_t n) { return numbers[post] < n; });
      if (place != order.end() && numbers[*place] == number) return *place;
    }
  }
  return std::nullopt;
}

ConversationFigures Conversations::figures(const NameTable& senders,
                                           const NameTable& subjects) const {
  ConversationFigures figures;
  std::vector<int32_t> received(writers_.size(), 0), replied(writers_.size(), 0);
  std::vector<ThreadGathering> threads;
  // Each reference read once: a field that reads as none makes no reply.
  std::vector<uint32_t> references(replies_.size());
  bool any_reply = false;
  for (size_t k = 0; k < replies_.size(); ++k) {
    references[k] = reference_of_field(replies_[k].reference);
    if (references[k] == 0) continue;
    any_reply = true;
    ++replied[static_cast<size_t>(writer_of(replies_[k].post))];
  }
  if (any_reply) {
    const auto count = static_cast<uint32_t>(posts_.size());
    std::vector<uint32_t> numbers(count);
    for (uint32_t i = 0; i < count; ++i) numbers[i] = posts_.number(i);
    // A conference lists its messages in the order of their numbers as a
    // rule: only a run that does not gets an order of its own, by number,
    // the order counted kept among equal numbers (the first is the parent).
    std::vector<std::vector<uint32_t>> orders(runs_.size()),
        runs_of_group(group_conference_.size());
    for (size_t r = 0; r < runs_.size(); ++r) {
      runs_of_group[runs_[r].group].push_back(static_cast<uint32_t>(r));
      const uint32_t first = runs_[r].first;
      const uint32_t end = r + 1 < runs_.size() ? runs_[r + 1].first : count;
      bool sorted = true;
      for (uint32_t i = first; i + 1 < end && sorted; ++i) sorted = numbers[i] <= numbers[i + 1];
      if (sorted) continue;
      std::vector<uint32_t>& order = orders[r];
      order.resize(end - first);
      for (uint32_t i = first; i < end; ++i) order[i - first] = i;
      std::stable_sort(order.begin(), order.end(),
                       [&numbers](uint32_t a, uint32_t b) { return numbers[a] < numbers[b]; });
    }
    // Each post's parent, or itself.
    std::vector<uint32_t> link(count);
    for (uint32_t i = 0; i < count; ++i) link[i] = i;
    for (size_t k = 0; k < replies_.size(); ++k) {
      const Reply& reply = replies_[k];
      const uint32_t reference = references[k];
      if (reference == 0 || reference >= numbers[reply.post]) continue;
      const auto run = std::upper_bound(runs_.begin(), runs_.end(), reply.post,
                                        [](uint32_t p, const Run& r) { return p < r.first; });
      const std::optional<uint32_t> parent =
          find(runs_of_group[std::prev(run)->group], reference, numbers, orders);
      if (!parent) continue;
      link[reply.post] = *parent;
      ++received[static_cast<size_t>(writer_of(*parent))];
      ++figures.answered_in_run;
    }
    // The roots, each path shortened as it is walked; a parent's number is
    // below its reply's, so every path ends.
    const auto root_of = [&link](uint32_t post) {
      uint32_t root = post;
      while (link[root] != root) root = link[root];
      while (link[post] != root) post = std::exchange(link[post], root);
      return root;
    };
    // Each message of a thread as its thread's place (the high half) and
    // its writer: one list, sorted, counts the distinct writers of every
    // thread, where a list for each thread cost a block of its own.
    constexpr uint32_t kNoThread = UINT32_MAX;
    std::vector<uint32_t> thread_of_root(count, kNoThread);
    std::vector<uint64_t> thread_writers;
    const auto add_writer = [&thread_writers](uint32_t thread, int32_t writer) {
      thread_writers.push_back(uint64_t{thread} << 32 | static_cast<uint32_t>(writer));
    };
    for (size_t k = 0; k < replies_.size(); ++k) {
      const Reply& reply = replies_[k];
      if (link[reply.post] == reply.post) continue;
      const uint32_t root = root_of(reply.post);
      uint32_t& place = thread_of_root[root];
      if (place == kNoThread) {
        place = static_cast<uint32_t>(threads.size());
        const int32_t day = day_of(root);
        threads.push_back(ThreadGathering{root, 1, day, day, 0});
        add_writer(place, writer_of(root));
      }
      ThreadGathering& thread = threads[place];
      const int32_t day = day_of(reply.post);
      ++thread.messages;
      thread.first_day = std::min(thread.first_day, day);
      thread.last_day = std::max(thread.last_day, day);
      add_writer(place, writer_of(reply.post));
    }
    std::sort(thread_writers.begin(), thread_writers.end());
    for (size_t i = 0; i < thread_writers.size(); ++i) {
      if (i == 0 || thread_writers[i] != thread_writers[i - 1])
        ++threads[thread_writers[i] >> 32].writers;
    }
  }

  // The conference of a root: the run it lies in.
  const auto conference_of_post = [this](uint32_t post) {
    const auto run = std::upper_bound(runs_.begin(), runs_.end(), post,
                                      [](uint32_t p, const Run& r) { return p < r.first; });
    return group_conference_[std::prev(run)->group];
  };
  std::sort(threads.begin(), threads.end(), [](const ThreadGathering& a, const ThreadGathering& b) {
    if (a.messages != b.messages) return a.messages > b.messages;
    if (a.first_day != b.first_day) return a.first_day < b.first_day;
    return a.root < b.root;
  });
  figures.threads.reserve(threads.size());
  for (const ThreadGathering& thread : threads) {
    figures.threads.push_back(ThreadFigures{
        conference_of_post(thread.root), subjects.entries()[posts_[thread.root].subject].name,
        thread.messages, thread.writers, thread.first_day, thread.last_day});
  }

  for (size_t w = 0; w < writers_.size(); ++w) {
    const WriterTotals& totals = writers_[w];
    if (totals.messages == 0) continue;
    const int32_t originals = totals.messages - replied[w];
    figures.originals += originals;
    figures.replies += replied[w];
    figures.writers.push_back(WriterConversations{senders.entries()[w].name, totals.messages,
                                                  originals, replied[w], received[w],
                                                  totals.bytes});
  }
  std::sort(figures.writers.begin(), figures.writers.end(),
            [](const WriterConversations& a, const WriterConversations& b) {
              if (a.messages != b.messages) return a.messages > b.messages;
              return a.name < b.name;
            });
  return figures;
}

}  // namespace brental
