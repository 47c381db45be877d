// The frame's diagnostic commands: the quote snapshot's log lines and the subscriptions
// dialog's list, filled from maps on the user-interface thread and on a strand of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Business/marketdata/Quote.h"
#include "Business/quotes/SubscriptionMap.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/AppRuntime.h"
#include "runtime/ObserverSet.h"
#include "runtime/Strand.h"
#include "runtime/WindowThread.h"
#include "runtime/WindowThreadPort.h"
#include "tests/support/QueuePump.h"
#include "ui/frame/FrameCommands.h"
#include "ui/frame/Group.h"
#include "ui/frame/SubscriptionsDlg.h"

namespace {

using Strs = std::vector<std::string>;

// A map that lists fixed entries on its queue.
class ListedMap : public SubscriptionMap {
 public:
  ListedMap(std::string name, SubscriptionEntries entries, std::shared_ptr<ObserverQueue> queue)
      : SubscriptionMap(nullptr, std::move(queue)), name_(std::move(name)), entries_(std::move(entries)) {}
  std::string GetMapName() const override { return name_; }
  void CollectSubscriptions(SubscriptionEntries& out) override { out = entries_; }
  bool IsEmpty() const override { return entries_.empty(); }
  void HandleMessage(const Message*) override {}

 private:
  std::string name_;
  SubscriptionEntries entries_;
};

SubscriptionEntry EntryOf(int64_t messages) {
  SubscriptionEntry e;
  e.messageCount = messages;
  return e;
}

TEST(FrameQuoteSnapshot, GroupZerosQuoteThenTheFixedQuoteOrItsAbsence) {
  Quote::ClearFixed();  // process-wide: none from an earlier run of this test
  std::shared_ptr<Group> group = GroupManager::Instance().GetGroup(0);
  ASSERT_TRUE(group);
  const std::shared_ptr<Quote> saved = group->impl->quote;
  Strs lines;
  auto log = [&](const std::string& c, const std::string& t) { lines.push_back(c + "|" + t); };

  group->impl->quote = nullptr;
  WriteQuoteSnapshot(log);
  EXPECT_TRUE(lines.empty());  // without a quote only the window picture is taken

  auto quote = std::make_shared<Quote>("SNPQ");
  quote->bid = 10.25;
  group->impl->quote = quote;
  WriteQuoteSnapshot(log);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "SNPQ|QUOTE SNAPSHOT ");
  EXPECT_EQ(lines.back(), "SNAPSHOT|NO CANONICAL QUOTE");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_NE(lines[1].find("bid=10.2500"), std::string::npos) << lines[1];

  lines.clear();
  std::shared_ptr<Quote> fixed = Quote::GetFixed("SNPQ", true);
  ASSERT_TRUE(fixed);
  WriteQuoteSnapshot(log);
  const auto canonical = std::find(lines.begin(), lines.end(), "SNAPSHOT|CANONICAL QUOTE");
  ASSERT_NE(canonical, lines.end());
  ASSERT_NE(canonical + 1, lines.end());
  EXPECT_EQ(canonical[1].rfind("SNPQ|QUOTE SNAPSHOT (fixed)", 0), 0u) << canonical[1];
  group->impl->quote = saved;
  Quote::ClearFixed();
}

TEST(SubscriptionsDlgTest, ListsEveryMapInNameOrderAsItsLinesArrive) {
  plat::WindowLayerFakeBackend fake;
  plat::GuiApplication::EnsureCreated();  // the dialog measures its base units with a real font
  StrandPtr strand = Strand::Create(AppRuntime::AppPort());
  std::shared_ptr<ObserverQueue> ui = AppRuntime::MainThread()->OwnStrand()->Queue();
  SubscriptionEntries level1{{"MSFT", EntryOf(3)}, {"IBM", EntryOf(7)}};
  level1["IBM"].observers = std::make_shared<ObserverSet>(ui);
  std::vector<std::shared_ptr<SubscriptionMap>> maps{
      std::make_shared<ListedMap>("Trades", SubscriptionEntries{}, strand->Queue()),
      std::make_shared<ListedMap>("Level1", level1, ui),
  };
  SubscriptionsDlg dialog(maps);
  ASSERT_TRUE(dialog.CreateIndirect(&SubscriptionsDlg::Template()));
  ASSERT_TRUE(nbtest::PumpUntil([&] { return dialog.Lines().size() == 4; }));
  EXPECT_EQ(dialog.Lines(), (Strs{"Level1: 2 keys", "  IBM  subscribers=0 messages=7", "  MSFT  subscribers=0 messages=3",
                                  "Trades: 0 keys"}));
  dialog.DestroyWindow();
}

}  // namespace
