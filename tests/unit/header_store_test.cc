#include "packet/header_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "packet/date_pool.h"
#include "packet/header_keeper.h"
#include "platform/env_posix.h"
#include "support/mem_env.h"

namespace brental {
namespace {

// A header block with every byte set: the kept ones must come back as they
// were, the rest as blanks.
std::string header_block(int i, const std::string& to, const std::string& from,
                         const std::string& subject) {
  std::string block(kHeaderSize, '\x01');
  for (size_t k = 0; k < MessageHeader::kTo; ++k) block[k] = static_cast<char>('A' + (i + k) % 26);
  auto field = [&](size_t at, const std::string& text) {
    std::string padded = text.substr(0, MessageHeader::kNameWidth);
    padded.resize(MessageHeader::kNameWidth, ' ');
    block.replace(at, MessageHeader::kNameWidth, padded);
  };
  field(MessageHeader::kTo, to);
  field(MessageHeader::kFrom, from);
  field(MessageHeader::kSubject, subject);
  // A reference, written as systems write it, or none at all.
  const char* references[] = {"  12345 ", "99999999", "7\0\0\0\0\0\0\0", "12a     "};
  block.replace(MessageHeader::kReference, MessageHeader::kReferenceWidth, references[i % 4], 8);
  return block;
}

// The reference comes back as its number, beside the header, whose field
// is blank.
std::string expected_back(std::string block) {
  for (size_t k = MessageHeader::kSubject + MessageHeader::kNameWidth; k < kHeaderSize; ++k) {
    // The reference and the length in blocks are kept.
    if (k < MessageHeader::kReference || k >= 122) block[k] = ' ';
  }
  return block;
}

TEST(HeaderStore, GivesBackTheBytesItKeeps) {
  HeaderStore store;
  const std::vector<std::string> blocks = {
      header_block(0, "All", "Alice", "Hello"),
      header_block(1, "Alice", "Bob", "Re: Hello"),  // names seen before, in other fields
      header_block(2, "", "Trailing blanks  ", " leading"),
      header_block(3, std::string(25, 'x'), std::string("a\0b", 3), "\xFF\x80~%s"),
      header_block(4, "All", "Alice", "Hello"),
  };
  for (size_t i = 0; i < blocks.size(); ++i) EXPECT_EQ(store.add(blocks[i].data()), i);
  ASSERT_EQ(store.size(), blocks.size());
  for (size_t i = 0; i < blocks.size(); ++i) {
    MessageHeader header;
    std::memset(header.bytes, 0, kHeaderSize);
    store.fill(static_cast<uint32_t>(i), header);
    EXPECT_EQ(std::string(header.bytes, kHeaderSize), expected_back(blocks[i])) << i;
  }
}

TEST(HeaderStore, NamesThatKeepChangingStillComeBack) {
  // Past the point where the look-up table stops growing, new names are
  // kept as they come, and names seen before are still found. The sender
  // begins with a blank, as the field after a name may (the password after
  // the subject mostly is blank): a name kept without its padding keeps its
  // own last byte.
  HeaderStore store;
  const int count = static_cast<int>(NamePool::kNamesBeforeCheck) + 5000;
  const auto block_of = [](int i) {
    return header_block(i, "To " + std::to_string(i), " Sender " + std::to_string(i % 7),
                        "Subject " + std::to_string(i));
  };
  for (int i = 0; i < count; ++i) store.add(block_of(i).data());
  for (int i : {0, 1, 65535, 65536, 70000, count - 1}) {
    MessageHeader header;
    store.fill(static_cast<uint32_t>(i), header);
    EXPECT_EQ(std::string(header.bytes, kHeaderSize), expected_back(block_of(i))) << i;
  }
}

TEST(NamePool, EqualFieldsShareANumberAndOthersNever) {
  NamePool pool, other;
  const std::string alice = header_block(0, "Alice", "", "").substr(MessageHeader::kTo, 25);
  const std::string bob = header_block(0, "Bob", "", "").substr(MessageHeader::kTo, 25);
  const std::string alice_upper = header_block(0, "ALICE", "", "").substr(MessageHeader::kTo, 25);
  const FieldNumber a = pool.number_of(pool.add(alice.data()));
  const FieldNumber b = pool.number_of(pool.add(bob.data()));
  const FieldNumber a_again = pool.number_of(pool.add(alice.data()));
  const FieldNumber upper = pool.number_of(pool.add(alice_upper.data()));
  EXPECT_NE(a.numbering, 0u);
  EXPECT_EQ(a.numbering, b.numbering);
  EXPECT_EQ(a_again.value, a.value);
  EXPECT_NE(b.value, a.value);
  EXPECT_NE(upper.value, a.value);  // the bytes differ, however alike the names
  // Another pool numbers its names afresh, under a numbering of its own.
  const FieldNumber in_other = other.number_of(other.add(bob.data()));
  EXPECT_EQ(in_other.value, a.value);
  EXPECT_NE(in_other.numbering, a.numbering);
}

// Thousands of dates, more than the pool's first table holds, each given
// back as it came and numbered by its bytes alone; another pool numbers
// afresh.
TEST(DatePool, EqualDatesShareANumberAndOthersNever) {
  DatePool pool, other;
  const auto date = [](int i) {
    const auto two = [](int n) {
      return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
    };
    return two(i % 12 + 1) + "-" + two(i / 12 % 28 + 1) + "-" + two(i / 336 % 100);
  };
  const int distinct = 336 * 10;
  std::vector<uint32_t> numbers;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < distinct; ++i) {
      const uint32_t number = pool.add(date(i).data());
      if (round == 0) {
        EXPECT_EQ(number, static_cast<uint32_t>(i)) << date(i);  // in the order first added
        numbers.push_back(number);
      } else {
        EXPECT_EQ(number, numbers[static_cast<size_t>(i)]) << date(i);
      }
      char back[8];
      pool.fill(number, back);
      ASSERT_EQ(std::string(back, 8), date(i));
    }
  }
  EXPECT_NE(pool.number_of(0).numbering, 0u);
  EXPECT_EQ(other.add(date(5).data()), 0u);
  EXPECT_NE(other.number_of(0).numbering, pool.number_of(0).numbering);
}

// The header's date is kept by its number, the same for the same date.
TEST(HeaderStore, EqualDatesComeBackUnderOneNumber) {
  HeaderStore store;
  std::vector<std::string> blocks;
  for (int i = 0; i < 60; ++i) blocks.push_back(header_block(i, "All", "Alice", "Hello"));
  for (const std::string& block : blocks) store.add(block.data());
  for (size_t i = 0; i < blocks.size(); ++i) {
    MessageHeader header;
    const FieldNumber date = store.fill(static_cast<uint32_t>(i), header).date;
    MessageHeader again;
    const FieldNumber same = store.fill(static_cast<uint32_t>(i % 26), again).date;
    EXPECT_NE(date.numbering, 0u);
    // header_block's bytes 0 to 20 repeat every 26 headers.
    EXPECT_EQ(date.value, same.value) << i;
    EXPECT_EQ(std::string(header.bytes + MessageHeader::kDate, 8),
              blocks[i].substr(MessageHeader::kDate, 8));
  }
}

TEST(HeaderStore, NamesKeptAfterTheTableStopsGrowingHaveNoNumber) {
  HeaderStore store;
  const int count = static_cast<int>(NamePool::kNamesBeforeCheck) + 10;
  for (int i = 0; i < count; ++i) {
    store.add(
        header_block(i, "To " + std::to_string(i), "Sender", "S " + std::to_string(i)).data());
  }
  MessageHeader header;
  const NameFieldNumbers first = store.fill(0, header).names,
                         last = store.fill(count - 1, header).names;
  EXPECT_NE(first.to.numbering, 0u);
  EXPECT_EQ(last.to.numbering, 0u);
  EXPECT_EQ(last.subject.numbering, 0u);
  // A name of the table keeps its number.
  EXPECT_EQ(last.from.numbering, first.from.numbering);
  EXPECT_EQ(last.from.value, first.from.value);
}

// Keeps the blocks through a keeper on env and checks that the store ends
// as if each block had been added to it in turn.
void keep_blocks(Env& env, size_t blocks, const std::string& what) {
  HeaderStore kept, direct;
  {
    HeaderKeeper keeper(env, kept);
    for (size_t i = 0; i < blocks; ++i) {
      const std::string block = header_block(static_cast<int>(i), "To " + std::to_string(i % 50),
                                             "From " + std::to_string(i % 13), "Subject");
      keeper.add(block.data());
      direct.add(block.data());
    }
    keeper.finish();
  }
  ASSERT_EQ(kept.size(), blocks) << what;
  for (uint32_t slot = 0; slot < blocks; ++slot) {
    MessageHeader a, b;
    kept.fill(slot, a);
    direct.fill(slot, b);
    ASSERT_EQ(std::string(a.bytes, kHeaderSize), std::string(b.bytes, kHeaderSize)) << slot << what;
  }
}

// Several batches and a part of one, kept on the keeper's thread (or on
// the caller's, where the Env starts none): the store ends as if each block
// had been added to it in turn.
TEST(HeaderKeeper, KeepsEveryBlockInOrder) {
  PosixEnv posix_env;
  testing::MemEnv env_without_threads;
  std::vector<std::pair<Env*, size_t>> cases;
  for (Env* env : {static_cast<Env*>(&posix_env), static_cast<Env*>(&env_without_threads)}) {
    for (size_t blocks : {size_t{0}, size_t{1}, HeaderKeeper::kBatchBlocks,
                          HeaderKeeper::kBatchBlocks * HeaderKeeper::kBatches * 3 + 7}) {
      cases.emplace_back(env, blocks);
    }
  }
  for (const auto& [env, blocks] : cases) {
    keep_blocks(*env, blocks, env == &posix_env ? " on its thread" : " on the caller's");
  }
}

// A second thread is started only where it pays: not with one processor
// to run on, nor with BRENTAL_THREADS=1; the headers are kept alike.
TEST(HeaderKeeper, StartsAThreadOnlyWhereItPays) {
  class ChosenEnv : public PosixEnv {
   public:
    ChosenEnv(std::string threads, int processors)
        : threads_(std::move(threads)), processors_(processors) {}
    std::string environment_variable(const std::string& name) override {
      return name == kThreadsVariable ? threads_ : PosixEnv::environment_variable(name);
    }
    int processors() override { return processors_; }
    Status start_thread(std::function<void()> work, std::unique_ptr<Thread>* thread) override {
      ++started;
      return PosixEnv::start_thread(std::move(work), thread);
    }
    int started = 0;

   private:
    std::string threads_;
    int processors_;
  };
  const struct {
    const char* threads;  // BRENTAL_THREADS
    int processors;
    int started;
  } cases[] = {
      {"", 4, 1},   // a processor to spare
      {"1", 4, 0},  // one thread asked for
      {"", 1, 0},   // one processor: the thread would only wait its turn
      {"2", 2, 1},  // only "1" means one thread
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("BRENTAL_THREADS=") + c.threads + ", " + std::to_string(c.processors) +
                 " processors");
    ChosenEnv env(c.threads, c.processors);
    keep_blocks(env, HeaderKeeper::kBatchBlocks * 3 + 5, "");
    EXPECT_EQ(env.started, c.started);
  }
}

TEST(HeaderKeeper, LeftUnfinishedItStops) {
  // As when the archive turns out damaged halfway: the keeper goes out of
  // scope with batches still handed over, and neither hangs nor crashes.
  HeaderStore store;
  {
    PosixEnv env;
    HeaderKeeper keeper(env, store);
    const std::string block = header_block(0, "All", "Alice", "Hello");
    for (size_t i = 0; i < HeaderKeeper::kBatchBlocks * HeaderKeeper::kBatches * 2; ++i) {
      keeper.add(block.data());
    }
  }
  EXPECT_LE(store.size(), HeaderKeeper::kBatchBlocks * HeaderKeeper::kBatches * 2);
}

}  // namespace
}  // namespace brental
