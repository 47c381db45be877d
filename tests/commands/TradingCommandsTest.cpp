// The confirmable, trading, simple and custom commands: where a confirmed command goes, the
// popup keys, the orders a custom command builds, the results of the trading pipeline and
// the popup's title and price.
#include <gtest/gtest.h>

#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/TestGroups.h"
#include "Business/quotes/QuoteMessages.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Business/accounts/PendingOrder.h"
#include "Business/accounts/PendingSupervisor.h"
#include "Business/orders/Order.h"
#include "Business/marketdata/Quote.h"
#include "Business/marketdata/QuoteSelection.h"
#include "commands/CommandCustom.h"
#include "commands/CommandECN.h"
#include "commands/CommandEOI.h"
#include "commands/CommandOEW.h"
#include "commands/CommandRoute.h"
#include "commands/CommandTier.h"
#include "config/QVConfig.h"
#include "config/QVConfigCommandSettings.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "tests/Business/accounts/AccountTestSupport.h"
#include "tests/commands/CommandEnvironmentSupport.h"
#include "ui/frame/groups/Group.h"
#include "tests/support/NoCurrentConfig.h"
#include "tests/support/FakeConfigHosts.h"

using nbrt::Message;

using nbui::frame::Group;

using nbaccounts::Account;
using nbaccounts::ConfirmationList;
using nbaccounts::OrderConfirmer;
using nbaccounts::PendingOrder;
using nborders::Order;
using nborders::OrderArgs;
using nborders::cancel_type;
using nborders::tif;
namespace OrderFactory = nbaccounts::OrderFactory;
using nbconfig::CommandSize;
using nbconfig::QVConfig;
using nbconfig::QVConfigCommandSettings;
using nbconfig::QVConfigTrading;
using nbconfig::ValueDouble;
using nbmarketdata::Quote;
using nbmarketdata::SetGroupNotifier;
using nbcommands::AutomaticTimeInForce;
using nbcommands::Command;
using nbcommands::CommandConfirmable;
using nbcommands::CommandCustom;
using nbcommands::CommandECN;
using nbcommands::CommandEOI;
using nbcommands::CommandEnvironment;
using nbcommands::CommandOEW;
using nbcommands::CommandRoute;
using nbcommands::CommandTier;
using nbcommands::CommandTrading;
using nbcommands::CommandTradingSimple;
using nbcommands::CommandVisitorHierarchical;
using nbcommands::CurrentQuoteWindowSetTierSize;
using nbcommands::ExecutedConfirmation;
using nbcommands::ExecutedPtr;
using nbcommands::MakeCommand;
using nbcommands::NoTargetError;
using nbcommands::OEPopup;
using nbcommands::OrderEntryWndHooks;
using nbcommands::kModAlt;
using nbcommands::kModCtrl;
using nbcommands::kModShift;

namespace {

using PendingList = CommandTrading::PendingList;

// A popup that records what it is told and answers as scripted.
struct RecordingPopup : OEPopup {
  // The test sets accept to script the answer of Prepare and ordered to script that of Show. The
  // setters append to calls in the order they arrive, so tests can search for a single line.
  bool accept = true, ordered = false;
  int prepared = 0;
  std::vector<std::string> calls;
  bool Prepare(const std::shared_ptr<CommandConfirmable>&, CommandEnvironment&, bool) override {
    // Counts the attempt before answering, so a refused popup still shows up as prepared.
    ++prepared;
    return accept;
  }
  bool Show() override { return ordered; }
  void DismissPopup() override {}
  void SetSide(int32_t side) override { calls.push_back("side " + std::to_string(side)); }
  void SetTitle(int32_t, const std::string& t) override { calls.push_back("title " + t); }
  void SetSubtitle(int32_t, const std::string& t) override { calls.push_back("subtitle " + t); }
  void ShowSizeField(bool split) override { calls.push_back(split ? "split" : "nosplit"); }
  void SetSize(int32_t, int32_t shares) override { calls.push_back("size " + std::to_string(shares)); }
  void SetPrice(int32_t mode, const std::string& t) override { calls.push_back("price " + std::to_string(mode) + " " + t); }
  void SetTrackedPrice(double) override {}
  void AttachQuote() override {}
};

// Fixture that puts a recorder behind each exit of a command: the popup, the group notifier, the
// log, the posted text and the order confirmation. The tests run real commands and read what
// reached these members.
class Desk : public accttest::AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    config = std::make_unique<QVConfig>("desk", true, nbtest::QuietSectionHosts());
    account = &Make();
    // The popup is a member of the fixture, so the shared pointer gets an empty deleter. With the
    // default one, releasing the popup would delete memory that was never allocated on its own.
    OEPopup::Maker() = [this](bool, const nbconfig::ConfigHandle&, nbui::frame::GroupMemberWindow*) {
      return std::shared_ptr<OEPopup>(&popup, [](OEPopup*) {});
    };
    // Counts one message type only; other group traffic during a run does not disturb the expected
    // numbers.
    SetGroupNotifier([this](const std::shared_ptr<Group>&, const Message* m) {
      if (m && m->type == nbcommands::GroupMessages::kConfirmCommandEntered) ++groupMessages;
    });
    commands_.Output().log = [this](const std::string& c, const std::string& t) { logLines.push_back(c + "|" + t); };
    commands_.Output().post = [this](const std::string& t, int, uint32_t) { posted.push_back(t); };
    // Stands in for the user's yes or no. It notes which account was named and how many blocks
    // were shown, then returns confirmAnswer, so a test sets that member before it executes a
    // command.
    OrderConfirmer::Instance().showOrderConfirm = [this](const ConfirmationList& d, Account* a) {
      ++confirmations;
      confirmedAccount = a;
      confirmedBlocks = d.size();
      return confirmAnswer;
    };
  }
  void TearDown() override {
    // The hooks are reached through static accessors and outlive the test, while their lambdas
    // capture this fixture. Each must be cleared here, or a later test could call into a destroyed
    // object.
    OrderConfirmer::Instance().showOrderConfirm = nullptr;
    SetGroupNotifier(nullptr);
    OrderEntryWndHooks::ApplyCommandToVisible() = nullptr;
    // Released while the popup member still exists, and before the maker is cleared and the
    // configuration goes away.
    OEPopup::ReleaseInstance();
    OEPopup::Maker() = nullptr;
    config.reset();
    AccountFixture::TearDown();
  }

  std::shared_ptr<Quote> Q(const std::string& symbol, double bid, double ask) {
    return cmdtest::EquityQuote(symbol, bid, ask);
  }
  // Runs whose lines go to the output of the test's manager.
  CommandEnvironment Env(std::vector<std::shared_ptr<Quote>> quotes) {
    // Only raw pointers to the account and the configuration are handed over, so an environment
    // must not be used after TearDown.
    CommandEnvironment env = cmdtest::QuotesAndAccount(std::move(quotes), account, config.get());
    env.SetManager(&commands_.Manager());
    return env;
  }
  // Builds a custom command from the same text form a stored command has: the type prefix followed
  // by comma-separated KEY:value pairs. Keys left out keep the command's defaults, which is why a
  // text without BID:1 gives a sell.
  static std::shared_ptr<CommandCustom> Custom(const std::string& name, const std::string& text) {
    auto c = MakeCommand<CommandCustom>(name);
    c->ApplyParameterText("Custom:" + text);
    return c;
  }
  // Expects a normal order in first place: at() throws on an empty list, and a cancel would not
  // survive the cast. The reference points into the order, so the list must stay alive while it is
  // read.
  static const OrderFactory::PendingTerms& Terms(const PendingList& list) {
    return std::dynamic_pointer_cast<OrderFactory::PendingNormalOrder>(list.at(0))->Terms();
  }

  std::unique_ptr<QVConfig> config;
  Account* account = nullptr;
  RecordingPopup popup;
  int groupMessages = 0, confirmations = 0;
  size_t confirmedBlocks = 0;
  Account* confirmedAccount = nullptr;
  bool confirmAnswer = true;
  std::vector<std::string> logLines, posted;
  nbtest::TestCommandManager commands_;
};

TEST_F(Desk, ConfirmedCommandsGoToThePopupOrTheOrderEntryWindow) {
  struct Case {
    bool oewRight, keyboard, dialog, windowVisible;
    bool popupShown, opened;
    int messages;
  };
  // With the order entry window right, the popup needs both the keyboard mapping and the dialog
  // setting; rows four and five each lack one of them and go to the window. Without the right the
  // popup is used whatever the other two say.
  const Case cases[] = {
      {false, false, false, true, true, false, 1},  // no order entry window right: the popup
      {false, true, true, false, true, false, 1},
      {true, true, true, true, true, false, 1},    // keyboard mapping with the dialog: the popup
      {true, true, false, true, false, false, 1},  // a visible window takes it
      {true, false, true, false, false, true, 2},  // no window: one opens and gets a second message
  };
  for (const Case& c : cases) {
    config->Rights().UserRightsOrderEntryWindow.Set(c.oewRight, false);
    config->Rights().UserRightsKeyboardMapping.Set(c.keyboard, false);
    config->Rights().OrderEntryDialog.Set(c.dialog, false);
    // The hook returns true when no visible window took the command, hence the negation. That
    // answer makes the command open a window and send the group message a second time, as in the
    // last row.
    OrderEntryWndHooks::ApplyCommandToVisible() = [&](const std::shared_ptr<Group>&) { return !c.windowVisible; };
    groupMessages = 0;
    popup.prepared = 0;
    logLines.clear();
    // C:1 asks for confirmation, so Execute ends in an ExecutedConfirmation. Commands in the later
    // tests without it go on to create their orders directly.
    auto command = Custom("BUYIT", "C:1,MM:ARCA");
    CommandEnvironment env = Env({Q("IBM", 10, 10.05)});
    env.Store<std::shared_ptr<Group>>("GROUP", std::make_shared<Group>(nbtest::TestGroups(), 3));
    ExecutedPtr r = command->Execute(env);
    auto* confirmation = dynamic_cast<ExecutedConfirmation*>(r.get());
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->popupShown, c.popupShown);
    EXPECT_EQ(confirmation->orderEntryWindowOpened, c.opened);
    EXPECT_EQ(groupMessages, c.messages);
    EXPECT_EQ(popup.prepared, c.popupShown ? 1 : 0);
    ASSERT_FALSE(logLines.empty());
    // The window part reads Populated whenever no window was opened, even if the popup took the
    // command. The result is Cancelled in each row because the scripted popup reports no order.
    EXPECT_EQ(logLines.back(), std::string("BUYIT|Order Entry Popup:") + (c.popupShown ? "Shown" : "Not Shown") +
                                   " OEW2:" + (c.opened ? "Opened" : "Populated") + " RESULT:Cancelled");
  }
}

TEST_F(Desk, ConfirmationAnswersOfThePopupAndTheHook) {
  config->Rights().UserRightsOrderEntryWindow.Set(false, false);
  auto command = Custom("BUYIT", "C:1,MM:ARCA");
  CommandEnvironment env = Env({Q("IBM", 10, 10.05)});
  // Show now answers true, which alone turns the result from Cancelled into an attempted order.
  popup.ordered = true;
  auto r = std::dynamic_pointer_cast<ExecutedConfirmation>(command->Execute(env));
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->orderAttempted);
  EXPECT_EQ(logLines.back(), "BUYIT|Order Entry Popup:Shown OEW2:Populated RESULT:Order Attempted (above)");

  popup.accept = false;
  CommandEnvironment env2 = Env({Q("IBM", 10, 10.05)});
  // The clone runs against a popup that refuses in Prepare. The refusal comes back as error text
  // naming the command, which also shows that the clone kept its name.
  r = std::dynamic_pointer_cast<ExecutedConfirmation>(command->Clone()->Execute(env2));
  EXPECT_EQ(r->GetErrorText(), "Order Entry Dialog not yet implemented for: BUYIT");

  // A hook that wants no confirmation: the environment's message, nothing asked.
  auto quiet = Custom("QUIET", "C:1");
  // The hook runs before any popup is prepared. Returning false ends the run, and the text stored
  // under "Message" becomes the result's error.
  quiet->confirmHook = [](CommandConfirmable&, CommandEnvironment&) { return false; };
  CommandEnvironment env3 = Env({Q("IBM", 10, 10.05)});
  env3.Store<std::string>("Message", "held back");
  popup.prepared = 0;
  r = std::dynamic_pointer_cast<ExecutedConfirmation>(quiet->Execute(env3));
  EXPECT_EQ(r->GetErrorText(), "held back");
  EXPECT_EQ(popup.prepared, 0);
}

// Records the adjustments the popup keys ask for.
class KeyRecorder : public CommandConfirmable {
 public:
  using CommandConfirmable::CommandConfirmable;
  // Copies the recorder with its calls, so a clone keeps the overriding methods and still records
  // instead of adjusting an order.
  std::shared_ptr<Command> Clone() const override { return std::make_shared<KeyRecorder>(*this); }
  bool AdjustPrice(CommandEnvironment&, double d) override { return Note("price", d); }
  bool AdjustSecondaryPrice(CommandEnvironment&, double d) override { return Note("price2", d); }
  bool AdjustSize(CommandEnvironment&, int32_t a, bool) override { return Note("size", a); }
  bool StepRoute(CommandEnvironment&, bool back) override { return Note(back ? "route-" : "route+", 0); }
  bool StepBook(CommandEnvironment&, bool up) override { return Note(up ? "book+" : "book-", 0); }
  bool Note(const std::string& what, double v) {
    char buf[32];
    // The %g format drops trailing zeros, so 0.01 and 100 come out as they are written in the
    // tables. Steps without an amount are noted with 0.
    std::snprintf(buf, sizeof buf, "%g", v);
    calls.push_back(what + " " + buf);
    return true;
  }
  std::vector<std::string> calls;
};

TEST_F(Desk, PopupKeysByModeAndSettings) {
  struct Case {
    const char* name;
    uint32_t key, mods;
    int32_t hmode, vmode;
    bool classic, penny;
    std::string call;
  };
  // The two modes say what the arrows act on. With hmode 2 left and right trade signs, so left
  // gives +0.01. With vmode 2 up and down move the secondary price, and 3 also reverses them. In
  // vmode 1 up walks the book unless the penny setting is on. In classic keys the period does
  // nothing without Shift, while otherwise it adds the size step of 100.
  const Case cases[] = {
      {"page up", 33, 0, 1, 1, false, false, "route+ 0"},
      {"page down", 34, 0, 1, 1, false, false, "route- 0"},
      {"up with pennies", 38, 0, 1, 1, false, true, "price 0.01"},
      {"down with pennies", 40, 0, 1, 1, false, true, "price -0.01"},
      {"up on the secondary price", 38, 0, 1, 2, false, false, "price2 0.01"},
      {"up reversed on the secondary", 38, 0, 1, 3, false, false, "price2 -0.01"},
      {"up without a price step walks the book", 38, 0, 1, 1, false, false, "book+ 0"},
      {"alt up in classic keys sizes by the tier", 38, kModAlt, 1, 1, true, false, "size 100"},
      {"right", 39, 0, 1, 1, false, false, "price 0.01"},
      {"left reversed", 37, 0, 2, 1, false, false, "price 0.01"},
      {"period by the size step", 190, 0, 1, 1, false, false, "size 100"},
      {"comma in classic keys with shift", 188, kModShift, 1, 1, true, false, "size -1"},
      {"period in classic keys without shift", 190, 0, 1, 1, true, false, ""},
      {"another key", 65, 0, 1, 1, false, false, ""},
  };
  QVConfigCommandSettings& cs = *config->CommandSettings();
  // The preset is applied after its value is set, so the step the keys use is the 0.01 given here.
  cs.priceIncr[0].Set(0.01, false);
  config->ApplyPriceIncrementPreset(0);
  for (const Case& c : cases) {
    cs.IncrOrgKeyboard.Set(c.classic, false);
    cs.IncrPennyKey.Set(c.penny ? 1u : 0u, false);
    cs.IncrMMKey.Set(1u, false);
    KeyRecorder k("K");
    CommandEnvironment env = Env({});
    bool priceChanged = false, sizeChanged = false;
    k.ApplyToOrderEntry(env, c.hmode, c.vmode, priceChanged, sizeChanged, nullptr, c.key, c.mods);
    // An empty string stands for a key that caused no adjustment, which lets the ignored keys
    // share the table. Only the first call is compared.
    EXPECT_EQ(k.calls.empty() ? std::string() : k.calls.front(), c.call) << c.name;
  }
}

// The popup's steps with Shift held: Shift+Ctrl its own, and all three held take Shift's
// price and size steps.
TEST_F(Desk, PopupStepsWithShiftCtrlAndAltHeldTakeShiftsSteps) {
  QVConfigCommandSettings& cs = *config->CommandSettings();
  // Slot 1 holds the steps for Shift and slot 3 those for Shift with Ctrl. They are given
  // different values, 0.10 against 0.25 and 300 against 400, so the result shows which slot was
  // read.
  cs.priceIncr[1].Set(0.10, false);
  cs.priceIncr[3].Set(0.25, false);
  config->ApplyPriceIncrementPreset(1);
  config->ApplyPriceIncrementPreset(3);
  cs.sizeIncr[1].Set(300u, false);
  cs.sizeIncr[3].Set(400u, false);
  cs.IncrOrgKeyboard.Set(false, false);
  const struct {
    const char* name;
    uint32_t key, mods;
    std::string call;
  } cases[] = {
      {"Shift+Right", 39, kModShift, "price 0.1"},
      {"Shift+Ctrl+Right", 39, kModShift | kModCtrl, "price 0.25"},
      {"Shift+Ctrl+Alt+Right", 39, kModShift | kModCtrl | kModAlt, "price 0.1"},
      {"Shift+period", 190, kModShift, "size 300"},
      {"Shift+Ctrl+period", 190, kModShift | kModCtrl, "size 400"},
      {"Shift+Ctrl+Alt+period", 190, kModShift | kModCtrl | kModAlt, "size 300"},
  };
  // The third and sixth rows hold Alt as well: the answer falls back to slot 1, 0.1 and 300,
  // although Ctrl is down. A test for Shift and Ctrl alone that ignored Alt would give 0.25 and
  // 400.
  for (const auto& c : cases) {
    KeyRecorder k("K");
    CommandEnvironment env = Env({});
    bool priceChanged = false, sizeChanged = false;
    k.ApplyToOrderEntry(env, 1, 1, priceChanged, sizeChanged, nullptr, c.key, c.mods);
    EXPECT_EQ(k.calls.empty() ? std::string() : k.calls.front(), c.call) << c.name;
  }
}

TEST_F(Desk, CustomOrdersCarryTheirRouteTagsAndTimeInForce) {
  struct Case {
    const char* name;
    const char* text;
    std::string route, tags;
    int32_t tif, display;
    double secondary;
    char side, visibility;
  };
  // A known code after the venue leaves the route and becomes a tag, while SMART stays part of the
  // route. The stop limit's second price is the ask plus its offset, 10.05 + 0.10 = 10.15. In the
  // placeholder row the tag of the code goes in front, LOC turns into MOC, and [2] drops out
  // because add-only is not set. A time in force of 0 clears the 500 visible shares, and DAY:1
  // overrides the 90.
  const Case cases[] = {
      {"venue and code", "BID:1,MM:ARCA-PPEG,PEG-OFFSET:0.03", "ARCA", "[P]", 28800, 0, 0.03, 'B', 'Y'},
      {"plain venue", "MM:NSDQ", "NSDQ", "", 28800, 0, 0, 'S', 'Y'},
      {"immediate or cancel shows nothing", "BID:1,MM:ARCA,TIF:0,VIS:500", "ARCA", "", 0, 0, 0, 'B', 'Y'},
      {"28801 goes as market day", "BID:1,MM:ARCA,TIF:28801", "ARCA", "", 99998, 0, 0, 'B', 'Y'},
      {"DAY wins", "BID:1,MM:ARCA,TIF:90,DAY:1", "ARCA", "", 99999, 0, 0, 'B', 'Y'},
      {"smart suffix", "BID:1,MM:INCA-SMART", "INCA-SMART", "", 28800, 0, 0, 'B', 'Y'},
      {"stop limit's secondary", "BID:1,MM:ARCA-STOPLIMIT,PB2:2,THROUGH2:0.10", "ARCA", "[LX]", 28800, 0, 10.15, 'B',
       'Y'},
      {"placeholder moves", "BID:1,MM:ARCA-MOC,OTYPE:[*].LOC.[2]", "ARCA", "[M][*].MOC.", 28800, 0, 0, 'B', 'Y'},
      {"hidden", "BID:1,MM:ARCA,VISIB:n,VIS:300", "ARCA", "", 28800, 300, 0, 'B', 'N'},
  };
  for (const Case& c : cases) {
    auto command = Custom("C1", c.text);
    CommandEnvironment env = Env({Q("IBM", 10, 10.05)});
    // Defaults are filled in before the orders are built, the same order the Desk tests use for a
    // market-on-close command further down.
    command->UpdateDefaults(env);
    PendingList list = command->CreatePendingOrders(env, Q("IBM", 10, 10.05));
    ASSERT_EQ(list.size(), 1u) << c.name;
    const auto& t = Terms(list);
    EXPECT_EQ(t.route, c.route) << c.name;
    EXPECT_EQ(t.orderType, c.tags) << c.name;
    EXPECT_EQ(t.timeInForce, c.tif) << c.name;
    EXPECT_EQ(t.visibleShares, c.display) << c.name;
    EXPECT_NEAR(t.secondaryPrice, c.secondary, 1e-9) << c.name;
    EXPECT_EQ(t.side, c.side) << c.name;
    EXPECT_EQ(t.displayFlag, c.visibility) << c.name;
    // The command must keep the same tags it wrote into the order, since a later build starts from
    // its own text.
    EXPECT_EQ(command->OrderTypes(), c.tags) << c.name;
  }
}

// A "Done Trade" ticket's commission goes with its order whole: a fraction of a dollar is
// not cut.
TEST_F(Desk, ADoneTradeCarriesItsWholeCommission) {
  // The values include 4.95 and 0.5, which an integer on the way would turn into 4 and 0. The
  // commission arrives in the order's awayValue field.
  for (const double commission : {4.95, 0.5, 12.0, 0.0}) {
    auto command = Custom("D", "BID:1,MM:GSCO-DONE");
    // to_string writes six decimals, so 4.95 travels as 4.950000 and parses back to the same
    // value.
    command->Parameter("COMMISSION")->SetText(std::to_string(commission));
    CommandEnvironment env = Env({Q("IBM", 10, 10.05)});
    PendingList list = command->CreatePendingOrders(env, Q("IBM", 10, 10.05));
    ASSERT_EQ(list.size(), 1u) << commission;
    EXPECT_DOUBLE_EQ(Terms(list).awayValue, commission);
  }
}

TEST_F(Desk, CustomTagsFlagsAndSetters) {
  // Add-only across two builds: the tag comes and goes; a code's tag leaves with its route.
  auto command = Custom("C1", "BID:1,MM:ARCA-MOC,ADDONLY:A");
  CommandEnvironment env = Env({Q("IBM", 10, 10.05)});
  // The build writes its tags back into the command, so a second build has to remove what no
  // longer applies. Otherwise [2] and [M] would stay after add-only and the route code are gone.
  command->CreatePendingOrders(env, Q("IBM", 10, 10.05));
  EXPECT_EQ(command->OrderTypes(), "[2][M]");
  command->SetAddOnly(0);
  command->SetPrimaryAndRoute(false, "ARCA");
  CommandEnvironment env2 = Env({Q("IBM", 10, 10.05)});
  command->CreatePendingOrders(env2, Q("IBM", 10, 10.05));
  EXPECT_EQ(command->OrderTypes(), "");

  // Opposite-side pricing of a peg unless named as a peg limit.
  auto peg = Custom("Peg Buy", "BID:1,MM:ARCA-PPEG");
  // Same parameters as the other peg; only the name differs, and it alone decides whether the
  // price comes from the opposite side. Renaming such a command therefore changes its pricing.
  auto pegLimit = Custom("Peg Limit Buy", "BID:1,MM:ARCA-PPEG");
  CommandEnvironment pegEnv = Env({Q("IBM", 10, 10.05)}), pegLimitEnv = Env({Q("IBM", 10, 10.05)});
  peg->CreatePendingOrders(pegEnv, Q("IBM", 10, 10.05));
  pegLimit->CreatePendingOrders(pegLimitEnv, Q("IBM", 10, 10.05));
  EXPECT_TRUE(peg->PricesOppositeSide());
  EXPECT_FALSE(pegLimit->PricesOppositeSide());
  EXPECT_EQ(peg->GetPegKind(), 'P');
  EXPECT_FALSE(peg->SetRoute(env, "NSDQ"));  // refused while pegged

  // The side letter setter.
  auto side = Custom("S", "BID:1");
  // The return value reports a change between buying and selling, not a change of letter. C still
  // buys, so the answer is false although the stored letter changes; S turns the command into a
  // sell and gives true.
  EXPECT_FALSE(side->SetBuy('C'));  // still buying: no change reported
  EXPECT_TRUE(side->IsBuy());
  EXPECT_EQ(side->SideLetter(), 'C');
  EXPECT_TRUE(side->SetBuy('S'));

  // Route defaults: the venue's reserve, hidden orders, market on close.
  config->CommandSettings()->Isld_HideAllOrders.Set(true, false);
  auto moc = Custom("M", "BID:1,MM:NSDQ-MOC");
  moc->UpdateDefaults(env);
  EXPECT_EQ(moc->DisplaySize(), static_cast<int32_t>(config->Trading().GetVenueReserve("NSDQ").first));
  EXPECT_EQ(moc->Visibility(), 'n');
  // Base 18 yields a price of 0 for both sides, which suits an order without a limit.
  EXPECT_EQ(moc->PriceBase(), 18);
}

TEST_F(Desk, RoundingAndDigitsFollowTheVenue) {
  config->Quotes()->ECNDigits.value = {{"FOUR", 4}, {"TWO", 2}};
  auto q = Q("IBM", 10, 10.05);
  q->low = 0.5;  // base increment 0.0001
  // At this low price the quote already asks for 0.0001. A venue with two digits must not make
  // that coarser, so the three rows agree.
  const std::pair<const char*, double> cases[] = {{"MM:FOUR", 0.0001}, {"MM:TWO", 0.0001}, {"MM:NONE", 0.0001}};
  for (const auto& [text, increment] : cases) {
    CommandEnvironment env = Env({q});
    EXPECT_DOUBLE_EQ(Custom("R", text)->CalcRoundingIncrement(env, "IBM"), increment) << text;
  }
  q->low = 5;  // base increment 0.001
  // The finer of the two increments wins. Four digits bring 0.001 down to 0.0001, while two digits
  // would mean 0.01 and leave 0.001 in place.
  const std::pair<const char*, double> wider[] = {{"MM:FOUR", 0.0001}, {"MM:TWO", 0.001}, {"MM:NONE", 0.001}};
  for (const auto& [text, increment] : wider) {
    CommandEnvironment env = Env({q});
    EXPECT_DOUBLE_EQ(Custom("R", text)->CalcRoundingIncrement(env, "IBM"), increment) << text;
  }
  CommandEnvironment multi = Env({Q("A", 1, 2), Q("B", 1, 2)});
  // Display digits follow the venue directly, unlike the rounding increment: two digits are shown
  // as two. A venue without an entry gets three.
  EXPECT_EQ(Custom("R", "MM:TWO")->CalcDisplayDigits(multi), 2);
  EXPECT_EQ(Custom("R", "MM:NONE")->CalcDisplayDigits(multi), 3);
}

TEST_F(Desk, PipelineResults) {
  // A preset price is used as it stands.
  auto command = Custom("BUY ARCA", "BID:1,MM:ARCA,OCS:S/300");
  CommandEnvironment env = Env({Q("IBM", 10, 10.05)});
  // The price is stored per symbol, so it applies to IBM only. It lies far from the 10 and 10.05
  // of the quote, and a price computed from the command could not be taken for it.
  env.StoreForSymbol<double>("PRICE", "IBM", 12.34);
  // The orders are asked for repeatedly on one environment; the preset price and the 300 shares
  // must hold in the later calls too.
  command->GetPendingOrders(env);
  EXPECT_DOUBLE_EQ(Terms(*command->GetPendingOrders(env)).price, 12.34);
  EXPECT_EQ(Terms(*command->GetPendingOrders(env)).shares, 300);

  // Two disallow reasons on one order, in order.
  config->Trading().WarnSize.Set(100, false);
  config->Trading().ActionSize.Set(2, false);
  config->Trading().WarnMaxPosSize.Set(100, false);
  config->Trading().ActionMaxPosSize.Set(2, false);
  CommandEnvironment env2 = Env({Q("IBM", 10, 10.05)});
  ExecutedPtr r = Custom("BUY ARCA", "BID:1,MM:ARCA,OCS:S/300")->Execute(env2);
  EXPECT_EQ(r->GetErrorText(), "BUY ARCA Created No Orders, max position size, max order size exceeded");
  // Only the actions return to 0. The limits of 100 stay set, so the next order still exceeds them
  // but gets as far as the confirmation.
  config->Trading().ActionSize.Set(0, false);
  config->Trading().ActionMaxPosSize.Set(0, false);

  // OrderConfirm: the user says no.
  config->Trading().OrderConfirm.Set(true, false);
  confirmAnswer = false;
  CommandEnvironment env3 = Env({Q("IBM", 10, 10.05)});
  r = Custom("BUY ARCA", "BID:1,MM:ARCA,OCS:S/300")->Execute(env3);
  EXPECT_EQ(r->GetErrorText(), "BUY ARCA Confirm Rejected");
  // Exactly one question so far: the refused order above never reached the user.
  EXPECT_EQ(confirmations, 1);
  config->Trading().OrderConfirm.Set(false, false);

  // No confirmation without the setting or a warning; an option order with OptionsConfirm.
  auto buy = Custom("B", "BID:1,MM:ARCA");
  CommandEnvironment env4 = Env({Q("IBM", 10, 10.05)});
  EXPECT_FALSE(buy->NeedsOrderConfirmation(env4));
  config->Trading().OptionsConfirm.Set(true, false);
  // The leading exclamation mark makes this an option quote. The command is the same one that
  // needed no confirmation for the stock a moment ago.
  CommandEnvironment env5 = Env({Q("!IBM", 1, 1.05)});
  EXPECT_TRUE(buy->NeedsOrderConfirmation(env5));

  // No target: a silent end.
  CommandEnvironment none = Env({});
  r = Custom("B", "BID:1")->Execute(none);
  // The type is checked as well as the text, because an empty error text alone would not tell a
  // missing target from a run that went well.
  EXPECT_NE(dynamic_cast<NoTargetError*>(r.get()), nullptr);
  EXPECT_EQ(r->GetErrorText(), "");
}

// Each price warning set to refuse refuses a buy 2.29 above the ask on its own; one set for
// options only lets a stock order through.
TEST_F(Desk, PriceWarningsThatRefuseRefuseAlone) {
  QVConfigTrading& t = config->Trading();
  struct Case {
    const char* what;
    std::function<void(bool)> set;  // true: on, false: back off
    const char* refusal;            // null: not refused by the price check
  };
  // The order exceeds each limit: its price is 12.34 - 10.05 = 2.29 above the ask against a depth
  // of 1.0, and the quote's spread is 0.05 against 0.01. The last row sets the same depth for
  // options only, which must not touch a stock.
  const Case cases[] = {
      {"depth", [&](bool on) { t.WarnPrice.Set(on ? 1.0 : 0.0, false); t.ActionPrice.Set(on ? 2 : 0, false); },
       "BUY ARCA Created No Orders, price depth exceeded"},
      {"volume", [&](bool on) { t.WarnVolume.Set(on ? 1000 : 0, false); t.ActionVolume.Set(on ? 2 : 0, false); },
       "BUY ARCA Created No Orders, min volume exceeded"},
      {"spread", [&](bool on) { t.WarnSpread.Set(on ? 0.01 : 0.0, false); t.ActionSpread.Set(on ? 2 : 0, false); },
       "BUY ARCA Created No Orders, max spread exceeded"},
      {"options' depth", [&](bool on) { t.WarnPriceOpt.Set(on ? 1.0 : 0.0, false); t.ActionPriceOpt.Set(on ? 2 : 0, false); },
       nullptr},
  };
  for (const Case& c : cases) {
    c.set(true);
    CommandEnvironment env = Env({Q("IBM", 10, 10.05)});
    env.StoreForSymbol<double>("PRICE", "IBM", 12.34);
    ExecutedPtr r = Custom("BUY ARCA", "BID:1,MM:ARCA,OCS:S/300")->Execute(env);
    // Switched off before the assertions, so the next row starts with its own warning only and
    // cannot be refused by this one.
    c.set(false);
    ASSERT_TRUE(r) << c.what;
    // Without an expected refusal the run may still end with some other text, so that branch only
    // rules out the word that the warnings share.
    if (c.refusal) EXPECT_EQ(r->GetErrorText(), c.refusal) << c.what;
    else EXPECT_EQ(r->GetErrorText().find("exceeded"), std::string::npos) << c.what << ": " << r->GetErrorText();
  }
}

TEST_F(Desk, OpeningSizesAndTimeInForceByName) {
  auto q = Q("IBM", 10, 10.05);
  bool created = false;
  // A short position turns a buy of IBM into a closing order. The closing size is then used, half
  // of 500 = 250, and the opening size of 100 is ignored. MSFT has no position, so the same
  // command opens there.
  account->GetOrCreatePosition(q->symData, &created)->second->shares = -500;
  auto closing = Custom("B", "BID:1,OCS:S/100,CCS:C/0.5");
  CommandEnvironment env = Env({q});
  EXPECT_FALSE(closing->GetOpening(env));
  EXPECT_EQ(closing->GetSize(env, "IBM"), 250);
  CommandEnvironment other = Env({Q("MSFT", 10, 10.05)});
  EXPECT_TRUE(closing->GetOpening(other));

  // A name containing Stop, in either case, turns 99999 and 99998 into 28800. The value 99996
  // passes through even for a stop, and a plain Buy keeps its 99998.
  const std::tuple<const char*, int32_t, int32_t> names[] = {
      {"Buy Stop", 99999, 28800}, {"Buy Stop", 99996, 99996}, {"SELL STOP", 99998, 28800}, {"Buy", 99998, 99998}};
  for (const auto& [name, tif, expected] : names) {
    auto c = MakeCommand<CommandCustom>(name);
    c->SetTimeInForce(tif);
    CommandEnvironment e = Env({q});
    EXPECT_EQ(c->CalcTIF(e, "IBM"), expected) << name << " " << tif;
  }
}

TEST_F(Desk, PopupTitlesAndPrice) {
  auto q = Q("IBM", 10, 10.05);
  auto buy = Custom("B", "BID:1,OCS:S/1500");
  CommandEnvironment env = Env({q});
  buy->PreparePopup(&popup, env, true);
  // Searches for the one line of interest, since preparing the popup also sets the side, size and
  // price. The size appears with a thousands separator.
  EXPECT_NE(std::find(popup.calls.begin(), popup.calls.end(), "title BID 1,500 IBM"), popup.calls.end());

  popup.calls.clear();
  auto q2 = Q("MSFT", 10, 10.05);
  bool created = false;
  // IBM is now held long, so the sell closes and the title shows the closing size, 0.50X of the
  // position, instead of a share count. Two quotes make the symbol MULTIPLE.
  account->GetOrCreatePosition(q->symData, &created)->second->shares = 300;
  auto sell = Custom("S", "CCS:C/0.5");
  CommandEnvironment env2 = Env({q, q2});
  sell->PreparePopup(&popup, env2, true);
  EXPECT_NE(std::find(popup.calls.begin(), popup.calls.end(), "title OFFER 0.50X MULTIPLE"), popup.calls.end());

  // A fresh sell popup rounds its price up to the quote's scale and fixes it.
  popup.calls.clear();
  auto fixed = Custom("S", "PB:19,THROUGH:10.0061");
  CommandEnvironment env3 = Env({q});
  fixed->PreparePopup(&popup, env3, true);
  EXPECT_EQ(fixed->PriceBase(), 19);
  // For a fixed price the offset is the price itself. A sell rounds up, so 10.0061 becomes 10.01
  // and not 10.00, and the base stays 19.
  EXPECT_NEAR(fixed->Through(), 10.01, 1e-9);
}

TEST_F(Desk, TraceSuffixAndShaves) {
  ValueDouble a{0.01}, b{0.02};
  auto command = Custom("T", "BID:1");
  // Holds pointers to the two local values, which must outlive their use by the command.
  command->linkedShaves = {&a, &b};
  // The sources are listed by address and not in the order they were given. Where the compiler
  // places a and b is not fixed, so the expected text is chosen by comparing their addresses.
  const std::string expected = &a < &b ? "shaveby:0.01,0.02" : "shaveby:0.02,0.01";
  EXPECT_EQ(command->GetTraceSuffix(), expected);
  // The new shave equals the current one, so the number does not change. True is returned because
  // the link to the sources is dropped, and with it the trace suffix.
  EXPECT_TRUE(command->SetShave(command->Through()));  // clears the sources: a change
  EXPECT_TRUE(command->linkedShaves.empty());
  EXPECT_EQ(command->GetTraceSuffix(), "");
}

}  // namespace

namespace {

TEST_F(Desk, SizeAndPriceAdjustmentsOfTheCommand) {
  std::vector<int32_t> tiers;
  // Captures a local vector by reference, so the hook has to be cleared before this test ends.
  // TearDown does not do that for this one.
  CurrentQuoteWindowSetTierSize() = [&](int32_t size) { tiers.push_back(size); };
  config->CommandSettings()->SJump.Set(100u, false);
  auto command = Custom("A", "BID:1,OCS:S/100,CCS:T/1");
  CommandEnvironment env = Env({Q("IBM", 10, 10.05)});
  // The opening size stands at the jump of 100, so 500 replaces it instead of making 600, the same
  // rule RelativeSize follows.
  EXPECT_TRUE(command->AdjustSize(env, 500, false));  // at the jump: the amount itself
  EXPECT_EQ(command->OpeningSize(), CommandSize(2, 500));
  EXPECT_EQ(command->ClosingSize(), CommandSize(1, 1));  // not a share count: left alone
  EXPECT_TRUE(tiers.empty());
  config->Trading().OrderPopupChangesTier.Set(true, false);
  // With the last argument true the amount is taken as it stands: 700, not 500 + 700. It also
  // replaces the closing size, which was a tier multiple and is now a share count. The quote
  // window hears of the new tier because the setting was just switched on.
  EXPECT_TRUE(command->AdjustSize(env, 700, true));
  EXPECT_EQ(command->ClosingSize(), CommandSize(2, 700));
  EXPECT_EQ(tiers, std::vector<int32_t>{700});
  CurrentQuoteWindowSetTierSize() = nullptr;

  // Price steps move the offset; 99 to the next whole number.
  auto priced = Custom("P", "BID:1,THROUGH:0.37");
  EXPECT_TRUE(priced->AdjustPrice(env, 99));
  EXPECT_NEAR(priced->Through(), 1.0, 1e-9);
  // Base 19 may not go below one increment. The price is already 0.001, so the step changes
  // nothing and false is returned.
  EXPECT_FALSE(Custom("F", "PB:19,THROUGH:0.001")->AdjustPrice(env, -0.05));  // the floor holds

  // 98 is one tick: the single quote's minimum increment from its level 1 snapshot.
  auto nickel = Q("ZNKL", 0, 0);
  nbquotes::QuoteMessages::MsgRspL1 l1;
  l1.text = "ZNKL";
  l1.status = 'F';
  l1.bid = 10;
  l1.ask = 10.05;
  l1.low = 9.5;
  l1.price[8] = 0.05;
  nickel->HandleMessage(&l1);
  CommandEnvironment nickelEnv = Env({nickel});
  auto ticked = Custom("T", "BID:1,THROUGH:0.37");
  EXPECT_TRUE(ticked->AdjustPrice(nickelEnv, 98));
  EXPECT_NEAR(ticked->Through(), 0.42, 1e-9);
  EXPECT_TRUE(ticked->AdjustPrice(nickelEnv, -98));
  EXPECT_NEAR(ticked->Through(), 0.37, 1e-9);
}

}  // namespace

namespace {

TEST_F(Desk, AutomaticTimeInForce) {
  // The list names the venue without a suffix, yet the route ISLD-X must match it.
  config->Quotes()->ECNsCrossedIOC.Set({"ISLD"}, false);
  auto q = Q("IBM", 10, 10.05);
  q->marketStatus = 'F';
  struct Case {
    const char* name;
    bool buy;
    std::string route;
    char visibility;
    double price;
    int32_t tif;
  };
  // The ask is 10.05. A buy at 10.06 can trade at once and gets 0, immediate or cancel; a buy at
  // 9.90 rests and gets 180, as does a hidden order even when marketable. The crossing venue row
  // uses 10.05 exactly: a price equal to the ask already counts as marketable. A price of 0 is a
  // market order.
  const Case cases[] = {
      {"SOES: the auto-cancel setting", true, "SOES", 'Y', 10.05, 99999},
      {"crossing venue, marketable: immediate", true, "ISLD-X", 'Y', 10.05, 0},
      {"market order", false, "ARCA", 'Y', 0, 0},
      {"marketable while open", true, "ARCA", 'Y', 10.06, 0},
      {"hidden marketable", true, "ARCA", 'N', 10.06, 180},
      {"a limit away from the inside", true, "ARCA", 'Y', 9.90, 180},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AutomaticTimeInForce(config.get(), c.buy, c.route, c.visibility, false, c.price, q.get()), c.tif)
        << c.name;

  // A custom command with an automatic time in force asks the rule.
  CommandEnvironment env = Env({q});
  // A time in force of -1 asks for the automatic rule. Base 2 prices the buy at the ask, so it is
  // marketable and the answer is 0.
  EXPECT_EQ(Custom("AUTO", "BID:1,MM:ARCA,PB:2,TIF:-1")->CalcTIF(env, "IBM"), 0);
  // A run handed the configuration reads the rule there: with no logged-in trader's, a read of
  // the global would answer a day order.
  CommandEnvironment handed = Env({q});
  // The configuration is handed over before the current one is hidden by the object below, which
  // lasts to the end of the test.
  handed.SetConfig(config.get());
  nbtest::NoCurrentConfig none;
  EXPECT_EQ(Custom("AUTO", "BID:1,MM:ARCA,PB:2,TIF:-1")->CalcTIF(handed, "IBM"), 0);
}

// A simple trading class of its own: no slot but its base's.
struct PlainTrading : CommandTradingSimple {
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
};

// Records the slot a visit arrives at; the hierarchical visitor passes the rest to their bases.
struct TradingSlots : CommandVisitorHierarchical {
  using CommandVisitorHierarchical::Visit;
  // This override stops the visit: it does not call the base visitor, so a custom command leaves
  // one entry and never shows up in the simple or trading slot as well.
  void Visit(const std::shared_ptr<CommandCustom>& c) override { seen.push_back("Custom " + c->Name()); }
  void Visit(const std::shared_ptr<CommandTradingSimple>& c) override { seen.push_back("Simple " + c->GetType()); }
  void Visit(const std::shared_ptr<CommandTrading>&) override { seen.push_back("Trading"); }
  std::vector<std::string> seen;
};

// Only the trading slot: simple and custom commands arrive there through their bases.
struct TradingOnly : CommandVisitorHierarchical {
  using CommandVisitorHierarchical::Visit;
  void Visit(const std::shared_ptr<CommandTrading>& c) override { seen.push_back(c->GetType()); }
  std::vector<std::string> seen;
};

TEST(TradingVisitors, SimpleAndCustomCommandsReachTheirOwnSlots) {
  // PlainTrading has no visitor slot and no type name of its own, so it must arrive in its base's
  // slot and report TradingSimple.
  const std::shared_ptr<Command> commands[] = {MakeCommand<CommandCustom>("BUY ARCA"), MakeCommand<PlainTrading>()};
  TradingSlots slots;
  TradingOnly trading;
  for (const auto& c : commands) {
    // Each command visits both visitors. The first shows which slot is reached first, the second
    // whether the visit is passed on as far as the general trading slot.
    c->Accept(slots);
    c->Accept(trading);
  }
  EXPECT_EQ(slots.seen, (std::vector<std::string>{"Custom BUY ARCA", "Simple TradingSimple"}));
  // The custom slot of the hierarchical visitor does not pass on; the simple slot does.
  EXPECT_EQ(trading.seen, (std::vector<std::string>{"TradingSimple"}));
}

// The slots a command class passes on to or keeps: ECN and EOI commands reach the simple
// trading slot, a tier command the plain one; route and window order commands stay in their own.
struct PlainSlots : CommandVisitorHierarchical {
  using CommandVisitorHierarchical::Visit;
  // Catches commands passed up to the simple trading slot. As the override does not forward, they
  // do not reach the Command slot below and leave one entry each.
  void Visit(const std::shared_ptr<CommandTradingSimple>& c) override { seen.push_back("Simple " + c->GetType()); }
  void Visit(const std::shared_ptr<Command>& c) override { seen.push_back("Command " + c->GetType()); }
  std::vector<std::string> seen;
};

TEST(TradingVisitors, EcnEoiAndTierCommandsPassToTheirBasesRouteAndWindowOrdersDoNot) {
  const std::shared_ptr<Command> commands[] = {MakeCommand<CommandECN>(), MakeCommand<CommandEOI>(),
                                               MakeCommand<CommandTier>("T", 0, 100), MakeCommand<CommandRoute>(),
                                               MakeCommand<CommandOEW>()};
  PlainSlots slots;
  for (const auto& c : commands) c->Accept(slots);
  // Five commands leave three entries. The route and window order commands reach neither recorded
  // slot, and a change that made them pass upward would add entries here.
  EXPECT_EQ(slots.seen, (std::vector<std::string>{"Simple Ecn", "Simple Eoi", "Command Tier"}));
}

// A custom command whose pending orders are given.
struct GivenPending : CommandCustom {
  using CommandCustom::CommandCustom;
  // Without its own Clone the copy would be a plain CommandCustom, which would lose the given list
  // and build real orders.
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  // Ignores the environment and the quote, so the list under test reaches the confirmation step
  // exactly as written, cancels included.
  PendingList CreatePendingOrders(CommandEnvironment&, const std::shared_ptr<Quote>&) override { return given; }
  PendingList given;
};

TEST_F(Desk, TheConfirmationNamesTheAccountOfTheLastOrderOrCancel) {
  // A second account, so that the cancel belongs to a different one than the environment, whose
  // orders go to the fixture's account.
  Account& other = Make();
  OrderArgs args;
  args.account = &other;
  args.symbol = "IBM";
  auto cancel = OrderFactory::MakePendingCancel(std::make_shared<Order>(args), cancel_type::general);
  CommandEnvironment built = Env({Q("IBM", 10, 10.05)});
  // The shared pointer is copied out of the list, so the order stays alive after the temporary
  // command that built it is gone.
  const std::shared_ptr<PendingOrder> normal = Custom("B", "BID:1,MM:ARCA")->GetPendingOrders(built)->at(0);
  ASSERT_TRUE(normal);
  struct Case {
    const char* name;
    PendingList pending;
    Account* expected;
  };
  // The last entry of the list decides which account is named. The two mixed rows hold the same
  // entries in opposite order and must give different accounts.
  const Case cases[] = {
      {"a cancel: its order's account", {cancel}, &other},
      {"the cancel after the order", {normal, cancel}, &other},
      {"the order after the cancel", {cancel, normal}, account},
  };
  config->Trading().OrderConfirm.Set(true, false);
  // The answer is no, so each run ends right after the question and neither orders nor cancels are
  // carried out.
  confirmAnswer = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto command = MakeCommand<GivenPending>("GIVEN");
    command->ApplyParameterText("Custom:BID:1,MM:ARCA");
    command->given = c.pending;
    // Cleared for each row, so an account left from the row before cannot pass for an answer when
    // the confirmation was not shown.
    confirmedAccount = nullptr;
    CommandEnvironment env = Env({Q("IBM", 10, 10.05)});
    ExecutedPtr r = command->Execute(env);
    EXPECT_EQ(r->GetErrorText(), "GIVEN Confirm Rejected");
    EXPECT_EQ(confirmedAccount, c.expected);
  }
}

}  // namespace
