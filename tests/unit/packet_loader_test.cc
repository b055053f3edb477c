// What the loader tells a watcher of the stream: only when nothing after
// MESSAGES.DAT can change how its headers are read, and then the slots the
// loaded packet will have, and how far the keeping has come.
#include "packet/packet_loader.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/mem_env.h"
#include "support/sandbox.h"
#include "tools/packet_writer.h"
#include "util/fatal_error.h"

namespace brental {
namespace {

// Entries in the order given, each read in pieces; the names after the
// current one told only when names_known.
class ListedEntries : public EntryStream {
 public:
  ListedEntries(std::vector<std::pair<std::string, std::string>> entries, bool names_known)
      : entries_(std::move(entries)), names_known_(names_known) {}

  bool next_entry() override {
    if (next_ >= entries_.size()) return false;
    current_ = next_++;
    at_ = 0;
    return true;
  }
  std::string_view name() const override { return entries_[current_].first; }
  FileType type() const override { return FileType::regular; }
  bool read_piece(std::string_view* piece) override {
    const std::string& bytes = entries_[current_].second;
    if (at_ >= bytes.size()) return false;
    *piece = std::string_view(bytes).substr(at_, 5000);
    at_ += piece->size();
    return true;
  }
  std::optional<std::vector<std::string>> names_after() const override {
    if (!names_known_) return std::nullopt;
    std::vector<std::string> names;
    for (size_t i = next_; i < entries_.size(); ++i) names.push_back(entries_[i].first);
    return names;
  }

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
  bool names_known_;
  size_t next_ = 0, current_ = 0, at_ = 0;
};

std::vector<uint32_t> slots_of(const SlotList& list) {
  return std::vector<uint32_t>(list.begin(), list.end());
}

class Recorder : public StreamWatcher {
 public:
  void stream_starts(const StoredPacket& early, const HeaderStore& store) override {
    started = true;
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(early.headers.size(), 0u);
    has_index_files = early.has_index_files;
    control = early.control;
    for (const auto& [name, slots] : early.slots_by_index_file) early_slots[name] = slots_of(slots);
  }
  void headers_kept(uint32_t kept, const char* blocks, size_t count) override {
    kept_calls.push_back(kept);
    // The blocks just kept are the headers of their slots.
    for (size_t i = 0; i < count; ++i)
      blocks_kept.emplace_back(blocks + i * kHeaderSize, kHeaderSize);
  }

  bool started = false;
  bool has_index_files = false;
  std::vector<std::string> blocks_kept;
  std::string control;
  std::map<std::string, std::vector<uint32_t>> early_slots;
  std::vector<uint32_t> kept_calls;
};

// Two conferences of 600 messages each, with index files, and one more
// index record that names a block past the end of MESSAGES.DAT.
std::map<std::string, std::string> packet_files() {
  tools::PacketPlan plan;
  for (int number = 0; number < 2; ++number) {
    std::vector<tools::MessagePlan> messages;
    for (int i = 0; i < 600; ++i) {
      tools::MessagePlan m = testing::message("12-22-26", "10:00", "Sam", "All", "Hello");
      m.text_blocks = 0;
      messages.push_back(m);
    }
    plan.conferences.push_back(testing::conference_of(number, "Conference", messages));
  }
  std::map<std::string, std::string> files;
  std::string error;
  EXPECT_TRUE(tools::packet_file_contents(plan, &files, &error)) << error;
  files["001.NDX"] += tools::index_record(5000, 1);
  return files;
}

TEST(PacketLoader, AWatcherIsToldOnlyWhenNothingAfterMessagesDatChangesItsSlots) {
  const std::map<std::string, std::string> files = packet_files();
  struct Case {
    const char* what;
    std::vector<std::string> order;  // the entries, by name
    bool names_known;
    bool told;
  } cases[] = {
      {"every packet file before it",
       {"CONTROL.DAT", "000.NDX", "001.NDX", "MESSAGES.DAT"},
       true,
       true},
      {"a file of no interest after it",
       {"CONTROL.DAT", "000.NDX", "001.NDX", "MESSAGES.DAT", "HEADERS.DAT"},
       true,
       true},
      {"the stream cannot tell what follows",
       {"CONTROL.DAT", "000.NDX", "001.NDX", "MESSAGES.DAT"},
       false,
       false},
      {"an index file after it",
       {"CONTROL.DAT", "000.NDX", "MESSAGES.DAT", "001.NDX"},
       true,
       false},
      {"an index file in lower case after it",
       {"CONTROL.DAT", "000.NDX", "001.NDX", "MESSAGES.DAT", "001.ndx"},
       true,
       false},
      {"CONTROL.DAT only after it",
       {"000.NDX", "001.NDX", "MESSAGES.DAT", "CONTROL.DAT"},
       true,
       false},
      {"a second CONTROL.DAT after it",
       {"CONTROL.DAT", "000.NDX", "001.NDX", "MESSAGES.DAT", "CONTROL.DAT"},
       true,
       false},
      {"another MESSAGES.DAT after it",
       {"CONTROL.DAT", "000.NDX", "001.NDX", "MESSAGES.DAT", "messages.dat"},
       true,
       false},
      {"no index files", {"CONTROL.DAT", "MESSAGES.DAT"}, true, true},
      {"no CONTROL.DAT at all", {"000.NDX", "001.NDX", "MESSAGES.DAT"}, true, false},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string& name : c.order) {
      std::string upper = name;
      for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      const auto it = files.find(upper);
      entries.emplace_back(name, it != files.end() ? it->second : std::string("x"));
    }
    ListedEntries stream(entries, c.names_known);
    testing::MemEnv env;
    Recorder recorder;
    LoadOptions options;
    options.watcher = &recorder;
    const StreamAgain again = [&](uint64_t) -> std::unique_ptr<EntryStream> {
      return std::make_unique<ListedEntries>(entries, false);
    };
    std::shared_ptr<const StoredPacket> packet;
    try {
      packet = load_packet(env, stream, again, "P.QWK", options, ScratchCleanup::keep);
    } catch (const FatalError& failure) {
      // Only a packet without CONTROL.DAT cannot be loaded.
      EXPECT_NE(failure.screen_text().find("Could not open CONTROL.DAT"), std::string::npos)
          << c.what;
    }
    EXPECT_EQ(recorder.started, c.told) << c.what;
    if (!c.told) {
      EXPECT_TRUE(recorder.kept_calls.empty()) << c.what;
      continue;
    }
    EXPECT_EQ(recorder.control, files.at("CONTROL.DAT")) << c.what;
    // Told after each full batch; the last 176 headers are kept as the
    // load ends, untold.
    EXPECT_EQ(recorder.kept_calls, (std::vector<uint32_t>{512, 1024})) << c.what;
    const std::string& messages = files.at("MESSAGES.DAT");
    ASSERT_EQ(recorder.blocks_kept.size(), 1024u) << c.what;
    EXPECT_EQ(recorder.blocks_kept[0], messages.substr(kHeaderSize, kHeaderSize)) << c.what;
    EXPECT_EQ(recorder.blocks_kept[1023], messages.substr(1024 * kHeaderSize, kHeaderSize))
        << c.what;
    EXPECT_EQ(recorder.has_index_files, packet->has_index_files) << c.what;
    if (!packet->has_index_files) {
      EXPECT_TRUE(recorder.early_slots.empty()) << c.what;
      continue;
    }
    // The early slots are the loaded packet's, but for the record past the
    // end: its block's place among those wanted, never kept.
    std::map<std::string, std::vector<uint32_t>> loaded;
    for (const auto& [name, slots] : packet->slots_by_index_file) loaded[name] = slots_of(slots);
    ASSERT_EQ(loaded["001.NDX"].back(), StoredPacket::kDamaged) << c.what;
    loaded["001.NDX"].back() = 1200;
    EXPECT_EQ(recorder.early_slots, loaded) << c.what;
  }
}

}  // namespace
}  // namespace brental
