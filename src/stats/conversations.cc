#include "stats/conversations.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

namespace brental {
namespace {

constexpr int64_t kBlockBytes = 128;

// A thread as it is gathered: its root post and the writers of its posts.
struct ThreadGathering {
  uint32_t root = 0;
  int32_t messages = 0;
  int32_t first_day = 0, last_day = 0;
  std::vector<int32_t> writers;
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

void Conversations::count(const ConversationMessage& message) {
  posts_.push_back(
      Post{message.number, message.reference, message.writer, message.subject, message.day_number});
  const auto writer = static_cast<size_t>(message.writer);
  if (writer >= writers_.size()) writers_.resize(std::max(writer + 1, writers_.size() * 2));
  WriterTotals& totals = writers_[writer];
  ++totals.messages;
  ++(message.reference != 0 ? totals.replies : totals.originals);
  if (message.blocks > 1) totals.bytes += kBlockBytes * static_cast<int64_t>(message.blocks - 1);
}

ConversationFigures Conversations::figures(const NameTable& senders,
                                           const NameTable& subjects) const {
  const auto count = static_cast<uint32_t>(posts_.size());
  // The posts of each group, in the order counted; then by number, the
  // order counted kept among equal numbers, so the first of them is the
  // first counted. A packet lists most conferences in that order already.
  std::vector<std::vector<uint32_t>> by_group(group_conference_.size());
  {
    std::vector<uint32_t> sizes(by_group.size(), 0);
    for (size_t r = 0; r < runs_.size(); ++r) {
      const uint32_t end = r + 1 < runs_.size() ? runs_[r + 1].first : count;
      sizes[runs_[r].group] += end - runs_[r].first;
    }
    for (size_t g = 0; g < by_group.size(); ++g) by_group[g].reserve(sizes[g]);
    for (size_t r = 0; r < runs_.size(); ++r) {
      const uint32_t end = r + 1 < runs_.size() ? runs_[r + 1].first : count;
      for (uint32_t i = runs_[r].first; i < end; ++i) by_group[runs_[r].group].push_back(i);
    }
  }
  const auto by_number = [this](uint32_t a, uint32_t b) {
    return posts_[a].number < posts_[b].number;
  };

  ConversationFigures figures;
  std::vector<int32_t> received(writers_.size(), 0);
  // Each post's root; a parent's number is below its reply's, so in the
  // order by number the parent's root is known before its reply's.
  std::vector<uint32_t> root(count);
  for (std::vector<uint32_t>& order : by_group) {
    if (!std::is_sorted(order.begin(), order.end(), by_number)) {
      std::stable_sort(order.begin(), order.end(), by_number);
    }
    for (const uint32_t i : order) {
      const Post& post = posts_[i];
      root[i] = i;
      if (post.reference == 0 || post.reference >= post.number) continue;
      const auto parent = std::lower_bound(order.begin(), order.end(), post.reference,
                                           [this](uint32_t candidate, uint32_t number) {
                                             return posts_[candidate].number < number;
                                           });
      if (parent == order.end() || posts_[*parent].number != post.reference) continue;
      root[i] = root[*parent];
      ++received[static_cast<size_t>(posts_[*parent].writer)];
      ++figures.answered_in_run;
    }
    // Done with: its memory goes before the next group's is touched.
    std::vector<uint32_t>().swap(order);
  }

  // The threads of two or more posts: those whose root some post names.
  std::vector<ThreadGathering> threads;
  std::unordered_map<uint32_t, size_t> thread_of_root;
  for (uint32_t i = 0; i < count; ++i) {
    if (root[i] == i) continue;
    const auto [place, added] = thread_of_root.try_emplace(root[i], threads.size());
    if (added) {
      const Post& first = posts_[root[i]];
      threads.push_back(ThreadGathering{root[i], 1, first.day_number, first.day_number,
                                        std::vector<int32_t>{first.writer}});
    }
    ThreadGathering& thread = threads[place->second];
    const Post& post = posts_[i];
    ++thread.messages;
    thread.first_day = std::min(thread.first_day, post.day_number);
    thread.last_day = std::max(thread.last_day, post.day_number);
    thread.writers.push_back(post.writer);
  }
  // The group of a root: the run it lies in.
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
  for (ThreadGathering& thread : threads) {
    std::sort(thread.writers.begin(), thread.writers.end());
    const auto writers = static_cast<int32_t>(
        std::unique(thread.writers.begin(), thread.writers.end()) - thread.writers.begin());
    const Post& first = posts_[thread.root];
    figures.threads.push_back(
        ThreadFigures{conference_of_post(thread.root),
                      subjects.entries()[static_cast<size_t>(first.subject)].name, thread.messages,
                      writers, thread.first_day, thread.last_day});
  }

  for (size_t w = 0; w < writers_.size(); ++w) {
    const WriterTotals& totals = writers_[w];
    if (totals.messages == 0) continue;
    figures.originals += totals.originals;
    figures.replies += totals.replies;
    figures.writers.push_back(WriterConversations{senders.entries()[w].name, totals.messages,
                                                  totals.originals, totals.replies, received[w],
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
