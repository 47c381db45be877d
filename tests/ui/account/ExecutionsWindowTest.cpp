// The executions window on the fake window layer with a manual scheduler: views and "WM",
// the incremental "Basic" fill against the 50 ms rebuilds, the filter and status line, the
// top bar, the menu, "Close in COE", "Copy All", and hedge edits on a real buying-power model.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestGroups.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/BPModel.h"
#include "Business/accounts/ConfirmationDetails.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/orders/Execution.h"
#include "Business/orders/SymData.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"
#include "platform/core/Clock.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/Menu.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/MemGroup.h"
#include "runtime/ObserverScheduler.h"
#include "runtime/Strand.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/HandDrivenScheduler.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/QueuePump.h"
#include "ui/account/NBExecutionsWnd.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/EditSpin.h"
#include "ui/draw/DEText.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/GroupMessages.h"
#include "ui/grid/ColumnedListBox.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "tests/ui/account/ExecutionSymbols.h"
#include "tests/ui/draw/PngFile.h"
#include "tests/ui/grid/GridTestSupport.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/options/ComplexOrderWindow.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeAccountServices.h"
#include "tests/support/FakeMarketDataHost.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::ObserverSet;

namespace GroupMessages = nbui::frame::GroupMessages;
using nbui::frame::CreateLayoutForType;
using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::GroupMember;
using nbui::frame::Layout;
using nbui::frame::SetLayoutTypeMaker;

using nbaccounts::Account;
using nbaccounts::BPModel;
using nbaccounts::ConfirmationList;
using nbaccounts::OrderConfirmer;
using nbaccounts::SymDataRequest;
using nborders::Execution;
using nborders::SymData;
namespace AccountMessages = nbaccounts::AccountMessages;
namespace bpm = nbaccounts::bpm;
using nbconfig::BPCalcParameters;
using nbconfig::QVConfig;
using plat::CMenu;
using plat::CRect;
using plat::MF_BYPOSITION;
using plat::MF_GRAYED;
using plat::RECT;
using nbui::account::ExecutionRow;
using nbui::account::ExecutionSumRow;
using nbui::account::ExecutionSumRow;
using nbui::account::ExecutionsCaption;
using nbui::account::InstallExecutionsWnd;
using nbui::account::LayoutExecutionsWnd;
using nbui::account::NBExecutionsWnd;
using nbui::account::NBExecutionsWndImpl;
using nbui::account::NewNBExecutionsWnd;
namespace executions = nbui::account::executions;

namespace DpiPoints = nbrt::DpiPoints;

namespace nb_adt = nbcommon::nb_adt;

using namespace executions;

namespace {

using Host = nbtest::HostFrameWnd;

// A member of the window's group that records the options handed to it.
class OptionsMember : public GroupMember, public Observer {
 public:
  // Turns one options message into a line of text, so a test can compare the whole hand-over with
  // a single string. The type is tested before the cast because a group sends its members other
  // messages too. Two short 55 calls and 300 shares of IBM to close give "IBM: <call>=-2 stock=300
  // page -1 target 0 closing".
  void HandleMessage(const Message* m) override {
    if (m->type != GroupMessages::kOptionSymbolSelected) return;
    const auto& o = *static_cast<const GroupMessages::OptionSymbolSelected*>(m);
    // The symbols and quantities are parallel lists: entry i of one belongs to entry i of the
    // other. The stock part appears just when the message says it has equity, so a missing stock
    // leg differs from one of zero shares.
    std::string text = o.Underlier() + ":";
    for (size_t i = 0; i < o.optionSymbols.size(); ++i)
      text += " " + o.optionSymbols[i] + "=" + std::to_string(o.quantities[i]);
    text += o.hasEquity ? " stock=" + std::to_string(o.equityQuantity) : "";
    text += " page " + std::to_string(o.pageIndex) + " target " + std::to_string(o.target) +
            (o.closing ? " closing" : "");
    received.push_back(text);
  }
  std::vector<std::string> received;
};

using exectest::Option;
using exectest::Stock;

// Holds one account, one window and the hooks they reach the rest of the program through. Nothing
// happens by itself here: queued work runs in Settle() and time passes in Advance(). The order of
// the members matters, since they are built from top to bottom: the application and main strand
// come first, and the symbols precede the options made on them. A test fills the account or calls
// MakeModel(), opens the window, then acts and reads the lines back through Rows().
struct ExecutionsWindowTest : testing::Test {
  // A comma expression used as an initializer: it is the first member, so the application exists
  // and this thread is attached as main before the fake layer, the scheduler and the windows below
  // are built.
  bool app = (plat::GuiApplication::EnsureCreated(), rt_test::AttachMain(), true);
  plat::WindowLayerFakeBackend fake;
  plat::ManualUtcClock clock{1'700'000'000 * plat::kTicksPerSecond};
  nbtest::HandDrivenScheduler sched;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  // The window's market data host: it answers the filter's symbol data requests.
  nbtest::FakeMarketDataHost marketData;
  Host host;
  std::unique_ptr<Account> account;
  std::unique_ptr<NBExecutionsWnd> wnd;
  std::vector<ConfirmationList> confirmations;
  // What the confirmation hook returns: true accepts a change, false declines it. A test sets it
  // before the command that asks.
  bool answer = true;
  // The number of model edit notices the account has delivered. Tests compare it before and after
  // a command to see whether the command committed something.
  int edits = 0;
  // The memory the window's notices to its account take.
  std::shared_ptr<nbrt::MemGroup> noticeMemory = nbrt::MemGroup::Create("Notices");
  // These two hooks are shared by the whole process. Their values are saved before the constructor
  // replaces them and put back in the destructor, so other tests in the same run find them as they
  // were.
  decltype(GroupManager::checkSymbol) savedCheck = nbtest::TestGroups().checkSymbol;
  OrderConfirmer::ShowConfirm savedConfirm = OrderConfirmer::Instance().showOrderConfirm;
  const std::shared_ptr<const SymData> ibm = Stock("IBM", 50), msft = Stock("MSFT", 20), spx = Stock(".SPX", 4500);
  const std::shared_ptr<const SymData> call55 = Option(ibm, 'C', 55), call60 = Option(ibm, 'C', 60),
                                       put45 = Option(ibm, 'P', 45);

  ExecutionsWindowTest() {
    QVConfig::current = &config;
    nbtest::TestGroups().Reset();
    // Answers a symbol check at once, within the call, and refuses the one name "REFUSED". The
    // group can thus take a new symbol without a market data session.
    nbtest::TestGroups().checkSymbol = [](const std::string& s, const auto& answer) { (*answer)(s, s != "REFUSED"); };
    plat::SetUtcClock(&clock);
    sched.Install();
    host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1000, 800}, nullptr, 0);
    account = std::make_unique<Account>(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 1, "TRADER1", false);
    account->name = "TRADER1";
    // Replies within the call for the six symbols of the fixture. For another symbol `done` is not
    // called at all, so a test that filters by one has to install its own request function, as the
    // filter record test does.
    marketData.symDataRequest = [this](const std::string& s, std::function<void(const std::shared_ptr<const SymData>&)> done) {
      for (const auto& d : {ibm, msft, spx, call55, call60, put45})
        if (d->symbol == s) done(d);
      return std::shared_ptr<void>();
    };
    // Stands in for the dialog: it records what would have been shown and returns the test's
    // answer. An empty `confirmations` therefore means that no question was asked.
    OrderConfirmer::Instance().showOrderConfirm = [this](const ConfirmationList& details, Account*) {
      confirmations.push_back(details);
      return answer;
    };
    // Attached once the account exists and for all its notices; the counter picks out the model
    // edits itself.
    editAttachment = account->AttachReturningAttachment(&editCounter, {ObserverSet::kAll});
    Settle();
  }
  // Takes things down in the reverse order of use. The window goes first, as it points to the
  // account, and Settle() then runs what its destruction queued. The counter is detached while the
  // account still lives. The scheduler, clock and configuration are removed last, because the
  // steps before may still use them.
  ~ExecutionsWindowTest() override {
    if (wnd && wnd->GetSafeHwnd()) wnd->DestroyWindow();
    wnd.reset();
    Settle();
    editAttachment = attachment();
    account.reset();
    nbtest::TestGroups().Reset();
    nbtest::TestGroups().checkSymbol = savedCheck;
    OrderConfirmer::Instance().showOrderConfirm = savedConfirm;
    sched.Uninstall();
    plat::SetUtcClock(nullptr);
    QVConfig::current = nullptr;
  }

  // Counts model edits into the fixture's `edits`. It holds a pointer to that counter, and both
  // are members of the fixture, so they live equally long.
  struct EditCounter : Observer {
    explicit EditCounter(int* count) : count(count) {}
    void HandleMessage(const Message* m) override {
      if (m->type == AccountMessages::kBPModelEdit) ++*count;
    }
    int* count;
  } editCounter{&edits};
  attachment editAttachment;

  // Runs the work that is already queued, without moving the clock. A rebuild that waits for its
  // delay is still outstanding afterwards.
  void Settle() { sched.SettlePending(fake); }
  // Moves the clock past the rebuild delay.
  void Advance(int64_t ticks = NBExecutionsWndImpl::kRebuildDelay) {
    // The clock moves before the timer fires, because the due time is judged by the clock: a timer
    // fired by hand one tick too early must rebuild nothing. Settle() then runs what the timer
    // started.
    clock.Advance(ticks);
    if (sched.timer) sched.timer->Fire();
    Settle();
  }
  // Creates the window without an account, then hands it the fixture's account in the way a change
  // of account does, and lets the delay pass so that the first lines are built. The model and
  // executions a test wants to see at once must be in the account before this call. An earlier
  // window has to be destroyed first, since `wnd` is replaced here.
  NBExecutionsWnd& Open(const std::string& settings = {}) {
    auto kind = std::make_shared<LayoutExecutionsWnd>();
    kind->windowTypeName = "Executions";
    kind->parentWindow = &host;
    kind->rect = RECT{0, 0, 800, 300};
    wnd = std::make_unique<NBExecutionsWnd>(nbtest::TestWindowContext(&config, marketData), noticeMemory);
    EXPECT_TRUE(wnd->Create(kind));
    // The settings go in before the account does, so the account's lines are first built in the
    // view the settings name: "V1:WM:0" opens the basic view.
    if (!settings.empty()) wnd->SetEmbedString(20, settings);
    Settle();
    // The pointer is swapped first and the change announced afterwards with both accounts, so the
    // window's handler already finds the new account in place. If the window had this account
    // already, no change is announced.
    Account* old = std::exchange(wnd->account, account.get());
    if (old != account.get()) wnd->OnAccountChanged(account.get(), old);
    Advance();
    return *wnd;
  }
  // Makes an execution of this account; negative shares are a sale. It only builds the object: the
  // caller decides whether it goes into the account's lists, the model or a notice.
  std::shared_ptr<Execution> Fill(const std::shared_ptr<const SymData>& s, int32_t shares, double price,
                                  bool overnight = false) {
    auto e = Execution::FromValues(0, shares, price, false, s, account.get(), Execution::NextSequence());
    // Set explicitly because the basic view goes by this flag: a fill posted with the value 2 gets
    // no line there.
    e->reportFlag = 0;
    e->isOvernight = overnight;
    return e;
  }
  // Delivers a fill the way the account reports one to its observers. It does not add the fill to
  // the account's lists or to its model, so a line that appears comes from the notice alone.
  void PostFill(const std::shared_ptr<Execution>& e) {
    NBPtr::buffer_ptr m = AccountMessages::MsgOrderChange::Create(3, nullptr, nullptr);
    // The message gives read access only, hence the cast. The fields must be written before the
    // buffer is moved into NotifyObservers, after which `m` no longer holds it.
    auto* change = const_cast<AccountMessages::MsgOrderChange*>(MessageIn<AccountMessages::MsgOrderChange>(m));
    change->isFill = true;
    change->extra = e;
    account->NotifyObservers(std::move(m));
    Settle();
  }
  // The account's model: 300 IBM of which 200 cover two short 55 calls, one short 60 call
  // and one short 45 put uncovered, 100 MSFT.
  std::shared_ptr<BPModel> MakeModel(int32_t level = 6) {
    auto p = std::make_shared<BPCalcParameters>();
    p->leverage = 2;
    p->optionRightsLevel = level;
    p->autoHedge = 0;
    p->marginAccount = p->marginTrading = true;
    auto model = BPModel::Make(account.get(), p, 0);
    for (auto e : {Fill(ibm, 300, 50), Fill(call55, -2, 1), Fill(call60, -1, 1), Fill(put45, -1, 1),
                   Fill(msft, 100, 20)})
      model->AddFill(e);
    // 200 shares cover the two calls.
    std::vector<const bpm::ModelExec*> pair;
    // Collects the stock fill and the 55 call as pointers into the model. They are used right
    // away, before the model is changed again. The quantity of the hedge is in shares: two
    // contracts of 100 make 200.
    model->ForEachModelExec("IBM", [&](const bpm::ModelExec& g) {
      if (g.Symbol() == "IBM" || g.Symbol() == call55->symbol) pair.push_back(&g);
    });
    model->MakeBasicHedge("IBM", pair, 200);
    // The model is put into the account without a notice. A window that is already open learns of
    // it only when the test posts a model edit and lets the delay pass.
    account->impl->bpModel = model;
    return model;
  }
  // The lines as shown, from top to bottom. The cast is unchecked and relies on this window
  // listing execution rows.
  std::vector<std::shared_ptr<ExecutionRow>> Rows() {
    std::vector<std::shared_ptr<ExecutionRow>> rows;
    for (const auto& [line, row] : wnd->GetShownRows()) rows.push_back(std::static_pointer_cast<ExecutionRow>(row));
    return rows;
  }
  // A symbol can have several lines: after MakeModel() IBM has two, one for the covered 200 shares
  // and one for the free 100.
  std::vector<std::shared_ptr<ExecutionRow>> RowsOf(const std::string& symbol) {
    std::vector<std::shared_ptr<ExecutionRow>> out;
    for (auto& r : Rows())
      if (r->symbol == symbol) out.push_back(r);
    return out;
  }
  // The line of a leg of the symbol in a hedge, or a single one.
  std::shared_ptr<ExecutionRow> LegOf(const std::string& symbol, bool paired) {
    // A leg counts as paired when its strategy is something other than a single leg. For IBM, true
    // picks the 200 shares under the 55 calls and false the 100 that are free.
    for (auto& r : RowsOf(symbol))
      if ((r->leg->strategy != bpm::kSingleLeg) == paired) return r;
    // The failure is recorded without stopping the test, and the caller gets a null row.
    ADD_FAILURE() << "no " << (paired ? "paired" : "single") << " leg of " << symbol;
    return nullptr;
  }
  void Select(const std::vector<std::shared_ptr<ExecutionRow>>& rows) {
    // Clears the old selection, adds the rows one by one and then reports the change once, so the
    // hedge bar is worked out for the complete selection and not for each row on the way.
    wnd->SelectRow(nullptr, false);
    for (const auto& r : rows) wnd->AddRowToSelection(r, false);
    wnd->OnSelectionChanged();
  }
  ExecutionSumRow& Sum() { return *wnd->impl->sumRow; }
  // The window's menu: (id, enabled) in order.
  std::vector<std::pair<UINT, bool>> Menu() {
    // The menu is built afresh on each call, so it reflects the selection, view and settings of
    // that moment. A separator comes out with the id 0.
    CMenu menu;
    menu.CreatePopupMenu();
    wnd->AddWindowMenuItems(menu);
    std::vector<std::pair<UINT, bool>> items;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i)
      items.emplace_back(menu.GetMenuItemID(i), !(menu.GetMenuState(i, MF_BYPOSITION) & MF_GRAYED));
    return items;
  }
  // Also false when the entry is not in the menu at all; Present() tells a missing entry from a
  // greyed one.
  bool Enabled(UINT id) {
    for (auto& [i, on] : Menu())
      if (i == id) return on;
    return false;
  }
  bool Present(UINT id) {
    for (auto& [i, on] : Menu())
      if (i == id) return true;
    return false;
  }
  void SetFilter(const std::string& symbol) {
    // Settle() brings the symbol through the check and the data request; Advance() then lets the
    // delayed rebuild run. After this call both the lines and the status line belong to the new
    // filter.
    wnd->impl->SetSymbol(symbol);
    Settle();
    Advance();
  }
};

}  // namespace

TEST_F(ExecutionsWindowTest, ANewWindowShowsTheStrategyViewWithItsSumAndWMZeroOpensBasic) {
  MakeModel();
  NBExecutionsWnd& w = Open();
  EXPECT_EQ(w.impl->mode.value, NBExecutionsWndImpl::kStrategy);
  EXPECT_TRUE(w.HasFooterRows());
  EXPECT_TRUE(Sum().withRequirements);
  EXPECT_EQ(Rows().size(), 6u);
  EXPECT_EQ(w.GetMainSettingsPage(), "Extension");
  // The first window is destroyed completely before Open() makes the second, which would otherwise
  // replace the object while its window still exists.
  wnd->DestroyWindow();
  wnd.reset();

  // The basic view reads the account's execution lists and not the model: the model still has its
  // six legs, yet three lines appear, one per execution.
  account->executions = {Fill(ibm, 100, 50), Fill(msft, -10, 20)};
  account->overnightExecutions = {Fill(ibm, 200, 40, true)};
  NBExecutionsWnd& basic = Open("V1:WM:0,SUM:0");
  EXPECT_EQ(basic.impl->mode.value, NBExecutionsWndImpl::kBasic);
  EXPECT_FALSE(basic.HasFooterRows());
  EXPECT_FALSE(Sum().withRequirements);
  ASSERT_EQ(Rows().size(), 3u);
  // The carried-in execution comes first.
  std::vector<int32_t> sequences;
  for (auto& r : Rows()) sequences.push_back(r->execution->sequence);
  EXPECT_EQ(sequences.front(), account->overnightExecutions[0]->sequence);
  // 100 IBM at 50 is 5000 and 10 MSFT sold at 20 takes off 200. The 200 IBM carried in at 40 are
  // listed, but their 8000 is not part of this total.
  EXPECT_DOUBLE_EQ(Sum().TotalPrice(), 5000 - 200);
}

// The caption names the view while the window keeps its kind's name ("Requirements" in
// every view once read as a window of requirements only); a name of the trader's stands.
TEST(ExecutionsCaptionTest, TheKindsNameNamesTheView) {
  // An empty caption means that the name is left alone. A number after the kind's name is carried
  // over, so "Requirements 2" becomes "Executions 2", while another word after it makes the name
  // the trader's own, as in "Requirements list".
  struct Case {
    const char* name;
    int32_t mode;
    const char* caption;
  } cases[] = {
      {"Requirements", NBExecutionsWndImpl::kBasic, "Executions"},
      {"Requirements", NBExecutionsWndImpl::kOpen, "Executions"},
      {"Requirements", NBExecutionsWndImpl::kStrategy, "Requirements"},
      {"Requirements 2", NBExecutionsWndImpl::kBasic, "Executions 2"},
      {"Requirements 2", NBExecutionsWndImpl::kStrategy, "Requirements 2"},
      {"My fills", NBExecutionsWndImpl::kBasic, ""},
      {"Requirements list", NBExecutionsWndImpl::kBasic, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExecutionsCaption(c.name, c.mode), c.caption) << c.name << " " << c.mode;
}

TEST_F(ExecutionsWindowTest, TheCaptionFollowsTheView) {
  auto kind = std::make_shared<LayoutExecutionsWnd>();
  kind->windowTypeName = "Requirements";
  // The window is made by hand here instead of through Open(), because the name under test comes
  // from this stem, which Open() leaves unset.
  kind->nameStem = "Requirements";
  kind->parentWindow = &host;
  kind->rect = RECT{0, 0, 800, 300};
  wnd = std::make_unique<NBExecutionsWnd>(nbtest::TestWindowContext(&config, marketData), noticeMemory);
  ASSERT_TRUE(wnd->Create(kind));
  Settle();
  Advance();
  EXPECT_EQ(wnd->GetMemberName(), "Requirements");
  wnd->impl->SetMode(NBExecutionsWndImpl::kBasic);
  EXPECT_EQ(wnd->GetMemberName(), "Executions");
  wnd->impl->SetMode(NBExecutionsWndImpl::kStrategy);
  EXPECT_EQ(wnd->GetMemberName(), "Requirements");
  // From here on the name is no longer the kind's, so the next change of view must not touch it.
  wnd->SetName("Mine");
  wnd->impl->SetMode(NBExecutionsWndImpl::kOpen);
  EXPECT_EQ(wnd->GetMemberName(), "Mine");
}

TEST_F(ExecutionsWindowTest, ABasicFillIsAddedAtOnceWhileOtherViewsRebuildFiftyMillisecondsLater) {
  MakeModel();
  // The model has five fills, but the basic view lists the account's executions, and there are
  // none yet. What shows up below was therefore added by the notices.
  NBExecutionsWnd& w = Open("V1:WM:0");
  EXPECT_TRUE(Rows().empty());
  const int rebuilds = w.impl->rebuilds;
  PostFill(Fill(ibm, 100, 50));
  EXPECT_EQ(Rows().size(), 1u);
  EXPECT_DOUBLE_EQ(Sum().TotalPrice(), 5000);
  // A fill with this flag must add no line and must not cause a rebuild either.
  auto mock = Fill(ibm, 5, 50);
  mock->reportFlag = 2;
  PostFill(mock);
  EXPECT_EQ(Rows().size(), 1u);
  EXPECT_EQ(w.impl->rebuilds, rebuilds);
  // A model edit rebuilds only the strategy view.
  account->NotifyObservers(AccountMessages::MsgBPModelEdit::Make(account.get()));
  Settle();
  Advance();
  EXPECT_EQ(w.impl->rebuilds, rebuilds);

  w.impl->SetMode(NBExecutionsWndImpl::kStrategy);
  Advance();
  // Taken after the rebuild that the change of view itself asks for, so the counts below belong to
  // the fills and the edit alone.
  const int strategy = w.impl->rebuilds;
  // Five fills and a model edit arrive while the clock stands still. They share a single delay:
  // the rebuild count stays put one tick before it ends and then rises by one, not by six.
  for (int i = 0; i < 5; ++i) PostFill(Fill(ibm, 100, 50));
  account->NotifyObservers(AccountMessages::MsgBPModelEdit::Make(account.get()));
  Settle();
  EXPECT_EQ(w.impl->rebuilds, strategy);
  Advance(NBExecutionsWndImpl::kRebuildDelay - 1);
  EXPECT_EQ(w.impl->rebuilds, strategy);
  Advance(1);
  EXPECT_EQ(w.impl->rebuilds, strategy + 1);
}

TEST_F(ExecutionsWindowTest, TheFilterNarrowsTheLinesAndTheStatusLineShowsTheSymbol) {
  MakeModel();
  // With test mode on, the status line also gives the uncovered long contracts as "L". The same
  // filter is tried later with test mode off.
  config.Test().TestMode.Set(true, false);
  NBExecutionsWnd& w = Open();
  struct Case {
    std::string typed;
    size_t lines;
    std::string status;
  } cases[] = {
      {"IBM", 5, "Close: 50.00    Req: 30.00%    (L: 0, P: 1, C: 1)"},
      {"MSFT", 1, "Close: 20.00    Req: 30.00%"},
      // The model is keyed by underlier: an option filter shows no legs.
      {call55->symbol, 0, "Close: 1.00    Req: 30.00%    (L: 0, P: 1, C: 1)"},
      {".SPX", 0, "Close: 4500.00"},
      {"REFUSED", 6, ""},
  };
  // The cases run one after another on the same window, so each also replaces the filter before
  // it. The refused symbol comes last and leaves no filter: all six lines are back and the status
  // line is empty. In the counts for IBM, P is the short 45 put and C the short 60 call; the two
  // 55 calls are covered and not counted.
  for (const Case& c : cases) {
    SetFilter(c.typed);
    EXPECT_EQ(Rows().size(), c.lines) << c.typed;
    EXPECT_EQ(w.StatusText(), c.status) << c.typed;
  }
  // Uncovered short puts and calls are shown outside test mode too; only the uncovered long
  // contracts need it.
  config.Test().TestMode.Set(false, true);
  SetFilter("IBM");
  EXPECT_EQ(w.StatusText(), "Close: 50.00    Req: 30.00%    (L: 0, P: 1, C: 1)");
  config.Test().TestMode.Set(true, true);
  // With a filter a stock line reads "Stock" and an option line only its description.
  SetFilter("IBM");
  EXPECT_EQ(RowsOf("IBM").at(0)->GetCell(COL_INSTRUMENT)->GetText(), "Stock");
  SetFilter("");
  EXPECT_EQ(RowsOf("IBM").at(0)->GetCell(COL_INSTRUMENT)->GetText(), "IBM");
  // Typing the group's own symbol again rebuilds nothing.
  SetFilter("MSFT");
  // The count is taken with MSFT already in force. SetFilter() also lets the delay pass, so a
  // rebuild that was merely postponed would show up too.
  const int rebuilds = w.impl->rebuilds;
  SetFilter("MSFT");
  EXPECT_EQ(w.impl->rebuilds, rebuilds);
}

TEST_F(ExecutionsWindowTest, AFilterRecordBuiltHereRebuildsTheLinesOnceMore) {
  MakeModel();
  NBExecutionsWnd& w = Open();
  // A symbol data request as the session's host starts it, answered from the symbol table.
  marketData.symDataRequest = [](const std::string& symbol, std::function<void(const std::shared_ptr<const SymData>&)> done) {
    // The request calls `done` itself when it has an answer. It is returned as the handle, so
    // whoever asked can hold on to it until then.
    auto request = SymDataRequest::Make(symbol, std::move(done));
    request->Start();
    return std::shared_ptr<void>(request);
  };
  // Both records are put into the symbol table before the filter asks for them. They differ in how
  // much they were told: QSVC has a type and a market, LOCL has neither, and LOCL is the one that
  // costs an extra rebuild.
  SymData::Make("QSVC", "CS", nullptr, {}, 10, 10, 100, "NSDQ", true);
  SymData::Make("LOCL", {}, nullptr, {}, 10, 10, 100, {});
  struct Case {
    std::string symbol;
    int extraRebuilds;
  } cases[] = {{"QSVC", 0}, {"LOCL", 1}, {"QSVC", 0}};
  // QSVC is tried a second time after LOCL, to show that the extra rebuild belongs to the record
  // and does not stick to the window.
  for (const Case& c : cases) {
    const int before = w.impl->rebuilds;
    SetFilter(c.symbol);
    ASSERT_TRUE(w.impl->filterData) << c.symbol;
    EXPECT_EQ(w.impl->filterData->symbol, c.symbol);
    // SetFilter() has already let one delay pass, so this is the rebuild for the new symbol. The
    // first Advance() below gives room for the extra one and the second shows that none follows
    // it.
    EXPECT_EQ(w.impl->rebuilds, before + 1) << c.symbol;
    // Once more 50 ms later for a record built here, and then no more.
    Advance();
    Advance();
    EXPECT_EQ(w.impl->rebuilds, before + 1 + c.extraRebuilds) << c.symbol;
  }
}

TEST_F(ExecutionsWindowTest, WithoutAnAccountTheWindowShowsNothingAndItsCommandsDoNothing) {
  NBExecutionsWnd& w = Open();
  // Takes the account away as a change of account does: the pointer first, then the notice with
  // the old account.
  Account* old = std::exchange(w.account, nullptr);
  w.OnAccountChanged(nullptr, old);
  Advance();
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(w.StatusText(), "");
  // The commands go through the window's message handling, as a menu choice would. Each has to
  // return without an account to work on and without asking for a confirmation.
  for (UINT id : {NBExecutionsWnd::kCmdCancelSelected, NBExecutionsWnd::kCmdFillShares, NBExecutionsWnd::kCmdCloseInCOE,
                  NBExecutionsWnd::kCmdRehedgeAll, NBExecutionsWnd::kCmdPin})
    w.SendMessage(WM_COMMAND, id, 0);
  EXPECT_TRUE(confirmations.empty());
}

TEST_F(ExecutionsWindowTest, TheTopBarPutsTheBoxStatusHedgeBarAndRadioInARow) {
  MakeModel();
  NBExecutionsWnd& w = Open();
  auto& d = *w.impl;
  const RECT box = d.symbolBox->GetRect();
  EXPECT_GT(box.left, 0);
  EXPECT_GT(d.barHeight, box.bottom - box.top);
  // The gap is converted to pixels once and then taken three times. Converting the product instead
  // could round to another number of pixels.
  EXPECT_EQ(w.GetContentSize().top, d.barHeight + 3 * DpiPoints::ToPixels(0.875));
  const RECT radio = d.modeRadio->Impl().left == 0 ? RECT{} : RECT{d.modeRadio->Impl().left, 0, 0, 0};
  EXPECT_GE(radio.left, d.status->x + d.status->width);
  // Nothing is selected yet, so there is no hedge to offer.
  EXPECT_FALSE(d.hedgeButton->enabled);
  // A leg that can be taken out of its hedge offers the bar left of the radio.
  Select({LegOf("IBM", true)});
  EXPECT_TRUE(d.hedgeBarShown);
  EXPECT_TRUE(d.hedgeButton->enabled);
  EXPECT_LT(d.hedgeButton->x, d.modeRadio->Impl().left);
  EXPECT_LT(d.quantitySpin->GetRect().right, d.modeRadio->Impl().left);
  // Another view takes it away at the next selection change.
  d.SetMode(NBExecutionsWndImpl::kBasic);
  Advance();
  w.OnSelectionChanged();
  EXPECT_FALSE(d.hedgeBarShown);
}

TEST_F(ExecutionsWindowTest, TheMenuFollowsTheSelectedLegs) {
  MakeModel();
  NBExecutionsWnd& w = Open();
  // Without test mode and the manual executor this entry is missing from the menu and not just
  // greyed, which is why Present() is asked here and Enabled() further down.
  EXPECT_FALSE(Present(NBExecutionsWnd::kCmdFillShares));
  config.Test().TestMode.Set(true, false);
  config.Test().ManualExecutor.Set(true, false);
  EXPECT_TRUE(Present(NBExecutionsWnd::kCmdFillShares));
  EXPECT_FALSE(Enabled(NBExecutionsWnd::kCmdPin));
  EXPECT_TRUE(Enabled(NBExecutionsWnd::kCmdRehedgeAll));
  EXPECT_TRUE(Enabled(NBExecutionsWnd::kCmdSelectAll));
  EXPECT_TRUE(Enabled(NBExecutionsWnd::kCmdCopyAll));
  // A hedged stock leg can be pinned, but it has no option to close and no order to cancel.
  Select({LegOf("IBM", true)});
  EXPECT_TRUE(Enabled(NBExecutionsWnd::kCmdPin));
  EXPECT_FALSE(Enabled(NBExecutionsWnd::kCmdCloseInCOE));
  EXPECT_FALSE(Enabled(NBExecutionsWnd::kCmdCancelSelected));
  Select(RowsOf(call55->symbol));
  EXPECT_TRUE(Enabled(NBExecutionsWnd::kCmdCloseInCOE));
  // A prospective order's leg.
  auto fork = account->impl->bpModel;
  // The order goes into the account's model directly, so the edit notice has to be posted by hand
  // for the window to rebuild and show the new leg.
  fork->AddOrder(true, 100, 77, msft, 20, 20, 20);
  account->NotifyObservers(AccountMessages::MsgBPModelEdit::Make(account.get()));
  Settle();
  Advance();
  std::shared_ptr<ExecutionRow> prospective;
  // MSFT now has a filled leg and the order's leg; the opening state tells them apart.
  for (auto& r : RowsOf("MSFT"))
    if (r->leg->state == bpm::kOpening) prospective = r;
  ASSERT_TRUE(prospective);
  Select({prospective});
  EXPECT_TRUE(Enabled(NBExecutionsWnd::kCmdCancelSelected));
  EXPECT_TRUE(Enabled(NBExecutionsWnd::kCmdFillShares));
  // Order of the entries: the leg commands, a separator, the grid's own, "Copy All".
  const auto items = Menu();
  EXPECT_EQ(items.front().first, NBExecutionsWnd::kCmdFillShares);
  EXPECT_EQ(items.back().first, NBExecutionsWnd::kCmdCopyAll);
  EXPECT_EQ(items[8].first, 0u);
  // In the basic view every leg command is off; "Rehedge All" finds no legs.
  w.impl->SetMode(NBExecutionsWndImpl::kBasic);
  // The list is filled before the delay that the change of view started has passed, so the coming
  // rebuild already finds the execution.
  account->executions = {Fill(ibm, 100, 50)};
  Advance();
  wnd->SelectAll();
  EXPECT_FALSE(Enabled(NBExecutionsWnd::kCmdPin));
  EXPECT_TRUE(Enabled(NBExecutionsWnd::kCmdRehedgeAll));
  w.SendMessage(WM_COMMAND, NBExecutionsWnd::kCmdRehedgeAll, 0);
  EXPECT_TRUE(confirmations.empty());
}

TEST_F(ExecutionsWindowTest, CloseInCOEHandsTheNetOpenedLegsToTheGroup) {
  auto model = MakeModel();
  // An option of a second underlier, needed further down for a selection that names no single
  // underlier.
  model->AddFill(Fill(Option(msft, 'C', 25), -3, 1));
  // The program's complex order window: its layout type as the application installs it,
  // opened through the window manager.
  struct OpenedLayouts : nbui::frame::StandInWindowManager {
    OpenedLayouts() : nbui::frame::StandInWindowManager(nbtest::StandInHosts()) {}
    // Records the layout and opens nothing, so the test can see which kind of window was asked for
    // without creating one.
    Opened OpenDetachedWindow(const std::shared_ptr<nbui::frame::Layout>& layout, plat::POINT) override {
      layouts.push_back(layout);
      return {};
    }
    // The manager is a local of the test, and the program holds a plain pointer to it. Clearing
    // that in the destructor also covers a test that leaves early through a failed ASSERT.
    ~OpenedLayouts() override { nbtest::UseWindowManager(nullptr); }
    std::vector<std::shared_ptr<nbui::frame::Layout>> layouts;
  } manager;
  config.Rights().MarketPerm.value.insert("OPTIONS");
  nbui::options::InstallOptionWindows();
  manager.context = manager.context.WithConfig(&config);  // the windows it makes read the test's
  nbtest::UseWindowManager(&manager);
  NBExecutionsWnd& w = Open();
  // The window joined a group at creation.
  std::shared_ptr<Group> group = w.GetGroup();
  ASSERT_TRUE(group);
  OptionsMember member;
  // The member joins the same group as the window. It receives what the window sends to the group,
  // as a complex order window would.
  member.SetGroup(group);
  Settle();
  Advance();
  // No filter: the legs' own underlier; the stock leg sets the equity part.
  Select({RowsOf(call55->symbol).at(0), RowsOf(put45->symbol).at(0), RowsOf("IBM").at(0), RowsOf("IBM").at(1)});
  w.SendMessage(WM_COMMAND, NBExecutionsWnd::kCmdCloseInCOE, 0);
  Settle();
  ASSERT_EQ(manager.layouts.size(), 1u);
  EXPECT_TRUE(nbcommon::nb_adt::is<nbui::frame::LayoutCOE>(*manager.layouts[0]));
  EXPECT_EQ(group->GetSymbol(), "IBM");
  ASSERT_EQ(member.received.size(), 1u);
  // The two IBM lines of 200 and 100 shares are added up to one stock part of 300. The options
  // keep their signs, -2 and -1: they are the positions held, and "closing" says what is to be
  // done with them.
  EXPECT_EQ(member.received[0], "IBM: " + call55->symbol + "=-2 " + put45->symbol + "=-1 stock=300 page -1 target 0 closing");
  // Legs of two underliers without a filter: nothing is sent.
  Select({RowsOf(call55->symbol).at(0), RowsOf("!MSFT 310117C25").at(0)});
  w.SendMessage(WM_COMMAND, NBExecutionsWnd::kCmdCloseInCOE, 0);
  Settle();
  // The count is still one, so the message received before is the only one; a selection that is
  // refused sends nothing, not even an empty message.
  EXPECT_EQ(member.received.size(), 1u);
  // Only stock: nothing.
  Select({RowsOf("MSFT").at(0)});
  w.SendMessage(WM_COMMAND, NBExecutionsWnd::kCmdCloseInCOE, 0);
  Settle();
  EXPECT_EQ(member.received.size(), 1u);
  // The member leaves while the group is still alive, since it is a local and is destroyed at the
  // end of the test.
  member.SetGroup(nullptr);
}

TEST_F(ExecutionsWindowTest, CopyAllOfAnEmptyListCopiesTheHeaderAlone) {
  NBExecutionsWnd& w = Open("V1:WM:0");
  w.SendMessage(WM_COMMAND, NBExecutionsWnd::kCmdCopyAll, 0);
  const std::string text = plat::GetClipboardText();
  // One line break means one line: the column titles. The next check asks whether the text begins
  // with "Time", by searching backwards from position 0.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  EXPECT_EQ(text.rfind("Time", 0), 0u) << text;
}

TEST_F(ExecutionsWindowTest, TheHedgeBarOffersBreakOrHedgeWithItsQuantityAndBoundsTheSpin) {
  MakeModel();
  NBExecutionsWnd& w = Open();
  auto& d = *w.impl;
  // One leg of the covered call: break it.
  Select({LegOf("IBM", true)});
  ASSERT_TRUE(d.hedgeBarShown);
  EXPECT_EQ(d.hedgeButton->Label(), "Break");
  // The quantity is in shares: the whole hedge covers 200, so up to 200 can be taken out of it.
  EXPECT_EQ(d.spinMax, 200);
  // Two uncovered short options: a strangle of the smaller quantity.
  Select({LegOf(put45->symbol, false), LegOf(call60->symbol, false)});
  EXPECT_EQ(d.hedgeButton->Label(), "Hedge");
  // One contract on each side comes to 100 shares.
  EXPECT_EQ(d.spinMax, 100);
  EXPECT_EQ(d.quantitySpin->GetValueText(), "100");
  // Steps: Ctrl's 500 leaves the range; one down from 100 stays inside.
  EXPECT_EQ(w.SpinStep(true, false, false, true), 0);
  EXPECT_EQ(w.SpinStep(false, false, false, false), -100);
  EXPECT_EQ(w.SpinStep(false, false, false, true), 0);
  // 250 is above the limit of 100 and is not shown. 40 is within the range and is taken as typed,
  // although it is no whole contract.
  w.SpinText("250");
  EXPECT_EQ(d.quantitySpin->GetValueText(), "100");
  w.SpinText("40");
  EXPECT_EQ(d.quantitySpin->GetValueText(), "40");
  // Legs of two underliers, and level 0, offer nothing.
  Select({LegOf(put45->symbol, false), LegOf("MSFT", false)});
  EXPECT_FALSE(d.hedgeBarShown);
  // The parameters are copied, changed and set as a new object. The model is changed in place, so
  // selecting again is enough for the bar to be worked out with the new level.
  auto levelZero = std::make_shared<BPCalcParameters>(*account->impl->bpModel->Parameters());
  levelZero->optionRightsLevel = 0;
  account->impl->bpModel->SetParameters(levelZero);
  Select({LegOf("IBM", true)});
  EXPECT_FALSE(d.hedgeBarShown);
}

TEST_F(ExecutionsWindowTest, AHedgeChangeIsConfirmedByTheRequirementItMakesAndTheSetting) {
  auto model = MakeModel();
  NBExecutionsWnd& w = Open();
  // Reads the requirement of the model the account has at the time of the call, and serves after
  // the change too. The account is asked anew each time because MakeModel() gives it another model
  // in every case below.
  auto before = [&] { return account->impl->bpModel->TotalRequirement(); };
  // The table shows the rule: a change that raises the requirement beyond the buying power is
  // asked about even with the setting off, and with a warning. The others are asked about only
  // when the setting is on.
  struct Case {
    const char* name;
    bool confirmSetting;
    double buyingPower;
    bool breakIt;  // take the stock out of the covered call (raises), else cover the 60 call (lowers)
    bool accept;
    size_t rows;   // 0: applied without a dialog
    bool warning;
    bool applied;
  } cases[] = {
      {"lowering, setting off", false, 1e9, false, true, 0, false, true},
      {"lowering, setting on", true, 1e9, false, true, 2, false, true},
      {"raising within the buying power, setting off", false, 1e9, true, true, 0, false, true},
      {"raising within the buying power, setting on", true, 1e9, true, true, 2, false, true},
      {"raising beyond the buying power", false, 1, true, true, 3, true, true},
      {"declined", true, 1e9, true, false, 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh model, as the one before may have changed the hedges. The
    // notice and the delay bring the open window's lines up to the new legs, so that LegOf() finds
    // rows of this model.
    MakeModel();
    account->NotifyObservers(AccountMessages::MsgBPModelEdit::Make(account.get()));
    Settle();
    Advance();
    config.Trading().bpHedgeChangeConfirm.Set(c.confirmSetting, false);
    // With a buying power of 1, taking the stock out of its hedge goes beyond it; 1e9 is far more
    // than these few positions need.
    account->baseBP[0] = c.buyingPower;
    answer = c.accept;
    confirmations.clear();
    const int editsBefore = edits;
    const double was = before();
    // Breaking frees the 55 calls from their cover, which raises the requirement. The other choice
    // puts the 100 free IBM under the short 60 call, which lowers it.
    if (c.breakIt)
      Select({LegOf("IBM", true)});
    else
      Select({LegOf("IBM", false), LegOf(call60->symbol, false)});
    ASSERT_TRUE(w.impl->hedgeBarShown);
    w.ApplyHedgeChange();
    Settle();
    if (c.rows == 0) {
      EXPECT_TRUE(confirmations.empty());
    } else {
      ASSERT_EQ(confirmations.size(), 1u);
      const auto& details = *confirmations[0].at(0);
      EXPECT_EQ(details.title, "Confirm BP Hedge Change");
      // Stops the test on a wrong count, because the rows are read by index below. Two rows
      // compare the requirement before and after; the third, when there is one, holds the warning.
      ASSERT_EQ(details.rows.size(), c.rows);
      EXPECT_EQ(details.rows[0]->label, "BP Original");
      EXPECT_EQ(details.rows[0]->value, "$" + AmountText(was) + "  Original BP in use");
      EXPECT_EQ(details.rows[1]->label, "BP Modified");
      EXPECT_EQ(details.rows[1]->kind, c.warning ? 1 : 0);
      if (c.warning) EXPECT_EQ(details.rows[2]->value, "Change Exceeds BP Available $1.00");
    }
    // An applied change sends exactly one edit notice, and a declined one sends none and leaves
    // the requirement as it was.
    EXPECT_EQ(edits, editsBefore + (c.applied ? 1 : 0));
    EXPECT_EQ(before() != was, c.applied) << was << " " << before();
    if (c.breakIt && c.applied) EXPECT_GT(before(), was);
    if (!c.breakIt && c.applied) EXPECT_LT(before(), was);
  }
}

// A committed change logs under "Current Model": the hedge button the fork's whole model after
// the commit (its heading and the new total requirement), rehedging the changed underliers'
// groups as they now stand, not the emptied ones the commit left behind.
TEST_F(ExecutionsWindowTest, ACommittedChangeLogsTheUnderliersModel) {
  NBExecutionsWnd& w = Open();
  // Without the question, both commands commit at once, so the log text is there when the test
  // looks for it.
  config.Trading().bpHedgeChangeConfirm.Set(false, false);
  std::vector<std::string> logged;
  // The log function keeps references to locals of this test. This object is declared after
  // `logged` and so is destroyed before it, which clears the function in time even when an ASSERT
  // ends the test early.
  struct Unhook {
    ~Unhook() { nbtest::PlainAccountServices().debugLog = nullptr; }
  } unhook;
  nbtest::PlainAccountServices().debugLog = [&](const std::string& category, const std::string& text) {
    // Other categories are ignored. The account's name is part of the category.
    if (category == "Current Model " + account->name) logged.push_back(text);
  };
  struct Case {
    const char* name;
    std::function<void()> change;
    std::vector<std::string> underliers;  // described, in this order; none: the fork's whole model
  } cases[] = {
      {"hedge button",
       [&] {
         Select({LegOf("IBM", false), LegOf(call60->symbol, false)});
         w.ApplyHedgeChange();
       },
       {}},
      {"rehedge all", [&] { w.OnRehedgeAll(); }, {"IBM", "MSFT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeModel();
    account->NotifyObservers(AccountMessages::MsgBPModelEdit::Make(account.get()));
    Settle();
    Advance();
    // Emptied after the new model has been announced, so that what follows was logged by the
    // command alone.
    logged.clear();
    c.change();
    Settle();
    ASSERT_EQ(logged.size(), 1u);
    if (c.underliers.empty()) {
      const std::string live = account->impl->bpModel->ToString();
      // Takes the tail of the model's description from its last "Total Requirement = " onwards.
      // The log must begin with the heading and end with this same tail; the part between them is
      // not compared.
      const std::string total = live.substr(live.rfind("Total Requirement = "));
      EXPECT_EQ(logged[0].rfind("Calculation BP Model\n", 0), 0u) << logged[0];
      ASSERT_GE(logged[0].size(), total.size());
      EXPECT_EQ(logged[0].substr(logged[0].size() - total.size()), total) << logged[0];
      continue;
    }
    std::string now;
    for (const std::string& u : c.underliers) {
      // An underlier without a group would describe itself as an empty text, and two empty texts
      // would compare equal. This check rules that out.
      EXPECT_FALSE(account->impl->bpModel->ToString(u).empty()) << u;
      now += account->impl->bpModel->ToString(u);
    }
    EXPECT_EQ(logged[0], now);
  }
}

// The texts of every shown line in order, each line's cells in a fixed order.
std::vector<std::string> LineTexts(const std::vector<std::shared_ptr<ExecutionRow>>& rows) {
  // Splits each line's text at the spaces, sorts the pieces and joins them again, so that "b a"
  // and "a b" both become "a|b|". Two lines with the same cells thus compare equal whatever order
  // the cells are written in.
  std::vector<std::string> out;
  for (const auto& r : rows) {
    std::string text = r->ToString();
    std::vector<std::string> parts;
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
      end = text.find(' ', at);
      if (end == std::string::npos) end = text.size();
      parts.push_back(text.substr(at, end - at));
    }
    std::sort(parts.begin(), parts.end());
    std::string line;
    for (const auto& p : parts) line += p + "|";
    out.push_back(line);
  }
  return out;
}

TEST_F(ExecutionsWindowTest, AStrategyRebuildKeepsTheLinesOfUnchangedLegsAndShowsWhatANewBuildShows) {
  auto model = MakeModel();
  NBExecutionsWnd& w = Open();
  config.Trading().bpHedgeChangeConfirm.Set(false, false);
  const auto rebuild = [&] {
    account->NotifyObservers(AccountMessages::MsgBPModelEdit::Make(account.get()));
    Settle();
    Advance();
  };
  // The same lines again, from a build that starts over.
  const auto madeAnew = [&] {
    // Without the kept lines, the build has nothing to reuse and makes a line for every leg.
    // Calling InitLines() directly needs no delay. The rows shown before are replaced, so pointers
    // to them must be fetched again afterwards.
    w.impl->legLines.clear();
    w.impl->InitLines();
    Settle();
    return LineTexts(Rows());
  };
  // The sum line's figures: those of a build that starts over, whatever lines were kept.
  const auto sums = [&] {
    const ExecutionSumRow& s = *w.impl->sumRow;
    return std::vector<double>{s.Requirement(), s.Initial(), s.Maintenance(), s.TotalPrice(), s.TotalPriceOvernight()};
  };
  const auto first = Rows();
  ASSERT_EQ(first.size(), 6u);
  rebuild();
  // Compares the pointers and not the texts: a rebuild without a change must show the very same
  // row objects in the same order.
  EXPECT_EQ(Rows(), first);
  auto msft = RowsOf("MSFT");
  ASSERT_EQ(msft.size(), 1u);

  // The steps build on each other, as they all change the same model. They cover three cases: a
  // leg that moves into a hedge, lines pushed down by a fill of an earlier underlier, and a change
  // inside an execution whose line is kept.
  struct Step {
    const char* name;
    std::function<void()> change;
  } steps[] = {
      {"the 60 call covered",
       [&] {
         Select({LegOf("IBM", false), LegOf(call60->symbol, false)});
         w.ApplyHedgeChange();
         Settle();
       }},
      {"a new fill of an underlier listed first", [&] { account->impl->bpModel->AddFill(Fill(ibm, 100, 51)); }},
      {"a fill's market changed in place", [&] { msft[0]->execution->market = "ARCA"; }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const auto before = Rows();
    step.change();
    rebuild();
    const auto rows = Rows();
    // None of the steps changes the MSFT leg's place in a hedge, so its row object must survive
    // each of them.
    EXPECT_NE(std::find(rows.begin(), rows.end(), msft[0]), rows.end());
    // Each fill with one line before and after keeps its line, wherever its leg now comes.
    auto ofFill = [](const std::vector<std::shared_ptr<ExecutionRow>>& lines, const ExecutionRow& like) {
      std::vector<std::shared_ptr<ExecutionRow>> out;
      for (const auto& l : lines)
        if (l->execution == like.execution) out.push_back(l);
      return out;
    };
    for (const auto& row : rows) {
      // A fill can be split over several lines, as the 300 IBM are at first, and then it is not
      // clear which line should be the same as before. Such fills are passed over, and the check
      // is made where there is one line on both sides.
      const auto was = ofFill(before, *row);
      if (was.size() == 1 && ofFill(rows, *row).size() == 1)
        EXPECT_EQ(row.get(), was[0].get()) << row->GetCell(COL_INSTRUMENT)->GetText();
    }
    // Read before madeAnew(), which fills the sum line again. The figures are compared for exact
    // equality, so a sum carried on from kept lines may not even differ by rounding.
    const auto keptSums = sums();
    EXPECT_EQ(LineTexts(rows), madeAnew());
    EXPECT_EQ(keptSums, sums());
    // madeAnew() has replaced the row objects, so the one to follow through the next step is
    // fetched again.
    msft = RowsOf("MSFT");
    ASSERT_EQ(msft.size(), 1u);
  }
  EXPECT_EQ(msft[0]->GetCell(COL_MARKET)->GetText(), "ARCA");

  // A line the window let go of between builds is not kept: its leg gets a line again.
  w.RemoveRow(msft[0]);
  Settle();
  rebuild();
  // Texts and sums are taken before the build that starts over, for the same reason as in the
  // steps above.
  const auto lines = LineTexts(Rows());
  const auto keptSums = sums();
  EXPECT_EQ(RowsOf("MSFT").size(), 1u);
  EXPECT_EQ(lines, madeAnew());
  EXPECT_EQ(keptSums, sums());
}

TEST_F(ExecutionsWindowTest, PinsTakeWholeHedgesAndRehedgingLeavesThemWhereTheyAre) {
  MakeModel();
  NBExecutionsWnd& w = Open();
  config.Trading().bpHedgeChangeConfirm.Set(false, false);
  // Pin the covered call through its stock leg.
  const int editsBefore = edits;
  Select({LegOf("IBM", true)});
  w.OnPin();
  Settle();
  // One pin is one edit, even though it takes in both legs of the hedge.
  EXPECT_EQ(edits, editsBefore + 1);
  Advance();
  int pinned = 0;
  std::vector<std::string> pinnedSymbols;
  for (auto& r : Rows())
    if (r->leg->fixed) {
      ++pinned;
      pinnedSymbols.push_back(r->symbol);
      EXPECT_EQ(r->GetCell(COL_HEDGEPIN)->GetText(), "Pin");
    }
  // The stock line of 200 and the 55 call: selecting one leg pinned the other as well. The free
  // 100 IBM belong to another leg and stay unpinned.
  EXPECT_EQ(pinned, 2);
  EXPECT_NE(std::find(pinnedSymbols.begin(), pinnedSymbols.end(), call55->symbol), pinnedSymbols.end());
  // Rehedging only pinned legs does nothing.
  std::vector<std::shared_ptr<ExecutionRow>> pinnedRows;
  for (auto& r : Rows())
    if (r->leg->fixed) pinnedRows.push_back(r);
  Select(pinnedRows);
  // The new count is needed because the pin itself has already sent an edit.
  const int beforeRehedge = edits;
  w.OnRehedgeSelected();
  Settle();
  EXPECT_EQ(edits, beforeRehedge);
  // "Rehedge All" leaves the pinned hedge alone.
  w.OnRehedgeAll();
  Settle();
  Advance();
  // Both are checked: the hedge must still be pinned and still be a covered call, as a rehedge
  // could keep one and lose the other.
  EXPECT_TRUE(RowsOf(call55->symbol).at(0)->leg->fixed);
  EXPECT_EQ(RowsOf(call55->symbol).at(0)->leg->strategy, bpm::kCoveredCall);
  // Unpin through the other leg releases the whole hedge.
  Select({RowsOf(call55->symbol).at(0)});
  w.OnUnpin();
  Settle();
  Advance();
  // Only the call was selected, so this also shows that the stock leg was released with it.
  for (auto& r : Rows()) EXPECT_FALSE(r->leg->fixed) << r->symbol;
}

TEST_F(ExecutionsWindowTest, ARefusedModelEditNoticeIsLoggedAndNotDelivered) {
  MakeModel();
  // Closed before the window opens, and used for the window's own notices only. The account and
  // the rest of the fixture go on working.
  noticeMemory->Close();  // a closed group refuses every block
  NBExecutionsWnd& w = Open();
  const int editsBefore = edits;
  Select({LegOf("IBM", true)});
  // The pin itself is allowed here; what fails is the memory for its notice, so the counter does
  // not move.
  w.OnPin();
  Settle();
  EXPECT_EQ(edits, editsBefore);
}

TEST_F(ExecutionsWindowTest, TheSumRowIsDrawnUnderTheList) {
  MakeModel();
  NBExecutionsWnd& w = Open();
  w.UpdateWnd();
  Settle();
  CRect client;
  w.CWnd::GetClientRect(&client);
  nbui::draw::Canvas canvas(client);
  // The log is shared between tests, so what earlier ones have drawn is cleared first.
  gridtest::TextLog().clear();
  // Text drawn from here on goes into the log. The factory is put back right after painting, so
  // the picture made below gets real text again.
  nbui::draw::TextRenderer::SetFactory([] { return std::make_unique<gridtest::RecordingTextRenderer>(); });
  w.PaintContent(canvas);
  nbui::draw::TextRenderer::SetFactory(nullptr);
  std::vector<std::string> texts;
  for (const auto& t : gridtest::TextLog()) texts.push_back(t.text);
  // Drawn aligned on the point: "17,480" and ".00".
  EXPECT_TRUE(std::find(texts.begin(), texts.end(), "17,480") != texts.end()) << ::testing::PrintToString(texts);
  // The picture is made on request: without this variable the test ends with the check above and
  // writes no file.
  if (const char* dir = std::getenv("NB_SHOT_DIR")) {
    CRect listClient;
    w.ListBox()->GetClientRect(&listClient);
    nbui::draw::Canvas list(listClient);
    // The list is drawn in its own coordinates on a canvas of its own and then copied to the place
    // it has in the window.
    w.ListBox()->Draw(list);
    canvas.GetView().CopyFrom(w.GridImpl().listRect.left, w.GridImpl().listRect.top, list.GetView(), list.GetRect());
    WritePng(std::string(dir) + "/executions_window.png", CopyView(canvas.GetView()));
  }
}

TEST_F(ExecutionsWindowTest, BothWindowTypesMakeThisWindowOnceInstalled) {
  InstallExecutionsWnd();
  for (const char* name : {"Executions", "Requirements"}) {
    std::shared_ptr<Layout> made = CreateLayoutForType(name, &config);
    // The maker is taken out again before the checks, so that a failed ASSERT does not leave this
    // name's maker installed for other tests. The layout it has made is not affected.
    SetLayoutTypeMaker(name, nullptr);
    // Also guards the unchecked cast on the next line.
    ASSERT_TRUE(made && nb_adt::is<LayoutExecutionsWnd>(*made)) << name;
    auto& kind = static_cast<LayoutExecutionsWnd&>(*made);
    EXPECT_EQ(kind.creator, &NewNBExecutionsWnd);
    EXPECT_EQ(kind.windowTypeName, name);
    // The "New" menu opens it by its picture's command.
    EXPECT_EQ(kind.menuCommandId, 3104);
    EXPECT_EQ(kind.menuGroup, "Account");
    EXPECT_EQ(kind.orderNumber, 500400);
    // The catalogue holds the columns that can be chosen. "Detailed" has as many as the catalogue,
    // 23, and "Default" 14 of them.
    EXPECT_EQ(kind.catalogue.size(), 23u);
    EXPECT_EQ(kind.FindColumnSet("Default")->size(), 14u);
    EXPECT_EQ(kind.FindColumnSet("Detailed")->size(), 23u);
  }
}
