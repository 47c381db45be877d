// The command a ticket makes, the window's send with a recording executor, and the
// modification ticket's cancel-and-replace protocol against a small order row.
#include "tests/support/TestGroups.h"
#include "Business/marketdata/Quote.h"
#include "Business/marketdata/Level2Selected.h"
#include "ui/orderentry/OrderEntrySend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "Business/accounts/PendingSupervisor.h"
#include "commands/CommandConfirmable.h"
#include "config/QVConfig.h"
#include "commands/CommandCustom.h"
#include "commands/CommandEnvironment.h"
#include "commands/CommandOEW.h"
#include "commands/CommandRoute.h"
#include "commands/CommandStop.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/LayoutTypes.h"
#include "tests/support/FakeOrderEntryOutlet.h"
#include "ui/orderentry/QVOrderEntryWnd2.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::GroupMember;
using nbui::frame::LayoutOrderEntry2;
using nbui::frame::LayoutOrderModification;
using nbui::frame::LayoutOrderPopup;

using nbaccounts::OrderModifier;
using nbaccounts::OrderModifierCallback;
using nbconfig::ValueAtomic;
using nbui::orderentry::BuildOrderCommand;
using nbui::orderentry::OrderSendBuild;
using nbui::orderentry::OrderSendContext;
using nbui::orderentry::OrderSendDescription;
using nbui::orderentry::QVOrderEntryWnd2;
using nbcommands::Command;
using nbcommands::CommandConfirmable;
using nbcommands::CommandCustom;
using nbcommands::CommandEnvironment;
using nbcommands::CommandOEW;
using nbcommands::CommandRoute;
using nbcommands::CommandStop;
using nbcommands::CommandTrading;
using nbcommands::MakeCommand;
using nbcommands::OEPopup;

using nbmarketdata::Quote;

using nborderentry::OrderEntryChoiceSources;
using nborderentry::OrderEntryDefaults;
using nborderentry::OrderEntrySetFlags;
using nborderentry::OverrideParams;

namespace {

// T has to be the exact type the command stores under the key, since the cast goes to
// ValueAtomic<T>: asking for int32_t where a char is kept yields null, just as an unknown key
// does. The command itself must not be null, so callers assert that first.
template <class T>
T Param(const std::shared_ptr<Command>& c, const std::string& key) {
  auto* v = dynamic_cast<ValueAtomic<T>*>(c->Parameter(key));
  // An EXPECT and not an ASSERT, because gtest's ASSERT macros return from the function without a
  // value and this one returns T. The test goes on with T{}, so a wrong key shows up as this
  // failure, usually followed by a failed comparison.
  EXPECT_NE(v, nullptr) << key;
  return v ? v->value : T{};
}

// Builds the common starting ticket: a buy of 100 MSFT with the whole size displayed. The stop
// argument lands in secondaryPrice, so Ticket("Stop Limit", 10.5, 10.25) has price 10.5 and
// secondaryPrice 10.25.
OrderEntryDefaults Ticket(std::string type, double price, double stop) {
  OrderEntryDefaults t;
  t.symbol = "MSFT";
  t.side = 'B';
  t.orderType = std::move(type);
  t.price = price;
  t.secondaryPrice = stop;
  t.route = "NSDQ";
  t.size = 100;
  t.displaySize = 100;
  t.tifSeconds = 180;
  return t;
}

// For a stop limit the command carries the stop first: secondaryPrice 10.25 becomes THROUGH and
// price 10.5 becomes THROUGH2. The type also shows in MM, which joins the route and a type suffix.
TEST(OrderEntrySendBuild, StopLimitSwapsPricesForTheCommandOnly) {
  OrderEntryDefaults t = Ticket("Stop Limit", 10.5, 10.25);
  OrderSendBuild b = BuildOrderCommand(t, {});
  ASSERT_TRUE(b.command);
  EXPECT_EQ(b.command->Name(), "OEW2");
  EXPECT_EQ(Param<double>(b.command, "THROUGH"), 10.25);
  EXPECT_EQ(Param<double>(b.command, "THROUGH2"), 10.5);
  EXPECT_EQ(Param<std::string>(b.command, "MM"), "NSDQ-STOPLIMIT");
  EXPECT_EQ(Param<std::string>(b.command, "OTYPE"), "[LX]");
  // The swap must stay inside the command. If it reached the ticket, the user would see the two
  // prices exchanged, and a second send would exchange them back.
  EXPECT_EQ(t.price, 10.5);
  EXPECT_EQ(t.secondaryPrice, 10.25);
}

// Which price may not be zero depends on the type. A stop limit needs both, a trailing stop needs
// secondaryPrice, and a stop needs price, so Stop with 5 and 0 passes while Stop with 0 and 1 is
// refused. A limit at 0 is still built.
TEST(OrderEntrySendBuild, ZeroPricesOfStopTypesAreRefused) {
  struct Case {
    const char* type;
    double price, stop;
    bool refused;
  };
  for (const Case& c : {Case{"Stop Limit", 10, 0, true}, Case{"Stop Limit", 0, 10, true},
                        Case{"Trailing Stop", 10, 0, true}, Case{"Stop", 0, 1, true}, Case{"Limit", 0, 0, false},
                        Case{"Stop", 5, 0, false}}) {
    OrderEntryDefaults t = Ticket(c.type, c.price, c.stop);
    OrderSendBuild b = BuildOrderCommand(t, {});
    EXPECT_EQ(b.refused, c.refused) << c.type << " " << c.price << " " << c.stop;
    // In these cases a missing command and the refused flag go together. The flag matters to the
    // window, which tells the user about a bad price.
    EXPECT_EQ(b.command != nullptr, !c.refused) << c.type;
  }
}

// With the display size in use and set to 0, the order goes out hidden: VISIB is 'N' and PB is 19.
// Market is the exception in the table, keeping 'y', PB 18 and an empty OTYPE, although its VIS is
// 0 like the others.
TEST(OrderEntrySendBuild, HiddenTagsAndVisibility) {
  OrderSendContext ctx;
  ctx.displaySizeInUse = true;
  struct Case {
    const char* type;
    char visib;
    const char* otype;
    int32_t pb;
  };
  for (const Case& c : {Case{"Limit", 'N', "[H]", 19}, Case{"Stop", 'N', "[X]", 19}, Case{"Market", 'y', "", 18},
                        Case{"Trailing Stop", 'N', "[TRX]", 19}, Case{"LOC Imbalance", 'N', "[M][I]", 19}}) {
    OrderEntryDefaults t = Ticket(c.type, 12, 1);
    t.displaySize = 0;
    OrderSendBuild b = BuildOrderCommand(t, ctx);
    ASSERT_TRUE(b.command) << c.type;
    EXPECT_EQ(Param<char>(b.command, "VISIB"), c.visib) << c.type;
    EXPECT_EQ(Param<std::string>(b.command, "OTYPE"), c.otype) << c.type;
    EXPECT_EQ(Param<int32_t>(b.command, "PB"), c.pb) << c.type;
    EXPECT_EQ(Param<int32_t>(b.command, "VIS"), 0) << c.type;
  }
  // Trailing stop: the stop price goes out as THROUGH.
  OrderEntryDefaults t = Ticket("Trailing Stop", 12, 0.5);
  EXPECT_EQ(Param<double>(BuildOrderCommand(t, ctx).command, "THROUGH"), 0.5);
}

// Two ways lead to a CommandRoute: a type listed in customOrderTypes, and a decorated type backed
// by override parameters. CONTRA carries the type's name in both, without the decorations in the
// second case.
TEST(OrderEntrySendBuild, CustomAndDecoratedTypesGoAsRoute) {
  std::map<std::string, std::string> custom{{"Sweep", "ARCA"}};
  OrderSendContext ctx;
  // The context keeps plain pointers to the map and, further down, to the policy, so both must
  // outlive the builds that use it.
  ctx.customOrderTypes = &custom;
  OrderEntryDefaults t = Ticket("Sweep", 12, 0);
  OrderSendBuild b = BuildOrderCommand(t, ctx);
  ASSERT_TRUE(std::dynamic_pointer_cast<CommandRoute>(b.command));
  EXPECT_EQ(b.command->Name(), "ROUTE");
  // The part before the dash is the ticket's own route NSDQ; the ARCA stored beside the custom
  // type does not appear here.
  EXPECT_EQ(Param<std::string>(b.command, "MM"), "NSDQ-Sweep");
  EXPECT_EQ(Param<std::string>(b.command, "CONTRA"), "Sweep");

  OrderEntrySetFlags enc;
  enc.modes[OrderEntrySetFlags::kOrderType] = 1;
  ctx.commandPolicy = &enc;
  // The suffixes in the type name are matched by flags in overrideParams. The command gets the
  // bare "Limit" as CONTRA, and the flags travel separately as NOROUTE 'N' and ADDONLY 'A'.
  OrderEntryDefaults d = Ticket("Limit-NR-AO", 12, 0);
  d.overrideParams = std::make_shared<OverrideParams>();
  d.overrideParams->fromRouteCommand = 1;
  d.overrideParams->nonRoutable = true;
  d.overrideParams->addOnly = true;
  b = BuildOrderCommand(d, ctx);
  ASSERT_TRUE(std::dynamic_pointer_cast<CommandRoute>(b.command));
  EXPECT_EQ(Param<std::string>(b.command, "CONTRA"), "Limit");
  EXPECT_EQ(Param<char>(b.command, "NOROUTE"), 'N');
  EXPECT_EQ(Param<char>(b.command, "ADDONLY"), 'A');
  EXPECT_EQ(Param<std::string>(b.command, "OTYPE"), "[2][1]");

  // "Don't Update" leaves the decorated type unknown: nothing is built.
  enc.modes[OrderEntrySetFlags::kOrderType] = 0;
  // The context still points at enc, so changing the mode there is enough for this build to see
  // it. The ticket is the one that built a route command just before, which leaves the mode as the
  // sole cause.
  EXPECT_FALSE(BuildOrderCommand(d, ctx).command);
}

// For "Stop Command" the ticket's route names a stored command, and only the text before the slash
// is looked up: "TRAIL1/30 cents" asks for "TRAIL1". An unknown name builds nothing.
TEST(OrderEntrySendBuild, StopCommandByNameAndDoneTradeQuestion) {
  auto stop = MakeCommand<CommandStop>("TRAIL1");
  stop->SetStopType("T");
  OrderSendContext ctx;
  std::string asked;
  ctx.findCommand = [&](const std::string& name) -> std::shared_ptr<Command> {
    asked = name;
    return name == "TRAIL1" ? stop : nullptr;
  };
  OrderEntryDefaults t = Ticket("Stop Command", 0.3, 0);
  t.route = "TRAIL1/30 cents";
  OrderSendBuild b = BuildOrderCommand(t, ctx);
  EXPECT_EQ(asked, "TRAIL1");
  ASSERT_TRUE(std::dynamic_pointer_cast<CommandStop>(b.command));
  // A different object must come back. Writing the ticket's 0.3 into the command that was found
  // would alter it for whoever looks it up next.
  EXPECT_NE(b.command, stop);
  EXPECT_EQ(Param<double>(b.command, "TRLAMT"), 0.3);
  t.route = "MISSING";
  EXPECT_FALSE(BuildOrderCommand(t, ctx).command);

  // A done trade is built only after the question is answered with 1; the answer 2 stops it. The
  // ticket's totalValue goes out as COMMISSION.
  OrderEntryDefaults done = Ticket("Done Trade", 12, 0);
  done.totalValue = 7.5;
  int questions = 0;
  ctx.askOkCancel = [&](std::string_view q) {
    ++questions;
    EXPECT_EQ(q, "Are you sure that you want to submit this done trade?");
    return 2;
  };
  EXPECT_FALSE(BuildOrderCommand(done, ctx).command);
  // The comma expression counts the question and then answers 1. Two builds must give a count of
  // 2, so each build asks exactly once.
  ctx.askOkCancel = [&](std::string_view) { return ++questions, 1; };
  b = BuildOrderCommand(done, ctx);
  ASSERT_TRUE(b.command);
  EXPECT_EQ(questions, 2);
  EXPECT_EQ(Param<double>(b.command, "COMMISSION"), 7.5);
  EXPECT_EQ(Param<std::string>(b.command, "MM"), "NSDQ-DONE");
}

// A build takes a command made ahead (PrepareOrderCommands, as the window calls once its order
// has gone) after builds of other types: it is the command a thread without one copies itself,
// and the commands handed out before stay as they were.
TEST(OrderEntrySendBuild, ACommandMadeAheadIsTheOneABuildCopiesItself) {
  std::map<std::string, std::string> custom{{"Sweep", "ARCA"}};
  OrderSendContext ctx;
  ctx.customOrderTypes = &custom;
  ctx.displaySizeInUse = true;
  // Limit and Sweep come twice with other types between them, so leftovers of an earlier build in
  // a command made ahead would show in the second one.
  const char* const types[] = {"Stop Limit", "Limit", "Sweep", "Market", "Trailing Stop", "Sweep", "Limit"};
  const auto build = [&](const char* type) {
    OrderEntryDefaults t = Ticket(type, 12, 11.5);
    t.displaySize = 0;
    return BuildOrderCommand(t, ctx).command;
  };
  // Reduces a command to text so that results from separate builds can be compared by content:
  // name, parameter text and the sizes of the three component lists. A null command becomes "none"
  // instead of being dereferenced.
  const auto form = [](const std::shared_ptr<Command>& c) {
    if (!c) return std::string("none");
    return c->Name() + " " + c->ToText() + " " + std::to_string(c->PreComponents().size()) + "/" +
           std::to_string(c->CheckComponents().size()) + "/" + std::to_string(c->PostComponents().size());
  };
  std::vector<std::string> copied;
  // The new thread never calls PrepareOrderCommands, so its builds do their own copying and give
  // the reference results. The join has to come before `copied` is read, since the vector has no
  // lock.
  std::thread([&] {
    for (const char* type : types) copied.push_back(form(build(type)));
  }).join();

  std::vector<std::shared_ptr<Command>> built;
  std::vector<std::string> shown;
  for (const char* type : types) {
    // Called before each build, not once, so that every type in the list gets the chance to start
    // from a command made ahead.
    nbui::orderentry::PrepareOrderCommands();
    built.push_back(build(type));
    shown.push_back(form(built.back()));
  }
  ASSERT_EQ(shown.size(), copied.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i], copied[i]) << types[i];
    // The text is taken again after all builds are done. A command still shared with a later build
    // would now differ from what it showed when it was handed out.
    EXPECT_EQ(form(built[i]), shown[i]) << types[i] << " changed by a later build";
    // `built` keeps all the commands alive, so no address can be reused and equal pointers would
    // really mean the same object handed out twice.
    for (size_t j = 0; j < i; ++j) EXPECT_NE(built[i], built[j]) << types[i];
  }
}

// The labels follow the order type: a primary peg shows its price as an offset amount, and a done
// trade puts the total commission between side and time in force. The second argument supplies the
// text after "Group:".
TEST(OrderEntrySendBuild, DescriptionLine) {
  OrderEntryDefaults t = Ticket("Limit", 12.5, 0);
  EXPECT_EQ(OrderSendDescription(t, "MSFT"),
            " Price:12.50 Secondary Price:0.00 Type:Limit SecondaryType:NSDQ Quantity:100 SecondaryQuantity:100 "
            "BST:B TIF:180 Group:MSFT");
  t.orderType = "Primary Peg";
  t.price = 0.02;
  // The expected text is exactly 20 characters long with both blanks, so substr(0, 20) pins the
  // start of the line and leaves the rest unchecked.
  EXPECT_EQ(OrderSendDescription(t, "X").substr(0, 20), " Offset Amount:0.02 ");
  t.orderType = "Done Trade";
  t.totalValue = 3;
  EXPECT_NE(OrderSendDescription(t, "X").find(" BST:B Total Commission:3.00 TIF:180"), std::string::npos);
}

// ---- the window ----------------------------------------------------------------------------------

struct SentRun {
  std::string name;
  std::shared_ptr<Command> command;
  // The last argument of the outlet's runCommand: false for a plain ticket's send, true for the
  // replacement sent by a modification ticket.
  bool keepGroup;
};

// Plays the order under modification. `live` alone drives both questions, so done and live are
// strict opposites here, and a test ends the order by setting it to false and then calling
// OnOrderChanged on the window.
class OrderRow : public OrderModifierCallback {
 public:
  bool live = true;
  bool cancelIssued = false;
  bool abandonSeen = false;
  int finishes = 0;
  bool IsOrderDone(OrderModifier&) override { return !live; }
  bool IsOrderLive(OrderModifier&) override { return live; }
  // Records the request but leaves `live` true, because a cancel is not complete when it is
  // issued. The test decides when it completes, which makes the waiting state in between
  // observable.
  bool CancelForReplace(OrderModifier& m) override {
    cancelIssued = true;
    // Copied at the moment of the cancel, so a test can tell whether the abandon flag was already
    // set by then and not just afterwards.
    abandonSeen = m.abandon;
    return true;
  }
  void Finish(OrderModifier&, const std::string&) override { ++finishes; }
};

class SendTicketFixture : public ::testing::Test {
 protected:
  // The fake outlet stands in for everything a send would reach: commands, posted texts and
  // message boxes are recorded in the fixture's vectors, and a message box is answered at once
  // with 1.
  void SetUp() override {
    outlet.emplace();
    outlet->runCommand = [this](const std::string& name, const std::shared_ptr<Command>& c, std::shared_ptr<Group>,
                                GroupMember*, bool keep) { runs.push_back({name, c, keep}); };
    outlet->postText = [this](const std::string& text, int, uint32_t) { posted.push_back(text); };
    outlet->messageBox = [this](const std::string& text, int) {
      boxes.push_back(text);
      return 1;
    };
    group = nbtest::TestGroups().GetGroup(7);
    // Set anew for each test, because a test may clear the group's symbol and a ticket does not
    // send without one.
    group->SetSymbol("MSFT", 0, "", nullptr);
  }
  // The windows are locals of the test bodies, so they are gone before the outlet their context
  // was made from is destroyed.
  void TearDown() override { outlet.reset(); }
  // The test's context with the fake outlet handed, as the program hands its own.
  nbui::frame::WindowContext Context() { return nbtest::TestContext().WithOrderEntry(*outlet); }
  // Brings a window to the state it would have on screen without showing it. In modify mode the
  // layout carries the fixture's current modifier, so a test that wants another one must replace
  // the member before calling this.
  void Attach(QVOrderEntryWnd2& w, bool modify) {
    if (modify) {
      auto layout = std::make_shared<LayoutOrderModification>();
      layout->modifier = modifier;
      w.layout = layout;
      w.impl->modifyMode = true;
      w.group = group;
      // Both the order row and the window listen on the modifier: the row answers for the order
      // and takes the cancel. They are registered by address, so each must stay alive while it is
      // registered.
      modifier->AddCallback(&row);
      modifier->AddCallback(&w);
    } else {
      w.layout = std::make_shared<LayoutOrderEntry2>();
    }
    // The qualified call runs GroupMember's own version even if the window overrides it, so the
    // group is set without any extra work of the window.
    w.GroupMember::SetGroup(group);
    w.impl->currentSymbol = "MSFT";
    // Filled last, with a type that needs two prices. Tests that want a zero price refused
    // therefore just clear secondaryPrice; others put in their own ticket after this call.
    w.Ticket() = Ticket("Stop Limit", 10.5, 10.25);
  }

  std::vector<SentRun> runs;
  std::vector<std::string> posted, boxes;
  std::optional<nbtest::FakeOrderEntryOutlet> outlet;
  std::shared_ptr<Group> group;
  std::shared_ptr<OrderModifier> modifier = std::make_shared<OrderModifier>();
  OrderRow row;
};

TEST_F(SendTicketFixture, SendRunsOneCommandAndRefusesZeroPrice) {
  QVOrderEntryWnd2 w{Context()};
  Attach(w, false);
  EXPECT_TRUE(w.SendOrder());
  ASSERT_EQ(runs.size(), 1u);
  // rfind with position 0 can match only at the start, so this is a prefix test; whatever follows
  // "OEW2:" in the name is left open.
  EXPECT_EQ(runs[0].name.rfind("OEW2:", 0), 0u);
  EXPECT_FALSE(runs[0].keepGroup);
  EXPECT_EQ(std::static_pointer_cast<CommandTrading>(runs[0].command)->OriginalType(), "Stop Limit");
  EXPECT_EQ(w.Ticket().dvpConfirm, 'N');

  // One zero price is enough to refuse a stop limit. SendOrder then returns false, runs nothing
  // and tells the user through a posted text.
  w.Ticket().secondaryPrice = 0;
  EXPECT_FALSE(w.SendOrder());
  EXPECT_EQ(runs.size(), 1u);
  EXPECT_EQ(posted, std::vector<std::string>{"Order not sent. 0 is not a valid price."});

  // No symbol in the group: nothing at all.
  group->SetSymbol("", 0, "", nullptr);
  // The price is made valid again so that the missing symbol is the only thing left to stop the
  // send. This stop is silent: the number of posted texts stays at 1.
  w.Ticket().secondaryPrice = 1;
  EXPECT_FALSE(w.SendOrder());
  EXPECT_EQ(runs.size(), 1u);
  EXPECT_EQ(posted.size(), 1u);
}

// Sending from a modification ticket has two steps. While the order is live, the send stores the
// new values, issues the cancel and sets modifyPending; the replacement runs only when a change
// notice finds the order done. Sending earlier could leave both orders in the market.
TEST_F(SendTicketFixture, ModificationWaitsForTheCancelThenSends) {
  QVOrderEntryWnd2 w{Context()};
  Attach(w, true);
  w.OnSendCommand();
  EXPECT_TRUE(row.cancelIssued);
  EXPECT_TRUE(runs.empty());
  EXPECT_TRUE(w.impl->modifyPending);
  ASSERT_TRUE(modifier->newValues);
  // The ticket's secondaryPrice, 10.25, is handed over as the stop price.
  EXPECT_EQ(modifier->newValues->stopPrice, 10.25);

  row.live = false;  // the cancel completed
  w.OnOrderChanged(*modifier);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(runs[0].keepGroup);
  // The replacement must not stop at a further confirmation, since the original order is already
  // cancelled by now.
  EXPECT_TRUE(std::static_pointer_cast<CommandConfirmable>(runs[0].command)->SkipPendingConfirm());
  EXPECT_EQ(posted, std::vector<std::string>{"Order Modification Complete."});
  EXPECT_EQ(row.finishes, 1);
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(w.showMessageBoxes);
}

// With the order already done there is nothing to cancel and no later notice to wait for, so
// OnSendCommand sends the replacement itself.
TEST_F(SendTicketFixture, ModificationOfAnOrderGoneElsewhereSendsAtOnce) {
  QVOrderEntryWnd2 w{Context()};
  Attach(w, true);
  row.live = false;
  w.OnSendCommand();
  EXPECT_FALSE(row.cancelIssued);
  EXPECT_EQ(runs.size(), 1u);
  EXPECT_EQ(posted, std::vector<std::string>{"Order Modification Complete."});
}

TEST_F(SendTicketFixture, ZeroStopAfterTheCancelKeepsTheWindowOpen) {
  QVOrderEntryWnd2 w{Context()};
  Attach(w, true);
  w.OnSendCommand();
  // The ticket is spoiled after the cancel went out, so the refusal happens at the second step,
  // when the original order can no longer be brought back.
  w.Ticket().secondaryPrice = 0;
  row.live = false;
  w.OnOrderChanged(*modifier);
  EXPECT_TRUE(runs.empty());
  EXPECT_EQ(boxes, std::vector<std::string>{"Order could not be modified, because new order could not be sent.\nPlease "
                                            "try again.\n\nOriginal Order has been cancelled."});
  // The pending state is cleared and Finish is not called, so the window stays with the ticket and
  // the user can correct the price and send again.
  EXPECT_FALSE(w.impl->modifyPending);
  EXPECT_EQ(row.finishes, 0);
  EXPECT_TRUE(w.showMessageBoxes);
}

TEST_F(SendTicketFixture, OrderDoneWhileIdleClosesOnceAndCancelOrderAbandons) {
  {
    QVOrderEntryWnd2 w{Context()};
    Attach(w, true);
    row.live = false;
    w.OnOrderChanged(*modifier);
    // A repeated notice about the same finished order must have no effect: one message box and one
    // Finish in total.
    w.OnOrderChanged(*modifier);
    EXPECT_EQ(row.finishes, 1);
    EXPECT_EQ(boxes, std::vector<std::string>{"Order can no longer be modified.\nOrder Modification window will "
                                              "now close.\n\n"});
    // The modifier was given the window's address, so the window is taken off before its scope
    // ends.
    modifier->RemoveCallback(&w);
  }
  boxes.clear();
  // The first half finished the old modifier. The new one has to be in place before Attach puts it
  // into the layout.
  modifier = std::make_shared<OrderModifier>();
  OrderRow fresh;
  QVOrderEntryWnd2 w{Context()};
  Attach(w, true);
  // The fixture's row is already done and has counted a Finish, so a live one with fresh counters
  // takes its place.
  modifier->RemoveCallback(&row);
  modifier->AddCallback(&fresh);
  w.OnCancelModifiedOrder();
  EXPECT_TRUE(fresh.cancelIssued);
  EXPECT_TRUE(fresh.abandonSeen);
  // Giving up does not wait for the cancel to complete: `fresh` is still live, yet Finish has been
  // called once and no replacement is sent.
  EXPECT_EQ(fresh.finishes, 1);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(runs.empty());
  modifier->RemoveCallback(&w);
}

TEST_F(SendTicketFixture, PlainTicketIgnoresCancelOrderAndSendsPlainly) {
  QVOrderEntryWnd2 w{Context()};
  Attach(w, false);
  w.OnCancelModifiedOrder();
  w.OnSendCommand();
  EXPECT_EQ(runs.size(), 1u);
  // The completion text belongs to the modification ticket; a plain send that succeeds posts
  // nothing.
  EXPECT_TRUE(posted.empty());
}

// Windows of one group receive the same command object. Each applies its values, so both tickets
// turn to 'S', but the `sent` mark on the object lets only the first window send.
TEST_F(SendTicketFixture, CommandWithSendGoesOutOncePerCommandObject) {
  QVOrderEntryWnd2 a{Context()}, b{Context()};
  Attach(a, false);
  Attach(b, false);
  auto command = MakeCommand<CommandOEW>("OEW");
  command->Parameter("SEND")->SetText("1");
  command->Parameter("P_SIDE")->SetText("1");
  command->Parameter("BID")->SetText("0");
  EXPECT_TRUE(a.OnConfirmCommandEntered(command.get(), nullptr));
  EXPECT_TRUE(b.OnConfirmCommandEntered(command.get(), nullptr));
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(Param<char>(runs[0].command, "SIDE"), 'S');
  EXPECT_EQ(b.Ticket().side, 'S');
  // A second object of the same command sends again.
  auto again = std::static_pointer_cast<CommandOEW>(command->Clone());
  // The clone must start without the mark; otherwise repeating a command would fill the ticket and
  // send nothing.
  EXPECT_FALSE(again->sent);
  b.OnConfirmCommandEntered(again.get(), nullptr);
  EXPECT_EQ(runs.size(), 2u);
}

// A window command that changes the order type and names a price sends that price, not the
// price the ticket remembered for the new type.
TEST_F(SendTicketFixture, AWindowCommandSendsItsOwnPriceWithANewOrderType) {
  QVOrderEntryWnd2 w{Context()};
  Attach(w, false);
  // The "[M]" instruction leads to "Limit On Close" here, and this right makes that type available
  // to the ticket.
  w.impl->routeState.sources.marketOnClose = true;
  w.Ticket() = Ticket("Limit", 10, 0);
  w.impl->routeState.machine.FillChoices({});  // the ticket as last shown: "Limit" at 10
  auto command = MakeCommand<CommandOEW>("OEW");
  command->Parameter("P_INST")->SetText("1");
  command->Parameter("OTYPE")->SetText("[M]");
  command->Parameter("P_THRU")->SetText("1");
  command->Parameter("SEND")->SetText("1");
  CommandEnvironment env;
  // P_THRU only says that the command names a price. The value comes from the environment, stored
  // under the symbol, so the window needs the environment as the third argument to find 10.5.
  env.StoreForSymbol<double>("PRICE", "MSFT", 10.5);
  EXPECT_TRUE(w.OnConfirmCommandEntered(command.get(), nullptr, &env));
  EXPECT_EQ(w.Ticket().orderType, "Limit On Close");
  EXPECT_DOUBLE_EQ(w.Ticket().price, 10.5);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(Param<double>(runs[0].command, "THROUGH"), 10.5);
}

TEST(OrderEntryWindowCommand, InstructionsAndContraSetTheOrderType) {
  struct Case {
    const char* otype;
    char noRoute;
    bool contra;
    const char* before;
    const char* wantType;
    const char* wantRoute;
  };
  // noRoute 0 means NOROUTE is not set, and a null wantRoute means the route is not checked. The
  // same "[P]" gives "Non-Routable" alone, but with CONTRA "Sweep" and 'N' it becomes "Sweep-N":
  // the contra name replaces the type and the instruction only adds a suffix.
  for (const Case& c : {Case{"[TRX]", 0, false, "Limit", "Trailing Stop", "TSTP"},
                        Case{"[X]", 0, false, "Limit", "Stop", "STOP"},
                        // The type is reset to "Limit" before the tags are read.
                        Case{"[M]", 0, false, "Market", "Limit On Close", nullptr},
                        Case{"[M]", 0, false, "Limit", "Limit On Close", nullptr},
                        Case{"[P]", 'n', false, "Limit", "Non-Routable", nullptr},
                        Case{"[P]", 'N', true, "Limit", "Sweep-N", nullptr},
                        Case{"[Q]", 0, true, "Limit", "Sweep-M", nullptr}}) {
    QVOrderEntryWnd2 w{nbtest::TestContext()};
    OrderEntryChoiceSources& rights = w.impl->routeState.sources;
    // All four rights are switched on so that the result depends on the command's fields and not
    // on a type being unavailable.
    rights.trailingStops = rights.stopOrders = rights.marketOnClose = rights.nasdaqPegged = true;
    w.Ticket() = Ticket(c.before, 10, 0);
    auto command = MakeCommand<CommandOEW>("OEW");
    command->Parameter("P_INST")->SetText("1");
    command->Parameter("OTYPE")->SetText(c.otype);
    if (c.noRoute) command->Parameter("NOROUTE")->SetText(std::string(1, c.noRoute));
    if (c.contra) {
      command->Parameter("P_CONTRA")->SetText("1");
      command->Parameter("CONTRA")->SetText("Sweep");
    }
    w.OnConfirmCommandEntered(command.get(), nullptr);
    EXPECT_EQ(w.Ticket().orderType, c.wantType) << c.otype << c.contra;
    if (c.wantRoute) EXPECT_EQ(w.Ticket().route, c.wantRoute) << c.otype;
    // Override parameters exist exactly in the cases with a contra, where fromRouteCommand marks
    // the ticket as filled from a route command.
    EXPECT_EQ(w.Ticket().overrideParams != nullptr, c.contra) << c.otype;
    if (c.contra) EXPECT_EQ(w.Ticket().overrideParams->fromRouteCommand, 1);
  }
}

// The message carries the command as a shared pointer, so both windows see one object and the
// once-only rule holds on this path as well as on direct calls.
TEST_F(SendTicketFixture, GroupMessageWithAWindowCommandSendsOnceAcrossTheGroup) {
  QVOrderEntryWnd2 a{Context()}, b{Context()};
  Attach(a, false);
  Attach(b, false);
  auto command = MakeCommand<CommandOEW>("OEW");
  command->Parameter("SEND")->SetText("1");
  nbcommands::GroupMessages::ConfirmCommandEntered message(std::make_shared<CommandEnvironment>(), command, 0);
  a.HandleMessage(&message);
  b.HandleMessage(&message);
  EXPECT_EQ(runs.size(), 1u);
}

// While an order popup exists, a window command that sends is sent by the popup's own ticket
// only; the popup's ticket brings the popup up when the command does not send.
TEST_F(SendTicketFixture, WhileAPopupExistsOnlyItsTicketSendsAWindowCommand) {
  struct CountingPopup : OEPopup {
    int* shows;
    explicit CountingPopup(int* s) : shows(s) {}
    bool Show() override {
      ++*shows;
      return false;
    }
    void DismissPopup() override {}
    bool Prepare(const std::shared_ptr<CommandConfirmable>&, CommandEnvironment&, bool) override { return true; }
  };
  int shows = 0;
  nbconfig::QVConfig styleOne("trader", false, nbtest::QuietSectionHosts());  // the keyboard popup's style
  auto& maker = OEPopup::Maker();
  // Plain auto makes a copy here, not a second reference, so the original maker survives the
  // assignment below and can be put back at the end.
  const auto savedMaker = maker;
  maker = [&shows](bool, const nbconfig::ConfigHandle&, nbui::frame::GroupMemberWindow*) {
    return std::make_shared<CountingPopup>(&shows);
  };
  struct Case {
    bool popup, popupsTicket, send;
    size_t sends;
    int shows;
  };
  // Without a popup an ordinary ticket sends. With one, an ordinary ticket does nothing in either
  // case, while the popup's ticket sends without calling Show, or calls Show once when the command
  // does not send.
  for (const Case& c : {Case{false, false, true, 1, 0}, Case{true, false, true, 0, 0}, Case{true, true, true, 1, 0},
                        Case{true, true, false, 0, 1}, Case{true, false, false, 0, 0}}) {
    SCOPED_TRACE(::testing::Message() << "popup " << c.popup << ", its ticket " << c.popupsTicket << ", send "
                                      << c.send);
    // The popup is a single shared instance, so the one from the previous case must go first;
    // otherwise the cases without a popup would still find it.
    OEPopup::ReleaseInstance();
    if (c.popup) ASSERT_NE(OEPopup::GetInstance(true, &styleOne), nullptr);
    runs.clear();
    // Reset after the popup has been made, so only what the message causes is counted.
    shows = 0;
    QVOrderEntryWnd2 w{Context()};
    Attach(w, false);
    // The layout type is what makes this the popup's ticket; it replaces the plain layout that
    // Attach has just set.
    if (c.popupsTicket) w.layout = std::make_shared<LayoutOrderPopup>();
    auto command = MakeCommand<CommandOEW>("OEW");
    command->Parameter("SEND")->SetText(c.send ? "1" : "0");
    nbcommands::GroupMessages::ConfirmCommandEntered message(std::make_shared<CommandEnvironment>(), command, 0);
    w.HandleMessage(&message);
    EXPECT_EQ(runs.size(), c.sends);
    EXPECT_EQ(shows, c.shows);
  }
  // Released before the maker is restored and the locals go out of scope, because the popup holds
  // a pointer to `shows`.
  OEPopup::ReleaseInstance();
  maker = savedMaker;
}

TEST_F(SendTicketFixture, LevelTwoSelectionSendsOnlyWithTheMarkAndTheSetting) {
  QVOrderEntryWnd2 w{Context()};
  Attach(w, false);
  OrderEntryDefaults line = Ticket("Limit", 10.4, 0);
  line.side = 'S';
  struct Case {
    bool mark, egd;
    size_t sends;
  };
  size_t total = 0;
  for (const Case& c : {Case{false, true, 0}, Case{true, false, 0}, Case{true, true, 1}}) {
    w.impl->settings.EGD.Set(c.egd);
    w.OnLevel2Selected(line, c.mark);
    // One window serves all cases and `runs` is not cleared, so the expected count is a running
    // sum: 0, 0, then 1.
    total += c.sends;
    EXPECT_EQ(runs.size(), total) << c.mark << c.egd;
  }
  // Never in the modification ticket.
  QVOrderEntryWnd2 m{Context()};
  Attach(m, true);
  m.impl->settings.EGD.Set(true);
  m.OnLevel2Selected(line, true);
  EXPECT_EQ(runs.size(), total);
  modifier->RemoveCallback(&m);
}

TEST_F(SendTicketFixture, LevelTwoSelectionFillsTheTicketAndTheSendMarkReversesTheSide) {
  QVOrderEntryWnd2 w{Context()};
  Attach(w, false);
  w.Ticket() = Ticket("Limit", 10, 0);
  // The setting is copied, changed and written back through Set, so the modes not named here keep
  // their values.
  OrderEntrySetFlags policy = w.impl->settings.ENME.value;
  // In this mode the ticket takes the side opposite to the line's: a bid line 'B' makes the ticket
  // a sell.
  policy.modes[OrderEntrySetFlags::kSide] = 10;
  policy.modes[OrderEntrySetFlags::kPrice] = 2;
  w.impl->settings.ENME.Set(policy);
  OrderEntryDefaults line = Ticket("Limit", 10.4, 0);
  line.side = 'B';  // a bid line
  w.OnLevel2Selected(line, false);
  EXPECT_EQ(w.Ticket().side, 'S');
  EXPECT_DOUBLE_EQ(w.Ticket().price, 10.4);
  // With the send mark and "ERD" the ticket's side is reversed instead.
  w.impl->settings.display[12].Set(true);
  w.OnLevel2Selected(line, true);
  // The ticket stood at 'S' and flips to 'B'. The mode used above would have given 'S' again for
  // this bid line, so the result shows that the reversal took its place.
  EXPECT_EQ(w.Ticket().side, 'B');
}

TEST_F(SendTicketFixture, TheQuoteWindowsSelectionMessageFillsTheTicketInShares) {
  QVOrderEntryWnd2 w{Context()};
  Attach(w, false);
  w.Ticket() = Ticket("Limit", 10, 0);
  OrderEntrySetFlags policy = w.impl->settings.ENME.value;
  policy.modes[OrderEntrySetFlags::kSize] = 2;  // the selection's size is taken
  w.impl->settings.ENME.Set(policy);
  NBPtr::buffer_ptr item = nbmarketdata::GroupMessages::Level2Selected::Make();
  nbmarketdata::GroupMessages::Level2Selected* m = nbmarketdata::GroupMessages::Level2Selected::Of(item);
  ASSERT_NE(m, nullptr);
  m->quote = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "MSFT");
  m->bid = false;
  m->price = 20.25;
  m->size = 3;  // a level 2 line: round lots
  m->marketMaker = "ARCA";
  w.HandleMessage(m);
  EXPECT_EQ(w.Ticket().symbol, "MSFT");
  EXPECT_DOUBLE_EQ(w.Ticket().price, 20.25);
  // The message's size is multiplied by its lot size, which is 100 unless set: 3 lots become 300
  // shares. The next message sets it to 1, so 250 stays 250.
  EXPECT_EQ(w.Ticket().size, 300);
  // A pending order's row (or a line of a quote whose lot is not 100) counts shares.
  NBPtr::buffer_ptr orderItem = nbmarketdata::GroupMessages::Level2Selected::Make();
  nbmarketdata::GroupMessages::Level2Selected* o = nbmarketdata::GroupMessages::Level2Selected::Of(orderItem);
  o->quote = m->quote;
  o->price = 20.1;
  o->size = 250;
  o->lotSize = 1;
  w.HandleMessage(o);
  EXPECT_EQ(w.Ticket().size, 250);
  // A selection without a line leaves the ticket.
  NBPtr::buffer_ptr empty = nbmarketdata::GroupMessages::Level2Selected::Make();
  // No quote is set, so the price 99 must be ignored along with the rest of the message.
  nbmarketdata::GroupMessages::Level2Selected::Of(empty)->price = 99;
  w.HandleMessage(nbmarketdata::GroupMessages::Level2Selected::Of(empty));
  EXPECT_DOUBLE_EQ(w.Ticket().price, 20.1);
}

// A trading command handed to the group for review merges its values into the ticket under the
// command policy "ENC", field by field by its modes.
TEST_F(SendTicketFixture, AReviewedCommandMergesUnderTheCommandPolicy) {
  auto custom = MakeCommand<CommandCustom>("C");
  custom->ApplyParameterText("Custom:MM:BATS,THROUGH:7,SIDE:S,BID:0");
  const struct {
    const char* what;
    std::function<void(OrderEntrySetFlags&)> policy;
    char side;
    double price;
    const char* type;
    const char* route;  // null: the ticket's own
  } rows[] = {
      {"the default policy takes the command's values", [](OrderEntrySetFlags&) {}, 'S', 7, "Limit", "BATS"},
      {"modes 0 leave the ticket", [](OrderEntrySetFlags& f) { f.modes.fill(0); }, 'B', 10, "Stop Limit", nullptr},
      {"the policy's own price", [](OrderEntrySetFlags& f) {
         f.modes[OrderEntrySetFlags::kPrice] = 1;
         f.values.price = 3.5;
       },
       'S', 3.5, "Limit", "BATS"},
  };
  // This `row` hides the fixture's OrderRow of the same name inside the loop.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    QVOrderEntryWnd2 w{Context()};
    Attach(w, false);
    w.Ticket() = Ticket("Stop Limit", 10, 9.5);
    w.impl->routeState.machine.FillChoices({});  // the ticket as last shown
    // Read after FillChoices, which may itself settle the route, so the row without a route of its
    // own compares against what the ticket really showed.
    const std::string shownRoute = w.Ticket().route;
    OrderEntrySetFlags policy = w.impl->settings.ENC.value;
    row.policy(policy);
    w.impl->settings.ENC.Set(policy);
    auto env = std::make_shared<CommandEnvironment>();
    auto quotes = std::make_shared<CommandEnvironment::QuoteList>();
    quotes->push_back(std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "MSFT"));
    env->Store<CommandEnvironment::QuoteListPtr>("QUOTES", quotes);
    env->StoreForSymbol<double>("PRICE", "MSFT", 7);  // the command's price for the symbol
    nbcommands::GroupMessages::ConfirmCommandEntered message(env, custom, 0);
    w.HandleMessage(&message);
    EXPECT_EQ(w.Ticket().side, row.side);
    EXPECT_DOUBLE_EQ(w.Ticket().price, row.price);
    EXPECT_EQ(w.Ticket().orderType, row.type);
    EXPECT_EQ(w.Ticket().route, row.route ? row.route : shownRoute);
    const std::string* original = env->Find<std::string>("strOriginalType");
    ASSERT_NE(original, nullptr);
    // The merge writes the resulting order type back into the environment: "Limit" where the
    // command's values were taken, "Stop Limit" where the ticket was left alone.
    EXPECT_EQ(*original, row.type);
    EXPECT_TRUE(runs.empty());  // reviewed, not sent
  }
}

TEST(OrderEntryAdjustPrices, StopFollowsOnlyWhereTheTypeSaysAndNothingGoesBelowZero) {
  struct Case {
    const char* type;
    double price, stop, delta, wantPrice, wantStop;
  };
  // A limit moves its price and leaves the stop at 9; a stop limit moves both, 10 and 9 to 9.5 and
  // 8.5. A trailing stop moves only the stop, and 0.2 less 0.5 is held at 0, as is a limit of 0.2
  // lowered by 1.
  for (const Case& c : {Case{"Limit", 10, 9, 0.5, 10.5, 9}, Case{"Stop Limit", 10, 9, -0.5, 9.5, 8.5},
                        Case{"Trailing Stop", 10, 0.2, -0.5, 10, 0}, Case{"Limit", 0.2, 0, -1, 0, 0}}) {
    QVOrderEntryWnd2 w{nbtest::TestContext()};
    w.Ticket() = Ticket(c.type, c.price, c.stop);
    w.AdjustPrices(c.delta);
    EXPECT_DOUBLE_EQ(w.Ticket().price, c.wantPrice) << c.type;
    EXPECT_DOUBLE_EQ(w.Ticket().secondaryPrice, c.wantStop) << c.type;
  }
}

}  // namespace
