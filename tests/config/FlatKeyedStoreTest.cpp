#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "config/ConfigValueAggregate.h"
#include "config/FlatKeyedStore.h"
#include "config/QVConfig.h"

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

// A keyed setting writes its rows in key order whatever order they came in, so the saved
// text of a tree does not depend on how the server sent it.
TEST(FlatKeyedStore, KeyedSettingRowsComeOutInKeyOrderWhateverTheArrival) {
  QVConfig config{"store", false};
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
