#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <latch>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "config/ConfigValueAggregate.h"
#include "config/FlatKeyedStore.h"
#include "config/QVConfig.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::ConfigEntryStore;
using nbconfig::ConfigValueMapStringTo;
using nbconfig::ConfigValueString;
using nbconfig::FlatKeyedStore;
using nbconfig::KeyedByValueEntry;
using nbconfig::QVConfig;
using nbconfig::TextKeyCompare;
using nbconfig::kCatUser;
namespace keyedstore = nbconfig::keyedstore;

namespace {

// What an entry holds, for both kinds of store: a plain value, or a setting keyed by itself.
int ValueOf(int v) { return v; }
int ValueOf(const ConfigValueString& v) { return std::stoi(v.value); }

template <class Store>
auto EmplaceEntry(Store& store, const std::string& key, int v) {
  if constexpr (std::is_same_v<typename Store::mapped_type, int>)
    return store.try_emplace(key, v);
  else
    return store.try_emplace(key, nullptr, kCatUser, key, std::to_string(v), true, true, true);
}

// Random adds (in and out of order), removals by key and by iterator and walks between them,
// each step checked against an ordered map: contents, order, lookups and the walk's next entry.
template <class Store>
void ExpectOrderedMapUnderMixedChanges() {
  std::mt19937 rng(7);
  Store store;
  std::map<std::string, int> model;
  const auto expectSame = [&] {
    ASSERT_EQ(store.size(), model.size());
    auto it = store.begin();
    for (const auto& [k, v] : model) {
      ASSERT_NE(it, store.end());
      EXPECT_EQ(it->first, k);
      EXPECT_EQ(ValueOf(it->second), v);
      ++it;
    }
    EXPECT_EQ(it, store.end());
    // Backwards as well.
    auto rit = store.rbegin();
    for (auto m = model.rbegin(); m != model.rend(); ++m, ++rit) {
      ASSERT_NE(rit, store.rend());
      EXPECT_EQ(rit->first, m->first);
    }
    EXPECT_EQ(rit, store.rend());
  };
  for (int step = 0; step < 4000; ++step) {
    const std::string key = "K" + std::to_string(rng() % 600);
    switch (rng() % 6) {
      case 0:
      case 1:
      case 2: {
        const int v = static_cast<int>(rng() % 1000);
        auto [it, added] = EmplaceEntry(store, key, v);
        auto [mit, madded] = model.try_emplace(key, v);
        EXPECT_EQ(added, madded);
        EXPECT_EQ(ValueOf(it->second), mit->second);
        break;
      }
      case 3:
        EXPECT_EQ(store.erase(key), model.erase(key));
        break;
      case 4: {
        auto it = store.find(key);
        auto mit = model.find(key);
        ASSERT_EQ(it == store.end(), mit == model.end());
        if (mit == model.end()) break;
        auto next = store.erase(it);
        auto mnext = model.erase(mit);
        ASSERT_EQ(next == store.end(), mnext == model.end());
        if (mnext != model.end()) EXPECT_EQ(next->first, mnext->first);
        break;
      }
      default: {
        auto it = store.find(key);
        auto mit = model.find(key);
        ASSERT_EQ(it == store.end(), mit == model.end());
        EXPECT_EQ(store.count(key), model.count(key));
        if (mit == model.end()) break;
        ++it;
        ++mit;
        ASSERT_EQ(it == store.end(), mit == model.end());
        if (mit != model.end()) EXPECT_EQ(it->first, mit->first);
        break;
      }
    }
    if (step % 97 == 0) expectSame();
  }
  expectSame();
  store.clear();
  EXPECT_TRUE(store.empty());
  EXPECT_EQ(store.begin(), store.end());
}

}  // namespace

TEST(FlatKeyedStore, BehavesAsAnOrderedMapUnderMixedChanges) {
  ExpectOrderedMapUnderMixedChanges<FlatKeyedStore<std::string, int>>();
}

// A setting's key is the entry's key, held once: the store finds, orders and walks by it.
TEST(FlatKeyedStore, ASettingKeyedByItselfBehavesAsAnOrderedMap) {
  using Store = ConfigEntryStore<std::string, ConfigValueString>;
  static_assert(std::is_same_v<typename Store::value_type, KeyedByValueEntry<ConfigValueString>>);
  ExpectOrderedMapUnderMixedChanges<Store>();
  Store store;
  for (const char* k : {"b", "a", "c"}) EmplaceEntry(store, k, 1);
  std::string walked;
  for (auto& [k, v] : store) {
    EXPECT_EQ(&k, &v.Key());
    walked += k;
  }
  EXPECT_EQ(walked, "abc");
}

// A load adds its entries in key order; lookups, removals and entries out of order come
// between such runs. Each kind of step is checked against an ordered map, for lookups of keys
// before, at and past the last one added.
TEST(FlatKeyedStore, EntriesAddedInKeyOrderAreFoundAndChangedAsInAnOrderedMap) {
  struct Mix {
    const char* name;
    int runLength;  // entries added in key order between the other steps
    int steps;      // other steps
  };
  const Mix mixes[] = {{"long runs", 300, 40}, {"short runs", 3, 600}, {"single adds", 1, 900}};
  for (const Mix& mix : mixes) {
    SCOPED_TRACE(mix.name);
    std::mt19937 rng(11);
    FlatKeyedStore<std::string, int> store;
    std::map<std::string, int> model;
    int next = 100000;  // keys of one width: their text order is their number order
    const auto key = [](int n) { return "S" + std::to_string(n); };
    for (int step = 0; step < mix.steps; ++step) {
      for (int i = 0; i < mix.runLength; ++i, next += 2) {
        ASSERT_TRUE(store.try_emplace(key(next), next).second);
        model.emplace(key(next), next);
      }
      const int pick = 100000 + static_cast<int>(rng() % static_cast<unsigned>(next - 100000 + 4));
      switch (rng() % 5) {
        case 0:  // a key before, at or past the last one (odd numbers were never added)
          for (int k : {pick, next - 2, next, pick | 1}) {
            auto it = store.find(key(k));
            ASSERT_EQ(it == store.end(), !model.count(key(k))) << key(k);
            if (it != store.end()) EXPECT_EQ(it->second, model.at(key(k)));
          }
          break;
        case 1:
          EXPECT_EQ(store.erase(key(pick)), model.erase(key(pick))) << key(pick);
          break;
        case 2: {  // out of order, then in order again
          auto [it, added] = store.try_emplace(key(pick | 1), -pick);
          auto [mit, madded] = model.try_emplace(key(pick | 1), -pick);
          EXPECT_EQ(added, madded);
          EXPECT_EQ(it->second, mit->second);
          break;
        }
        case 3:  // an entry already there, found by the add
          if (!model.empty()) {
            const std::string& last = std::prev(model.end())->first;
            EXPECT_FALSE(store.try_emplace(last, 0).second);
            EXPECT_NE(store.find(last)->second, 0);
          }
          break;
        default:
          ASSERT_EQ(store.size(), model.size());
          EXPECT_TRUE(std::equal(store.begin(), store.end(), model.begin(), model.end(),
                                 [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; }));
          break;
      }
    }
    for (const auto& [k, v] : model) ASSERT_EQ(store.at(k), v) << k;
    EXPECT_EQ(store.size(), model.size());
    store.clear();
    EXPECT_FALSE(store.contains(key(100000)));
    EXPECT_TRUE(store.try_emplace(key(100000), 1).second);
    EXPECT_EQ(store.find(key(100000))->second, 1);
  }
}

// The first lookups after a load in key order index its entries; lookups from several
// threads at once (the store no longer changing) all find what the load put in.
TEST(FlatKeyedStore, LookupsFromSeveralThreadsAfterALoadFindEveryEntry) {
  for (int round = 0; round < 20; ++round) {
    FlatKeyedStore<int32_t, int32_t> store;
    constexpr int32_t kCount = 20000;
    for (int32_t k = 0; k < kCount; ++k) store.try_emplace(k, -k);
    const auto& view = store;
    std::latch start(3);
    std::atomic<int32_t> missing{0};
    const auto reader = [&](int32_t from) {
      start.arrive_and_wait();
      for (int32_t i = 0; i < kCount; ++i) {
        const int32_t k = (from + i) % kCount;
        auto it = view.find(k);
        if (it == view.end() || it->second != -k) missing.fetch_add(1);
      }
    };
    std::thread a(reader, 0), b(reader, kCount / 3), c(reader, kCount / 2);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(missing.load(), 0) << "round " << round;
  }
}

// Text keys are ordered by their bytes as std::string orders them.
TEST(FlatKeyedStore, TextKeysCompareAsTheirBytes) {
  const std::string high = "ab\xC3\xA9";
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},           {"", "a"},
      {"a", "b"},         {"SYM100000", "SYM100001"},
      {"SYM10000", "SYM100000"},  {"abcdefgh", "abcdefgh"},
      {"abcdefgh", "abcdefgi"},   {"abcdefghij", "abcdefgh"},
      {"abcdefgh12345678x", "abcdefgh12345678"}, {high, "abz"},
      {"ab\x7F", high},  {std::string("a\0b", 3), std::string("a\0c", 3)},
      {"zzzzzzzz", "zzzzzzza"},   {"Z", "a"},
  };
  const auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (const auto& [a, b] : cases) {
    EXPECT_EQ(TextKeyCompare(a, b), sign(a.compare(b))) << a << " / " << b;
    EXPECT_EQ(TextKeyCompare(b, a), sign(b.compare(a))) << b << " / " << a;
  }
}

// Entries never move: what a caller holds stays valid while the store grows, is rehashed and
// has other entries removed; an iterator held across adds walks on in key order.
TEST(FlatKeyedStore, EntriesStayPutAndIteratorsSurviveAdds) {
  FlatKeyedStore<int32_t, std::string> store;
  store.try_emplace(500, "mid");
  const std::string* mid = &store.find(500)->second;
  auto held = store.find(500);
  for (int32_t k = 1000; k > 0; --k)
    if (k != 500) store.try_emplace(k, std::to_string(k));
  for (int32_t k = 1; k < 1000; k += 2) store.erase(k);
  EXPECT_EQ(&store.find(500)->second, mid);
  EXPECT_EQ(held->second, "mid");
  ++held;
  ASSERT_NE(held, store.end());
  EXPECT_EQ(held->first, 502);
  EXPECT_EQ(std::prev(store.end())->first, 1000);
  EXPECT_EQ(store.begin()->first, 2);
  EXPECT_EQ(store.size(), 500u);
  EXPECT_THROW(store.at(1), std::out_of_range);
  // The const reading finds the same entry and refuses the same key.
  const auto& view = store;
  EXPECT_EQ(&view.at(500), mid);
  EXPECT_THROW(view.at(1), std::out_of_range);
}

// A store large enough that its last blocks and its hash index are mapped on their own keeps
// its entries in place and in order through growth, removals, a clear and a refill; the long
// texts live on the heap, reached only through the mapped blocks.
TEST(FlatKeyedStore, ALargeStoreKeepsItsEntriesThroughGrowthClearAndRefill) {
  FlatKeyedStore<int32_t, std::string> store;
  const auto text = [](int32_t k) { return "entry text long enough for the heap " + std::to_string(k); };
  constexpr int32_t kCount = 60000;
  for (int round = 0; round < 2; ++round) {
    // Descending in the first round (the order index sorted at the walk), ascending after.
    for (int32_t i = 0; i < kCount; ++i) {
      const int32_t k = round == 0 ? kCount - i : i + 1;
      ASSERT_TRUE(store.try_emplace(k, text(k)).second);
    }
    const std::string* first = &store.find(1)->second;
    for (int32_t k = 2; k <= kCount; k += 2) ASSERT_EQ(store.erase(k), 1u);
    EXPECT_EQ(store.size(), static_cast<size_t>(kCount / 2));
    EXPECT_EQ(&store.find(1)->second, first);
    int32_t expected = 1;
    for (const auto& [k, v] : store) {
      ASSERT_EQ(k, expected);
      ASSERT_EQ(v, text(k));
      expected += 2;
    }
    EXPECT_EQ(expected, kCount + 1);
    EXPECT_FALSE(store.contains(kCount));
    EXPECT_EQ(store.at(kCount - 1), text(kCount - 1));
    store.clear();
    EXPECT_TRUE(store.empty());
    EXPECT_EQ(store.find(1), store.end());
  }
}

// Large blocks given back are taken again by the next store of their size: one asked for
// zeroed reads zero wherever the last user wrote, and blocks of other sizes stay apart.
TEST(FlatKeyedStore, ALargeBlockTakenAgainIsZeroedWhenAskedAndKeepsItsSize) {
  struct Case {
    size_t first, second;
  };
  const Case cases[] = {
      {3u << 20, 3u << 20},                // the same size: the kept block
      {keyedstore::kMappedBlock, 1u << 20},  // the smallest mapped size
      {5u << 20, 3u << 20},                // a smaller block after a larger one
      {3u << 20, 5u << 20},                // a larger block after a smaller one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
    auto* used = static_cast<unsigned char*>(keyedstore::TakeBlock(c.first, false));
    std::memset(used, 0xAB, c.first);
    keyedstore::GiveBlock(used, c.first);
    auto* again = static_cast<unsigned char*>(keyedstore::TakeBlock(c.second, true));
    // Every byte written at once: the whole block is there.
    EXPECT_EQ(std::count(again, again + c.second, 0), static_cast<std::ptrdiff_t>(c.second));
    std::memset(again, 0xCD, c.second);
    auto* plain = static_cast<unsigned char*>(keyedstore::TakeBlock(c.second, false));
    EXPECT_NE(plain, again);
    keyedstore::GiveBlock(plain, c.second);
    keyedstore::GiveBlock(again, c.second);
  }
}

// A keyed setting writes its rows in key order whatever order they came in, so the saved
// text of a tree does not depend on how the server sent it.
TEST(FlatKeyedStore, KeyedSettingRowsComeOutInKeyOrderWhateverTheArrival) {
  QVConfig config{"store", false, nbtest::QuietSectionHosts()};
  ConfigValueMapStringTo<ConfigValueString> inOrder(&config, "Ordered");
  ConfigValueMapStringTo<ConfigValueString> shuffled(&config, "Ordered");
  std::vector<std::string> keys;
  for (int i = 0; i < 300; ++i) keys.push_back("S" + std::to_string(i * 7919 % 1000));
  std::vector<std::string> sorted = keys;
  std::sort(sorted.begin(), sorted.end());
  for (const std::string& k : sorted) inOrder.ParseRow(std::vector<std::string>{k, "v" + k});
  for (const std::string& k : keys) shuffled.ParseRow(std::vector<std::string>{k, "v" + k});
  shuffled.Remove("S0");
  shuffled.ParseRow(std::vector<std::string>{"S0", "vS0"});
  std::ostringstream a, b;
  inOrder.WriteRows(a);
  shuffled.WriteRows(b);
  EXPECT_EQ(a.str(), b.str());
  EXPECT_EQ(a.str().rfind("Ordered|S0|vS0\n", 0), 0u);
  std::vector<std::string> walked;
  for (const auto& [k, v] : shuffled.entries) walked.push_back(k);
  EXPECT_EQ(walked, sorted);
}
