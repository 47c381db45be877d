// A window group's quote selections kept through the window layer's named-object store: one
// selection per symbol and group, found again, and cleared for a command environment with
// the group told once.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Business/accounts/EcnOrderIterator.h"
#include "Business/marketdata/QuoteSelection.h"
#include "SupervisorTestSupport.h"
#include "commands/Command.h"
#include "platform/core/Clock.h"
#include "runtime/AppRuntime.h"
#include "runtime/ObserverScheduler.h"
#include "runtime/Strand.h"
#include "tests/support/ManualSchedulerTimer.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

using nbui::frame::Group;

using nbaccounts::FindQuoteSelection;
using nbaccounts::GetQuoteSelection;
using nbaccounts::GroupObjectStore;
using nbrt::Strand;
using nbrt::StrandPtr;
using nbcommands::ClearQuoteSelections;
using nbcommands::CommandEnvironment;
using nbcommands::GetGroupQuoteSelection;
using nbrt::AppRuntime;
using nbrt::ObserverScheduler;

using nbmarketdata::Quote;
using nbmarketdata::QuoteSelectionKey;
using nbmarketdata::SetGroupNotifier;

namespace suptest {
namespace {

// Replaces the process-wide clock, observer scheduler, object store and group notifier with ones
// the test controls. Notices to a group travel through the scheduler, so a test sees them only
// after it has called Advance.
class GroupQuoteSelectionTest : public SupervisorFixture {
 protected:
  void SetUp() override {
    SupervisorFixture::SetUp();
    // Starts at the present time and then moves only when a test advances it.
    clock_.Set(plat::UtcNowTicks());
    plat::SetUtcClock(&clock_);
    sched_ = Strand::Create(AppRuntime::AppPort());
    ObserverScheduler::SetApplication(
        ObserverScheduler::Create(sched_.get(), std::make_unique<nbtest::ManualSchedulerTimer>(&timer_)));
    // Groups are only carried: live objects stand for two of them.
    for (auto& g : groups_) g = std::shared_ptr<Group>(owner_, reinterpret_cast<Group*>(&g));
    GroupObjectStore& store = GroupObjectStore::Instance();
    // A null answer tells the caller that no such object is kept yet, which is what lets a first
    // request create one.
    store.find = [this](const std::shared_ptr<Group>& g, const std::string& kind, const std::string& name) {
      auto it = objects_.find({g.get(), kind, name});
      return it == objects_.end() ? nullptr : it->second;
    };
    store.store = [this](const std::shared_ptr<Group>& g, const std::string& kind, const std::string& name,
                         std::shared_ptr<void> object) { objects_[{g.get(), kind, name}] = std::move(object); };
    // Group numbers 0 and 1 exist; any other number gives no group.
    store.groupOf = [this](int32_t n) { return n >= 0 && n < 2 ? groups_[n] : nullptr; };
    // Treats each message as a selection change without checking its type, so the tests may only
    // cause that kind.
    SetGroupNotifier([this](const std::shared_ptr<Group>& g, const Message* m) {
      notices_.push_back(static_cast<const nbmarketdata::GroupMessages::SelectionChanged*>(m)->symbol);
    });
  }
  // The store and the notifier hold callbacks that capture this fixture, so they are replaced
  // before it goes away. Pending work is run while the manual clock is still installed, and the
  // clock is removed only afterwards because it is a member here.
  void TearDown() override {
    objects_.clear();
    SetGroupNotifier(nullptr);
    GroupObjectStore::Instance() = GroupObjectStore();
    ObserverScheduler::SetApplication(NBPtr::local_ptr<ObserverScheduler>());
    nbtest::PumpPending();
    plat::SetUtcClock(nullptr);
    SupervisorFixture::TearDown();
  }
  // Queued work runs first so that it can ask for its timer, then the clock moves and the timer
  // fires by hand, and the second run delivers what the timer released.
  void Advance(int64_t ticks) {
    nbtest::PumpPending();
    clock_.Advance(ticks);
    timer_->Fire();
    nbtest::PumpPending();
  }

  plat::ManualUtcClock clock_;
  StrandPtr sched_;
  // Borrowed: the scheduler owns the timer, so this pointer is good only while that scheduler
  // exists.
  nbtest::ManualSchedulerTimer* timer_ = nullptr;
  std::shared_ptr<int> owner_ = std::make_shared<int>(0);
  // Each pointer shares the ownership of owner_ but carries the address of its own slot, which
  // gives two distinct live identities. They may be compared and passed on, never used as real
  // groups.
  std::shared_ptr<Group> groups_[2];
  // Keyed by group address, kind and name, so one symbol can have a separate selection in each
  // group.
  std::map<std::tuple<Group*, std::string, std::string>, std::shared_ptr<void>> objects_;
  std::vector<std::string> notices_;
};

TEST_F(GroupQuoteSelectionTest, OneSelectionPerGroupAndSymbol) {
  // Finding does not create anything, whereas getting makes the selection and stores it; later
  // calls of either kind return that same object.
  EXPECT_EQ(FindQuoteSelection(groups_[0], "IBM"), nullptr);
  auto ibm = GetQuoteSelection(groups_[0], "IBM");
  ASSERT_NE(ibm, nullptr);
  EXPECT_EQ(objects_.count({groups_[0].get(), "QUOTESELECTION", "IBM"}), 1u);
  EXPECT_EQ(GetQuoteSelection(groups_[0], "IBM"), ibm);
  EXPECT_EQ(FindQuoteSelection(groups_[0], "IBM"), ibm);
  EXPECT_NE(GetQuoteSelection(groups_[1], "IBM"), ibm);
  EXPECT_NE(GetQuoteSelection(groups_[0], "MSFT"), ibm);
  CommandEnvironment env;
  env.SetGroup(groups_[1], nullptr);
  // The environment's group decides which selection is returned, here the one made for the second
  // group above.
  EXPECT_EQ(GetGroupQuoteSelection(env, "IBM"), FindQuoteSelection(groups_[1], "IBM"));
  // No group, or no store installed: nothing is made.
  env.SetGroup(nullptr, nullptr);
  EXPECT_EQ(GetGroupQuoteSelection(env, "IBM"), nullptr);
  GroupObjectStore::Instance() = GroupObjectStore();
  EXPECT_EQ(GetQuoteSelection(groups_[0], "AAPL"), nullptr);
}

TEST_F(GroupQuoteSelectionTest, ClearingDeselectsTheEnvironmentsQuotesAndTellsTheGroup) {
  const QuoteSelectionKey arca{10.00, "ARCA", false};
  GetQuoteSelection(groups_[0], "IBM")->Select(arca);
  GetQuoteSelection(groups_[0], "MSFT")->Select({20.00, "NSDQ", true});
  GetQuoteSelection(groups_[0], "AAPL")->Select({30.00, "EDGX", true});
  // Lets the notices of the three selections go out, so that after the list is emptied only those
  // caused by clearing are counted.
  Advance(10'000'000);
  notices_.clear();

  CommandEnvironment env;
  env.SetGroup(groups_[0], nullptr);
  // ORCL has no selection.
  nbmarketdata::QuoteRegistry& quotes = nbmarketdata::NoSessionMarketData().Quotes();
  // AAPL is selected but left out of this list, and so must keep its selection; ORCL is listed
  // without one and must not cause a failure.
  env.Store("QUOTES", std::make_shared<CommandEnvironment::QuoteList>(CommandEnvironment::QuoteList{
                          quotes.Get("IBM", true), quotes.Get("MSFT", true), quotes.Get("ORCL", true)}));
  EXPECT_TRUE(ClearQuoteSelections(env));
  EXPECT_FALSE(FindQuoteSelection(groups_[0], "IBM")->GetSelected());
  EXPECT_FALSE(FindQuoteSelection(groups_[0], "MSFT")->GetSelected());
  EXPECT_TRUE(FindQuoteSelection(groups_[0], "AAPL")->GetSelected());
  Advance(10'000'000);
  // Sorted because the order of delivery is not part of what is checked, only that each symbol is
  // told once.
  std::sort(notices_.begin(), notices_.end());
  EXPECT_EQ(notices_, (std::vector<std::string>{"IBM", "MSFT"}));
  // Nothing selected any more: nothing to clear, nobody told.
  notices_.clear();
  EXPECT_FALSE(ClearQuoteSelections(env));
  Advance(10'000'000);
  EXPECT_TRUE(notices_.empty());
}

}  // namespace
}  // namespace suptest
