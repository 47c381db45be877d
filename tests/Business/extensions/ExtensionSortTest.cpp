// An extension's sort objects through the real loader: its own elements and market summaries
// in the order of its operator, the row window's entered and left elements with the passing
// count, repositioning in front of equal elements, iterators, and market summaries removed
// and added again keeping their element.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "Business/extensions/ApiApplication.h"
#include "Business/extensions/ApiSort.h"
#include "Business/secmaster/Summary.h"
#include "Business/sorter/MarketSorter.h"
#include "ExtensionTestSupport.h"
#include "runtime/NBThread.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;

using nbrt::NBThread;

using nbsecmaster::Summary;

using nbextensions::ApiApplication;
using nbextensions::ApiSortObject;
using nbextensions::ExtensionSettings;

using nbsorter::MarketSorter;
using nbsorter::MarketSorterHost;

namespace {

using namespace exttest;
using NimbrelTrader::N_SortIndexIteratorBase;

// The extension's element: 16-byte aligned, its view 8 bytes in.
struct alignas(16) Row {
  uint64_t key;
  int64_t value;
  int constructed;
};
constexpr uint32_t kViewOffset = 8;
int64_t& ValueOf(void* view) { return *static_cast<int64_t*>(view); }
uint64_t KeyOf(const void* view) { return *reinterpret_cast<const uint64_t*>(static_cast<const char*>(view) - kViewOffset); }

std::atomic<int> constructs{0}, destroys{0}, misaligned{0};
bool summaryKeys = false;  // keys are summaries
void Construct(void* element, NimbrelTrader::N_Sort*, uint64_t key) {
  misaligned += reinterpret_cast<uintptr_t>(element) % alignof(Row) != 0;
  auto* row = new (element) Row{key, 0, 1};
  if (!summaryKeys) return void(++constructs);
  if (auto* summary = dynamic_cast<Summary*>(reinterpret_cast<NimbrelTrader::N_Summary*>(key)))
    row->value = static_cast<int64_t>(summary->last);
  ++constructs;
}
void Destroy(void*) { ++destroys; }

// Passing: a value of at least 0; larger values first.
class ByValue final : public NimbrelTrader::N_SortOperator {
 public:
  bool N_Filter(const void* view) override { return *static_cast<const int64_t*>(view) >= 0; }
  bool N_Less(const void* a, const void* b) override {
    return *static_cast<const int64_t*>(a) > *static_cast<const int64_t*>(b);
  }
};

class NoZ final : public NimbrelTrader::N_SymbolFilterStatic {
 public:
  bool N_Accept(const char* symbol, int64_t, int64_t) override { return symbol[0] != 'Z'; }
};

// The window as the updates tell it: the keys shown, the passing count, the updates.
class Window final : public NimbrelTrader::N_Observer {
 public:
  void N_OnMessage(const NimbrelTrader::N_Message* message) override {
    if (message->GetMessageType() != 7005) return;
    const auto* u = static_cast<const NimbrelTrader::N_MsgSortUpdate*>(message);
    entered = Walk(u->GetEnteredBegin(), u->GetEnteredEnd());
    left = Walk(u->GetLeftBegin(), u->GetLeftEnd());
    for (uint64_t k : left) shown.erase(std::remove(shown.begin(), shown.end(), k), shown.end());
    shown.insert(shown.end(), entered.begin(), entered.end());
    passCount = u->GetPassCount();
    ++updates;
  }
  static std::vector<uint64_t> Walk(N_SortIndexIteratorBase* begin, N_SortIndexIteratorBase* end) {
    std::vector<uint64_t> out;
    N_SortIndexIteratorBase* it = begin->N_Clone();
    for (; !it->N_Equals(end); it->N_Next()) out.push_back(KeyOf(it->N_Get()));
    it->N_Release();
    return out;
  }
  std::vector<uint64_t> entered, left, shown;
  int32_t passCount = -1;
  int updates = 0;
};

struct ExtensionSortTest : ExtensionFixture {
  // Serves nothing (no scanner, no security master): the test hands summaries over itself.
  MarketSorter sorter{MarketSorterHost{}, nullptr, nullptr};
  std::unique_ptr<Runner> runner;
  ApiApplication* app = nullptr;
  ByValue byValue;
  NoZ noZ;
  Window window;
  NimbrelTrader::N_Sort* sort = nullptr;

  void SetUp() override {
    ExtensionFixture::SetUp();
    ExtensionSettings settings;
    settings.marketSummaries = true;
    settings.marketSorter = [this] { return &sorter; };
    runner = std::make_unique<Runner>(SamplePath("sample"), settings);
    runner->Start();
    ASSERT_TRUE(runner->WaitForLoad());
    app = runner->extension->Application();
    ASSERT_NE(app, nullptr);
    byValue.count = app->N_AllocBuffer(8);
    noZ.count = app->N_AllocBuffer(8);
    app->N_CreateObserver(&window);
    constructs = destroys = misaligned = 0;
    summaryKeys = false;
  }
  void TearDown() override {
    if (sort) app->N_DestroySort(sort);
    if (window.impl) DeleteObserver(*app, window.impl);
    if (runner) EXPECT_TRUE(runner->Stop());
  }
  // On the test thread's strand, where the test runs its checks.
  void Make(int32_t rows, int32_t first) {
    sort = app->N_CreateSort(&byValue, rows, first, NBThread::GetStrandPtr().get(), sizeof(Row), alignof(Row),
                             kViewOffset, Construct, Destroy);
    ASSERT_NE(sort, nullptr);
    sort->N_Attach(&window, nullptr, 0);
  }
  ApiSortObject& Object() { return *static_cast<ApiSortObject*>(sort); }
  // Waits until everything posted to the strand so far (and what that scheduled) has run.
  void Settle() {
    bool posted = false, done = false;
    Object().GetStrand()->Post([&] {
      posted = true;
      Object().GetStrand()->Post([&] { done = true; });
    });
    ASSERT_TRUE(rt_test::PumpUntil([&] { return posted && done; }));
  }
  // The view of the element with that key.
  void* View(uint64_t key) {
    N_SortIndexIteratorBase* it = sort->N_Begin()->N_Clone();
    void* found = nullptr;
    for (; !it->N_Equals(sort->N_End()); it->N_Next())
      if (KeyOf(it->N_Get()) == key) found = it->N_Get();
    it->N_Release();
    return found;
  }
  void Set(uint64_t key, int64_t value) {
    void* view = View(key);
    ASSERT_NE(view, nullptr);
    ValueOf(view) = value;
    sort->N_ElementChanged(view);
  }
  std::vector<uint64_t> Keys() { return Object().Keys(); }
};

TEST_F(ExtensionSortTest, TheWindowReportsEnteredAndLeftElementsWithThePassingCount) {
  Make(10, 0);
  EXPECT_EQ(sort->N_Begin()->N_Get(), nullptr);  // empty: no first element
  EXPECT_TRUE(sort->N_Begin()->N_Equals(sort->N_End()));
  for (uint64_t k = 0; k < 25; ++k) sort->N_AddElement(k);
  Settle();
  for (uint64_t k = 0; k < 25; ++k) Set(k, static_cast<int64_t>(k));  // 24 first
  ASSERT_TRUE(rt_test::PumpUntil([&] { return window.updates == 1; }));
  EXPECT_EQ(window.passCount, 25);
  EXPECT_EQ(window.entered, (std::vector<uint64_t>{24, 23, 22, 21, 20, 19, 18, 17, 16, 15}));
  EXPECT_TRUE(window.left.empty());
  EXPECT_EQ(KeyOf(sort->N_Begin()->N_Get()), 24u);
  sort->N_Begin()->N_Release();  // owned by the sort: ignored
  EXPECT_EQ(KeyOf(sort->N_Begin()->N_Get()), 24u);
  EXPECT_EQ(constructs.load(), 25);
  EXPECT_EQ(misaligned.load(), 0);

  sort->UpdateSortRange(10, 5);
  ASSERT_TRUE(rt_test::PumpUntil([&] { return window.updates == 2; }));
  EXPECT_EQ(window.entered, (std::vector<uint64_t>{14, 13, 12, 11, 10}));
  EXPECT_EQ(window.left, (std::vector<uint64_t>{24, 23, 22, 21, 20}));

  // A change that moves nothing in or out sends nothing.
  Set(3, 2);
  Settle();
  EXPECT_EQ(window.updates, 2);

  // Failing the filter: out of the window and the count, still in the list.
  Set(12, -1);
  ASSERT_TRUE(rt_test::PumpUntil([&] { return window.updates == 3; }));
  EXPECT_EQ(window.passCount, 24);
  EXPECT_EQ(window.left, (std::vector<uint64_t>{12}));
  EXPECT_EQ(window.entered, (std::vector<uint64_t>{9}));
  EXPECT_EQ(Keys().size(), 25u);
  EXPECT_EQ(Keys().back(), 12u);
}

TEST_F(ExtensionSortTest, AChangedElementGoesInFrontOfItsEqualsAndAResortKeepsTheirOrder) {
  Make(2, 0);
  sort->N_AddElement(1);
  sort->N_AddElement(2);
  sort->N_AddElement(3);
  Settle();
  Set(1, 5);
  Set(2, 5);
  Set(3, 1);
  EXPECT_EQ(Keys(), (std::vector<uint64_t>{2, 1, 3}));
  Set(1, 5);  // unchanged value: still moves in front of its equal
  EXPECT_EQ(Keys(), (std::vector<uint64_t>{1, 2, 3}));
  ASSERT_TRUE(rt_test::PumpUntil([&] { return window.shown == std::vector<uint64_t>{1, 2}; }));

  // A new operator (the same ordering here) and window: stable, so equals stay.
  ByValue again;
  again.count = app->N_AllocBuffer(8);
  sort->UpdateSort(&again, 1, 1);
  ASSERT_TRUE(rt_test::PumpUntil([&] { return window.shown == std::vector<uint64_t>{2}; }));
  EXPECT_EQ(Keys(), (std::vector<uint64_t>{1, 2, 3}));
  EXPECT_EQ(sort->N_GetSortOperator(), &again);
  app->N_DestroySort(sort);
  sort = nullptr;
  ASSERT_TRUE(rt_test::PumpUntil([&] { return destroys.load() == 3; }));
  again.count->Release();
}

TEST_F(ExtensionSortTest, MarketSummariesComeGoAndComeBackInTheirElementThroughTheFilter) {
  summaryKeys = true;
  Make(5, 0);
  std::vector<std::unique_ptr<Summary>> summaries;
  for (const auto& [symbol, last] : std::vector<std::pair<std::string, double>>{{"AAPL", 30}, {"IBM", 20}, {"ZZZ", 10}}) {
    summaries.push_back(std::make_unique<Summary>(symbol));
    summaries.back()->last = last;
  }
  // Without a filter every symbol is wanted; with one, its answer.
  EXPECT_TRUE(sort->AcceptSymbol("ZZZ", 0, 0));
  app->N_AddMarketSummaryElements(sort, &noZ);
  ASSERT_TRUE(rt_test::PumpUntil([&] { return !sort->AcceptSymbol("ZZZ", 0, 0); }));
  EXPECT_TRUE(sort->AcceptSymbol("IBM", 0, 0));

  for (auto& s : summaries) sort->AddSummaryElement(s.get());
  sort->AddSummaryElement(summaries[0].get());  // already active: nothing
  ASSERT_TRUE(rt_test::PumpUntil([&] { return window.passCount == 3; }));
  const auto key = [&](int i) { return reinterpret_cast<uint64_t>(static_cast<NimbrelTrader::N_Summary*>(summaries[i].get())); };
  EXPECT_EQ(window.shown, (std::vector<uint64_t>{key(0), key(1), key(2)}));
  EXPECT_EQ(constructs.load(), 3);

  sort->RemoveSummaryElement(summaries[0].get());
  ASSERT_TRUE(rt_test::PumpUntil([&] { return window.passCount == 2; }));
  EXPECT_EQ(window.left, (std::vector<uint64_t>{key(0)}));
  EXPECT_EQ(Keys(), (std::vector<uint64_t>{key(1), key(2)}));

  sort->AddSummaryElement(summaries[0].get());
  ASSERT_TRUE(rt_test::PumpUntil([&] { return window.passCount == 3; }));
  EXPECT_EQ(constructs.load(), 3);  // its element kept
  EXPECT_EQ(Keys(), (std::vector<uint64_t>{key(0), key(1), key(2)}));
  app->N_DestroySort(sort);
  sort = nullptr;
  ASSERT_TRUE(rt_test::PumpUntil([&] { return destroys.load() == 3; }));
}

// The sample keeps a sort of market summaries by last price on its own strand; what the
// market sorter hands over reaches its window there.
TEST(ExtensionSampleSortTest, TheSampleKeepsASortOfTheMarketSummariesItIsHanded) {
  rt_test::AttachMain();
  MarketSorter sorter{MarketSorterHost{}, nullptr, nullptr};
  ExtensionSettings settings;
  settings.marketSummaries = true;
  settings.marketSorter = [&] { return &sorter; };
  Runner runner(SamplePath("sample_sorter"), settings);
  runner.Start();
  ASSERT_TRUE(runner.WaitForLoad());
  const SampleCounters* counters = runner.Counters();
  ASSERT_NE(counters, nullptr);
  ASSERT_NE(counters->sort.load(), nullptr);
  auto& sort = *static_cast<ApiSortObject*>(counters->sort.load());
  std::vector<std::unique_ptr<Summary>> summaries;
  for (const auto& [symbol, last] : std::vector<std::pair<std::string, double>>{{"IBM", 20}, {"AAPL", 30}, {"GE", 0}}) {
    summaries.push_back(std::make_unique<Summary>(symbol));
    summaries.back()->last = last;
  }
  sort.GetStrand()->Post([&] {
    for (auto& s : summaries) sort.AddSummaryElement(s.get());
  });
  ASSERT_TRUE(rt_test::PumpUntil([&] { return counters->sortPassCount.load() == 2; }));
  EXPECT_STREQ(counters->sortTop, "AAPL");
  EXPECT_TRUE(runner.Stop());
}

}  // namespace
