// The frame's diagnostic commands: the quote snapshot's log lines and the subscriptions
// dialog's list, filled from maps on the user-interface thread and on a strand of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestGroups.h"
#include "Business/marketdata/Quote.h"
#include "Business/quotes/SubscriptionMap.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/AppRuntime.h"
#include "runtime/Observable.h"
#include "runtime/ObserverSet.h"
#include "runtime/Strand.h"
#include "runtime/WindowThread.h"
#include "runtime/WindowThreadPort.h"
#include "tests/support/FakeMarketDataHost.h"
#include "tests/support/QueuePump.h"
#include "ui/frame/main/FrameCommands.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/SubscriptionsDlg.h"

using nbrt::Message;
using nbrt::Observable;
using nbrt::Observer;
using nbrt::ObserverSet;

using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::SubscriptionSources;
using nbui::frame::SubscriptionsDlg;
using nbui::frame::WriteQuoteSnapshot;

using nbquotes::SubscriptionEntries;
using nbquotes::SubscriptionEntry;
using nbquotes::SubscriptionMap;
using nbrt::Strand;
using nbrt::StrandPtr;
using nbrt::AppRuntime;
using nbrt::ObserverQueue;

using nbmarketdata::Quote;

namespace {

using Strs = std::vector<std::string>;

// A map that lists fixed entries on its queue.
class ListedMap : public SubscriptionMap {
 public:
  // The queue goes to the base class, so a test chooses where a map's work runs by what it passes
  // here: the main thread's queue or the queue of a separate strand.
  ListedMap(std::string name, SubscriptionEntries entries, std::shared_ptr<ObserverQueue> queue)
      : SubscriptionMap(nullptr, std::move(queue)), name_(std::move(name)), entries_(std::move(entries)) {}
  std::string GetMapName() const override { return name_; }
  // Assigns instead of appending, so anything already in out is replaced. entries_ itself is left
  // as it was, and a second listing gives the same answer.
  void CollectSubscriptions(SubscriptionEntries& out) override { out = entries_; }
  bool IsEmpty() const override { return entries_.empty(); }
  void HandleMessage(const Message*) override {}

 private:
  std::string name_;
  SubscriptionEntries entries_;
};

// Sets the message count alone; a test that needs observers on an entry adds them afterwards, as
// the tree test does for IBM.
SubscriptionEntry EntryOf(int64_t messages) {
  SubscriptionEntry e;
  e.messageCount = messages;
  return e;
}

TEST(FrameQuoteSnapshot, GroupZerosQuoteThenTheFixedQuoteOrItsAbsence) {
  nbtest::FakeMarketDataHost host;
  std::shared_ptr<Group> group = nbtest::TestGroups().GetGroup(0);
  ASSERT_TRUE(group);
  // The group comes from the shared test group manager, so its quote is remembered here and put
  // back at the end; otherwise a later user of group 0 would find SNPQ in it.
  const std::shared_ptr<Quote> saved = group->impl->quote;
  Strs lines;
  // Category and text are joined with a bar, so one string comparison checks both.
  auto log = [&](const std::string& c, const std::string& t) { lines.push_back(c + "|" + t); };

  group->impl->quote = nullptr;
  WriteQuoteSnapshot(host.Quotes(), nbtest::TestGroups(), log);
  EXPECT_TRUE(lines.empty());  // without a quote only the window picture is taken

  // Made directly and handed to the group, not fetched from the host's quotes. That is why the
  // first snapshot finds the group's quote but ends with the line saying there is no canonical
  // one.
  auto quote = std::make_shared<Quote>(host, "SNPQ");
  quote->bid = 10.25;
  group->impl->quote = quote;
  WriteQuoteSnapshot(host.Quotes(), nbtest::TestGroups(), log);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "SNPQ|QUOTE SNAPSHOT ");
  EXPECT_EQ(lines.back(), "SNAPSHOT|NO CANONICAL QUOTE");
  ASSERT_GE(lines.size(), 2u);
  // Prices are written with four decimals, so 10.25 must appear as 10.2500.
  EXPECT_NE(lines[1].find("bid=10.2500"), std::string::npos) << lines[1];

  lines.clear();
  // From here on the host holds a fixed quote for the symbol, and the same snapshot call must now
  // take the other branch.
  std::shared_ptr<Quote> fixed = host.Quotes().GetFixed("SNPQ", true);
  ASSERT_TRUE(fixed);
  WriteQuoteSnapshot(host.Quotes(), nbtest::TestGroups(), log);
  const auto canonical = std::find(lines.begin(), lines.end(), "SNAPSHOT|CANONICAL QUOTE");
  ASSERT_NE(canonical, lines.end());
  // Must come before canonical[1] is read: that index means the element after the one found, which
  // does not exist if the heading is the last line.
  ASSERT_NE(canonical + 1, lines.end());
  // rfind with position 0 can match at the start of the line only, so a result of 0 means the line
  // begins with this text.
  EXPECT_EQ(canonical[1].rfind("SNPQ|QUOTE SNAPSHOT (fixed)", 0), 0u) << canonical[1];
  group->impl->quote = saved;
}

// A notifier that observes nothing itself.
class PlainObservable : public Observable {
 public:
  explicit PlainObservable(std::shared_ptr<ObserverQueue> q) : Observable(std::move(q)) {}
};

class NamedObserver : public Observer {
 public:
  explicit NamedObserver(std::string name) : name_(std::move(name)) {}
  std::string GetName() const override { return name_; }

 private:
  std::string name_;
};

TEST(SubscriptionsDlgTest, TreeOfObserversAndMapsEachKeyWithItsCountAndObservers) {
  plat::WindowLayerFakeBackend fake;
  plat::GuiApplication::EnsureCreated();  // the dialog measures its base units with a real font
  // A second strand beside the main thread's own, so the dialog has to gather answers from maps
  // that do not share its queue.
  StrandPtr strand = Strand::Create(AppRuntime::AppPort());
  std::shared_ptr<ObserverQueue> ui = AppRuntime::MainThread()->OwnStrand()->Queue();
  NamedObserver watcher("QuoteWindow_1");
  // The message counts 3 and 7 are there to differ from the observer counts. The tree shows "IBM
  // 1" and "MSFT 0", so the number behind a key is how many observers it has. IBM also comes
  // before MSFT although it is given second.
  SubscriptionEntries level1{{"MSFT", EntryOf(3)}, {"IBM", EntryOf(7)}};
  level1["IBM"].observers = ObserverSet::Create(ui);
  level1["IBM"].observers->AddSlot(watcher.Slot(), {ObserverSet::kAll});
  PlainObservable plain(ui);
  plain.Attach(&watcher, {ObserverSet::kAll});
  SubscriptionSources sources;
  // The source holds a bare pointer, so plain has to outlive the dialog; it does, being declared
  // earlier in this scope.
  sources.observables = {&plain};
  // The scanner is absent: the section ends there, the risers-and-fallers maps are not listed.
  sources.mapGroups = {
      {"", true, {std::make_shared<ListedMap>("Level1Static", level1, ui), std::make_shared<ListedMap>("TradesStatic", SubscriptionEntries{}, strand->Queue())}},
      {"S_", false, {}},
      {"R_", true, {std::make_shared<ListedMap>("RnFMostActives", SubscriptionEntries{{"NSDQ", EntryOf(1)}}, strand->Queue())}},
  };
  nbtest::PumpPending();
  SubscriptionsDlg dialog(std::move(sources));
  ASSERT_TRUE(dialog.CreateIndirect(&SubscriptionsDlg::Template()));
  // Two spaces indent an observer of an observable or a key of a map, four an observer of a key.
  // TradesStatic has no entries and still gets its heading.
  const Strs expected{"OBSERVABLE", "  QuoteWindow_1", "Level1Static", "  IBM 1", "    QuoteWindow_1", "  MSFT 0",
                      "TradesStatic"};
  // The maps answer through their queues after the dialog is created, so the whole list is
  // compared again while the queues are pumped. On failure the message shows the list as it stood.
  ASSERT_TRUE(nbtest::PumpUntil([&] { return dialog.TreeLines() == expected; })) << ::testing::PrintToString(dialog.TreeLines());
  // Neither connection is up, yet both buttons start enabled.
  EXPECT_TRUE(dialog.GetDlgItem(SubscriptionsDlg::kDisconnectQuote)->IsWindowEnabled());
  EXPECT_TRUE(dialog.GetDlgItem(SubscriptionsDlg::kDisconnectExecutor)->IsWindowEnabled());
  dialog.DestroyWindow();
}

TEST(SubscriptionsDlgTest, ListingsStillPendingWhenTheDialogClosesAreDropped) {
  plat::WindowLayerFakeBackend fake;
  plat::GuiApplication::EnsureCreated();
  // The map uses this thread's queue, so its listing cannot run before the test pumps. That makes
  // the "still pending" state below certain and not a matter of timing.
  std::shared_ptr<ObserverQueue> ui = AppRuntime::MainThread()->OwnStrand()->Queue();
  auto map = std::make_shared<ListedMap>("Level1Static", SubscriptionEntries{{"IBM", EntryOf(1)}}, ui);
  SubscriptionSources sources;
  sources.mapGroups = {{"", true, {map}}};
  nbtest::PumpPending();
  auto dialog = std::make_unique<SubscriptionsDlg>(std::move(sources));
  ASSERT_TRUE(dialog->CreateIndirect(&SubscriptionsDlg::Template()));
  EXPECT_EQ(dialog->TreeLines(), Strs{"Level1Static"}) << "the map is listed on its own thread, later";
  dialog->DestroyWindow();
  dialog.reset();
  nbtest::PumpPending();  // the listing runs and its answer finds no dialog
  bool ran = false;
  // Posted through the map after its dialog is gone: the flag shows that the queue still runs work
  // once the late answer has been dropped.
  map->Post([&] { ran = true; });
  EXPECT_TRUE(nbtest::PumpUntil([&] { return ran; }));
}

}  // namespace
