// The route command: its orders ("venue#contra"), should-send rules and defaults; the popup
// filling and letter keys of the route and custom commands, stepping through the routes and
// the level 2 book, and the order type tags leaving "OTYPE" when the route changes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Business/accounts/PendingOrder.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/SymData.h"
#include "commands/CommandCustom.h"
#include "commands/CommandManager.h"
#include "commands/CommandRoute.h"
#include "config/QVConfig.h"
#include "config/QVConfigCommandSettings.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigTrading.h"
#include "tests/Business/accounts/AccountTestSupport.h"
#include "tests/commands/CommandEnvironmentSupport.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/FakeMarketDataHost.h"
#include "ui/frame/groups/Group.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::GroupMemberSupporting;
using nbui::frame::GroupMemberWindow;

using nbaccounts::Account;
using nborders::SecurityMasterLink;
namespace OrderFactory = nbaccounts::OrderFactory;
using nbconfig::NBReserve;
using nbconfig::OrderedKey;
using nbconfig::QVConfig;
using nbmarketdata::GlobalQuoteData;
using nbmarketdata::Quote;
using nbcommands::CommandConfirmable;
using nbcommands::CommandCustom;
using nbcommands::CommandEnvironment;
using nbcommands::CommandManager;
using nbcommands::CommandRoute;
using nbcommands::CommandTrading;
using nbcommands::MakeCommand;
using nbcommands::OEPopup;
using nbcommands::ToText;

namespace {

// Records the fill calls and keeps the bound letters.
struct LetterPopup : OEPopup {
  std::vector<std::string> calls;
  // The map is sorted by character, so Letters() returns the bound keys in a fixed order with the
  // space first, whatever order they were added in.
  std::map<char, KeyHandler> keys;
  // Apply needs a command to act on and returns false while this is null.
  std::shared_ptr<CommandConfirmable> shown;
  bool Prepare(const std::shared_ptr<CommandConfirmable>&, CommandEnvironment&, bool) override { return true; }
  bool Show() override { return false; }
  void DismissPopup() override {}
  void SetSide(int32_t) override {}
  // The mode number is recorded in front of the text, so a test that compares a whole entry checks
  // both at once.
  void SetTitle(int32_t mode, const std::string& t) override { calls.push_back("title " + std::to_string(mode) + " " + t); }
  void SetSubtitle(int32_t, const std::string&) override {}
  void ShowSizeField(bool) override {}
  void SetSize(int32_t, int32_t) override {}
  void SetPrice(int32_t mode, const std::string& t) override { calls.push_back("price " + std::to_string(mode) + " " + t); }
  void SetTrackedPrice(double) override {}
  void AttachQuote() override {}
  void SetSecondary(int32_t mode, const std::string& t) override {
    calls.push_back("secondary " + std::to_string(mode) + " " + t);
  }
  void SetDisplaySize(int32_t mode, const std::string& t) override {
    calls.push_back("display " + std::to_string(mode) + " " + t);
  }
  void SetRoute(const std::string& t) override { calls.push_back("route " + t); }
  // The flag calls are recorded even when the text is empty. An entry "A=" means the flag was set
  // to nothing, which differs from the call never being made.
  void SetFlagH(const std::string& t) override { calls.push_back("H=" + t); }
  void SetFlagA(const std::string& t) override { calls.push_back("A=" + t); }
  void SetFlagN(const std::string& t) override { calls.push_back("N=" + t); }
  void SetIntOption(int32_t v) override { calls.push_back("option " + std::to_string(v)); }
  void AddKeyHandler(char key, KeyHandler h) override { keys[key] = std::move(h); }
  bool Apply(const KeyHandler& h) override {
    CommandEnvironment env;
    return shown && h(env, *shown);
  }
  // Compares complete entries, not parts of them: "secondary 1 LB" does not match a call made with
  // mode 0.
  bool Has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
  std::string Letters() const {
    std::string s;
    for (const auto& [k, h] : keys) s += k;
    return s;
  }
};

// A level 2 window whose book is a list walked by price order.
struct BookWindow : GroupMemberWindow, GroupMemberSupporting {
  std::vector<BookEntry> entries;  // in walk order
  // Finds the entry to start from and returns its neighbour. A negative price matches by name
  // alone, for a command that does not yet stand on a price level. A default entry means there is
  // nothing further.
  BookEntry StepBookEntry(const BookEntry& from, bool forward) override {
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].mmid == from.mmid && (from.price < 0 || entries[i].price == from.price)) {
        // Going back from index 0 wraps to the largest size_t value, so the one comparison with
        // the size below covers both ends of the book.
        const size_t next = forward ? i + 1 : i - 1;
        return next < entries.size() ? entries[next] : BookEntry{};
      }
    // A name that is not in the book enters it at the front when walking forward. Walking backward
    // from such a name leads nowhere.
    return forward && !entries.empty() ? entries.front() : BookEntry{};
  }
};

// IBM is the one NYSE symbol here. The send rules for NYSE and SOES are tested by switching
// between IBM and MSFT.
struct NyseOnly : SecurityMasterLink {
  double GetMarginRequirement(std::string_view, bool) const override { return 0; }
  bool IsNyseSymbol(std::string_view s) const override { return s == "IBM"; }
  bool CheckQuotePermission(std::string_view, std::string_view) const override { return true; }
};

// Fixture with a config, one account and a group host whose book step is played by BookWindow. Its
// helpers build commands from parameter text and environments from quotes, so the tests can be
// written as tables.
class RouteDesk : public accttest::AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    config = std::make_unique<QVConfig>("route", true, nbtest::QuietSectionHosts());
    account = &Make();
    // The references are both input and output: they hold the current entry and receive the next
    // one. They are written only after a valid step, so a failed step leaves the caller's price,
    // name and side as they were.
    groups.stepBook = [](GroupMemberWindow* w, double& price, std::string& mmid, bool& side, bool forward) {
      // The window arrives as its base type. A null pointer or any other kind of window fails the
      // cast and counts as no step.
      auto* book = dynamic_cast<BookWindow*>(w);
      if (!book) return false;
      auto next = book->StepBookEntry({price, mmid, side, true}, forward);
      if (!next.valid) return false;
      price = next.price;
      mmid = next.mmid;
      side = next.side;
      return true;
    };
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp, so the config goes while the base fixture is still
    // in place.
    config.reset();
    AccountFixture::TearDown();
  }
  std::shared_ptr<Quote> Q(const std::string& symbol, double bid, double ask) {
    return cmdtest::EquityQuote(symbol, bid, ask);
  }
  CommandEnvironment Env(std::vector<std::shared_ptr<Quote>> quotes) {
    return cmdtest::QuotesAndAccount(std::move(quotes), account, config.get());
  }
  // The prefix names the command type in front of the parameters, so the tables below can leave it
  // out.
  static std::shared_ptr<CommandRoute> Route(const std::string& text) {
    auto c = MakeCommand<CommandRoute>("R");
    c->ApplyParameterText("Route:" + text);
    return c;
  }
  // Returns the terms of the first order, or null when none was made. The pointer leads into an
  // order owned by the list, so the list must stay alive while it is used. A temporary list lasts
  // just to the end of the full expression.
  static const OrderFactory::PendingTerms* Terms(const CommandTrading::PendingList& list) {
    if (list.empty()) return nullptr;
    return &std::dynamic_pointer_cast<OrderFactory::PendingNormalOrder>(list.at(0))->Terms();
  }
  void Incr(std::vector<std::string> routes) {
    std::map<OrderedKey, std::string> list;
    // The index becomes the key, so the map keeps the order given. StepRoute walks the routes in
    // that order.
    for (size_t i = 0; i < routes.size(); ++i) list[static_cast<OrderedKey>(i)] = routes[i];
    config->CommandSettings()->IncrECNs.Assign(list);
  }

  std::unique_ptr<QVConfig> config;
  Account* account = nullptr;
  NyseOnly nyse;
  // Must be declared after nyse: members are built in declaration order and this one is given a
  // reference to it.
  nbtest::FakeCommandGroupHost groups{nyse};
};

// Checks the route text "venue#contra" on the finished order, the tags that go with it, and the
// cases in which no order may be made at all.
TEST_F(RouteDesk, OrdersCarryVenueAndContraAndFollowTheSendRules) {
  struct Case {
    const char* text;
    const char* symbol;
    const char* route;  // nullptr: no order
    const char* instructions;
  };
  // Both names are cut at the hyphen: "ARCA-SMART" becomes "ARCA" and "GSCO-desk two" becomes
  // "GSCO", while "NYSE-MOC" also leaves the tag "[M]". NYSE takes IBM and refuses MSFT, SOES does
  // the reverse, and GBEX makes no order for MSFT.
  const Case cases[] = {
      {"BID:1,MM:ARCA,CONTRA:NSDQ", "MSFT", "ARCA#NSDQ", ""},
      {"BID:1,MM:ARCA,CONTRA:NSDQ,ADDONLY:A,NOROUTE:N", "MSFT", "ARCA#NSDQ", "[2][1]"},
      {"BID:1,MM:ARCA,CONTRA:GSCO-desk two", "MSFT", "ARCA#GSCO", ""},
      {"BID:1,MM:ARCA-SMART,CONTRA:NSDQ", "MSFT", "ARCA#NSDQ", ""},
      {"BID:1,MM:NYSE-MOC,CONTRA:LB", "IBM", "NYSE#LB", "[M]"},
      {"BID:1,MM:NYSE,CONTRA:LB", "MSFT", nullptr, ""},
      {"BID:1,MM:SOES,CONTRA:LB", "IBM", nullptr, ""},
      {"BID:1,MM:SOES,CONTRA:LB", "MSFT", "SOES#LB", ""},
      {"BID:1,MM:GBEX,CONTRA:LB", "MSFT", nullptr, ""},
  };
  for (const Case& c : cases) {
    auto command = Route(c.text);
    auto q = Q(c.symbol, 10, 10.05);
    CommandEnvironment env = Env({q});
    auto list = command->CreatePendingOrders(env, q);
    const auto* terms = Terms(list);
    // A refused order shows as an empty list, which Terms() turns into null. The case ends here,
    // since there are no terms to compare.
    if (!c.route) {
      EXPECT_EQ(terms, nullptr) << c.text << " " << c.symbol;
      continue;
    }
    ASSERT_NE(terms, nullptr) << c.text;
    EXPECT_EQ(terms->route, c.route) << c.text;
    EXPECT_EQ(terms->orderType, c.instructions) << c.text;
  }
  // Time in force 0 sends no display size.
  auto ioc = Route("BID:1,MM:ARCA,CONTRA:NSDQ,TIF:0,VIS:300");
  auto q = Q("MSFT", 10, 10.05);
  CommandEnvironment env = Env({q});
  EXPECT_EQ(Terms(ioc->CreatePendingOrders(env, q))->visibleShares, 0);
  auto shown = Route("BID:1,MM:ARCA,CONTRA:NSDQ,TIF:90,VIS:300");
  CommandEnvironment env2 = Env({q});
  EXPECT_EQ(Terms(shown->CreatePendingOrders(env2, q))->visibleShares, 300);
}

// UpdateDefaults fills in what the parameter text leaves open. It depends on the venue, the
// hide-all setting and the reserve table.
TEST_F(RouteDesk, DefaultsSetVisibilityDisplaySizeAndMarketOrders) {
  // The one reserve entry is for NSDQ. The ISLD case gets 200 as well, so it shares this entry,
  // while ARCA gets nothing from it.
  config->Trading().MapReserve.value = {{"NSDQ", NBReserve{200}}};
  struct Case {
    const char* text;
    bool hideAll;
    char visibility;
    int32_t display;
  };
  // A lower-case letter marks a default, which is worked out again: "VISIB:n" becomes 'y' for ARCA
  // but stays 'n' for ATTN. Hiding all orders affects NSDQ and ISLD and leaves the ARCA case
  // visible. An explicit size of 50 is kept.
  const Case cases[] = {
      {"MM:ARCA,VISIB:n", false, 'y', 0},  {"MM:ATTN,VISIB:n", false, 'n', 0},
      {"MM:NSDQ", true, 'n', 200},         {"MM:ISLD", true, 'n', 200},
      {"MM:NSDQ", false, 'y', 200},        {"MM:ARCA,VIS:50", true, 'y', 50},
  };
  for (const Case& c : cases) {
    config->CommandSettings()->Isld_HideAllOrders.Set(c.hideAll, false);
    auto command = Route(c.text);
    CommandEnvironment env = Env({});
    command->UpdateDefaults(env);
    EXPECT_EQ(command->Visibility(), c.visibility) << c.text;
    EXPECT_EQ(command->DisplaySize(), c.display) << c.text;
  }
  auto moc = Route("BID:1,MM:NYSE-MOC");
  CommandEnvironment env = Env({});
  EXPECT_TRUE(moc->UpdateDefaults(env));
  // The market-on-close code changes the price base as part of the defaults, before any order is
  // made and without a quote in the environment.
  EXPECT_EQ(moc->PriceBase(), 18);
  // The written text must begin with the type prefix, since CreateCommand picks the class by it
  // when the text is read back.
  EXPECT_EQ(ToText(CommandManager::CreateCommand("Route:MM:ARCA")).substr(0, 6), "Route:");
}

// An order type code's tags stay in "OTYPE" (the order entry window reads them) but leave it
// when the route changes; tags the trader set by hand stay.
TEST_F(RouteDesk, CodeTagsLeaveTheInstructionsWhenTheRouteChanges) {
  // StepRoute needs routes to move to. NYSE is not among them, so a step is certain to leave the
  // venue that brought the tag.
  Incr({"ARCA", "NSDQ"});
  auto q = Q("IBM", 10, 10.05);
  using Change = std::function<void(CommandRoute&, CommandEnvironment&)>;
  // Three ways to change the route, each of which has to take the code's tags out. SetMM works
  // without an environment, so the clean-up cannot depend on one.
  const std::pair<const char*, Change> changes[] = {
      {"SetRoute", [](CommandRoute& c, CommandEnvironment& e) { c.SetRoute(e, "ARCA"); }},
      {"StepRoute", [](CommandRoute& c, CommandEnvironment& e) { c.StepRoute(e, false); }},
      {"SetMM", [](CommandRoute& c, CommandEnvironment&) { c.SetMM("NSDQ"); }},
  };
  for (const auto& [name, change] : changes) {
    auto command = Route("BID:1,MM:NYSE-MOC,CONTRA:LB,OTYPE:[D]");
    // Making the first order appends the code's "[M]" to the trader's "[D]" and stores the result
    // in the command. Without this step there would be nothing to remove after the change.
    CommandEnvironment first = Env({q});
    EXPECT_EQ(Terms(command->CreatePendingOrders(first, q))->orderType, "[D][M]") << name;
    EXPECT_EQ(command->OrderTypes(), "[D][M]");
    CommandEnvironment env = Env({q});
    change(*command, env);
    EXPECT_EQ(command->OrderTypes(), "[D]") << name;
    CommandEnvironment next = Env({q});
    // The next order confirms that the tag is gone from what is sent, and not just from the stored
    // text.
    EXPECT_EQ(Terms(command->CreatePendingOrders(next, q))->orderType, "[D]") << name;
  }
  // A tag the code would add but the trader had set already is the trader's.
  auto own = Route("BID:1,MM:NYSE-STOP,CONTRA:LB,OTYPE:[X]");
  CommandEnvironment e1 = Env({q});
  own->CreatePendingOrders(e1, q);
  own->SetMM("NYSE");
  EXPECT_EQ(own->OrderTypes(), "[X]");
  // The popup stores the tags too; a book step to a plain venue takes them out again.
  auto popupStored = Route("BID:1,MM:ARCA-STOP,CONTRA:LB");
  LetterPopup popup;
  CommandEnvironment e2 = Env({q});
  popupStored->PreparePopup(&popup, e2, true);
  EXPECT_EQ(popupStored->OrderTypes(), "[X]");
  // The clone must also copy the note of which tags came from the code. With the text alone it
  // would take "[X]" for the trader's and keep it after the route change.
  auto clone = std::static_pointer_cast<CommandRoute>(popupStored->Clone());
  EXPECT_TRUE(clone->SetMM("ARCA"));
  EXPECT_EQ(clone->OrderTypes(), "");
}

// The custom command follows the same rule as the route command. Here the code's tag is the only
// one, so the instructions end up empty and the next order carries none.
TEST_F(RouteDesk, TheCustomCommandDropsItsCodeTagsWithTheRoute) {
  auto q = Q("IBM", 10, 10.05);
  auto custom = MakeCommand<CommandCustom>("C");
  custom->ApplyParameterText("Custom:BID:1,MM:NYSE-MOC");
  CommandEnvironment e1 = Env({q});
  EXPECT_EQ(Terms(custom->CreatePendingOrders(e1, q))->orderType, "[M]");
  CommandEnvironment e2 = Env({q});
  EXPECT_TRUE(custom->SetRoute(e2, "ARCA"));
  EXPECT_EQ(custom->OrderTypes(), "");
  CommandEnvironment e3 = Env({q});
  EXPECT_EQ(Terms(custom->CreatePendingOrders(e3, q))->orderType, "");
}

// First checks which detail and which letters the popup gets for each kind of route, then presses
// every letter and watches the command change.
TEST_F(RouteDesk, PopupShowsTheOrderDetailAndBindsLetters) {
  config->Quotes()->ECNs.value = {"ARCA", "NSDQ"};
  struct Case {
    const char* text;
    const char* secondary;
    const char* letters;
  };
  // Space and H are bound in every row. A appears for the ARCA routes, N for ARCA and EDGX, and O
  // where the time in force is -1. D is missing for the stop code, EDGX and GBEX. The contra is
  // cut at the hyphen for plain ARCA but shown whole with the stop code.
  const Case cases[] = {
      {"BID:1,MM:ARCA,CONTRA:GSCO-two", "secondary 1 GSCO", " ADHN"},
      {"BID:1,MM:ARCA-STOP,CONTRA:GSCO-two", "secondary 0 GSCO-two", " AHN"},
      {"BID:1,MM:EDGX,CONTRA:LB,TIF:-1", "secondary 1 LB", " HNO"},
      {"BID:1,MM:NYSE,CONTRA:LB", "secondary 1 LB", " DH"},
      {"BID:1,MM:GBEX,CONTRA:LB", "secondary 0 LB", " H"},
      {"BID:1,MM:ARCA,CONTRA:LB-x,OTYPE:[TRX],THROUGH2:0.25", "secondary 0 LB", " ADHN"},
  };
  for (const Case& c : cases) {
    auto command = Route(c.text);
    LetterPopup popup;
    auto q = Q("MSFT", 10, 10.05);
    CommandEnvironment env = Env({q});
    EXPECT_TRUE(command->PreparePopup(&popup, env, true));
    EXPECT_TRUE(popup.Has(c.secondary)) << c.text;
    EXPECT_EQ(popup.Letters(), c.letters) << c.text;
  }

  // The letters act on the shown command; with the command gone they do nothing.
  config->Trading().MapReserve.value = {{"ARCA", NBReserve{400}}};
  auto command = Route("BID:1,MM:ARCA,CONTRA:LB,VIS:0,TIF:-1");
  LetterPopup popup;
  auto q = Q("MSFT", 10, 10.05);
  CommandEnvironment env = Env({q});
  command->PreparePopup(&popup, env, true);
  EXPECT_TRUE(popup.Has("route ARCA"));
  // The flag starts out blank because add-only is not yet set. Pressing A changes the command from
  // this state.
  EXPECT_TRUE(popup.Has("A="));
  EXPECT_TRUE(popup.keys.at('A')(env, *command));
  EXPECT_EQ(command->AddOnly(), 'A');
  EXPECT_TRUE(popup.keys.at('N')(env, *command));
  EXPECT_EQ(command->NoRoute(), 'N');
  // A pressed H stores a capital letter, first 'N' and then 'Y'. Capitals mark the trader's
  // choice, while the defaults use small letters.
  EXPECT_TRUE(popup.keys.at('H')(env, *command));
  EXPECT_EQ(command->Visibility(), 'N');
  EXPECT_TRUE(popup.keys.at('H')(env, *command));
  EXPECT_EQ(command->Visibility(), 'Y');
  EXPECT_TRUE(popup.keys.at('D')(env, *command));
  EXPECT_TRUE(command->Day());
  EXPECT_TRUE(popup.keys.at('O')(env, *command));
  EXPECT_TRUE(command->OverrideTif());
  // The display size goes from 0 to the reserve of 400 and back to 0 on the second press.
  EXPECT_TRUE(popup.keys.at(' ')(env, *command));
  EXPECT_EQ(command->DisplaySize(), 400);
  EXPECT_TRUE(popup.keys.at(' ')(env, *command));
  EXPECT_EQ(command->DisplaySize(), 0);
  // The handler is copied out and then called with another live command. It must return false and
  // not act on that one, because the command it was bound for no longer exists. This also means
  // that a binding must not keep its command alive.
  auto handler = popup.keys.at('A');
  auto other = Route("MM:ARCA");
  command.reset();
  EXPECT_FALSE(handler(env, *other));
}

// Stepping treats the configured list as a ring and leaves out venues that do not suit the symbol.
TEST_F(RouteDesk, StepRouteWrapsAndSkipsVenues) {
  Incr({"ARCA", "GBEX", "NYSE", "NSDQ"});
  struct Case {
    const char* mm;
    bool listed, backward;
    const char* next;
  };
  // From ARCA an unlisted symbol passes GBEX and NYSE and lands on NSDQ; a listed one stops at
  // NYSE. NSDQ wraps forward to ARCA, and ARCA wraps back to NSDQ. EDGX is not in the list, so it
  // enters at the last route going back and at the first going forward.
  const Case cases[] = {
      {"ARCA", false, false, "NSDQ"}, {"NSDQ", false, false, "ARCA"}, {"ARCA", false, true, "NSDQ"},
      {"ARCA", true, false, "NYSE"},  {"EDGX", false, true, "NSDQ"},  {"EDGX", false, false, "ARCA"},
  };
  for (const Case& c : cases) {
    auto command = Route(std::string("MM:") + c.mm);
    auto q = Q("IBM", 10, 10.05);
    // The symbol is IBM in every case, so it is the quote's listed flag that decides whether NYSE
    // is skipped.
    q->listed = c.listed;
    q->primaryMarket = "NYSE";
    CommandEnvironment env = Env({q});
    command->StepRoute(env, c.backward);
    EXPECT_EQ(command->Route(), c.next) << c.mm << (c.backward ? " back" : " forward");
  }
  // With no routes the venue stays, but the step still resets the display size. As the reserve
  // table is empty too, the 100 from the text ends as 0.
  Incr({});
  config->Trading().MapReserve.value = {};
  auto kept = Route("MM:ARCA,VIS:100");
  CommandEnvironment env = Env({});
  kept->StepRoute(env, false);
  EXPECT_EQ(kept->Route(), "ARCA");
  EXPECT_EQ(kept->DisplaySize(), 0);  // reset and defaulted
}

// A book step needs a level 2 window and exactly one target. It takes over the next entry's name
// as the route and its price as the price.
TEST_F(RouteDesk, StepBookWalksTheLevel2WindowOfTheGroup) {
  BookWindow book;
  book.entries = {{10.05, "ARCA", false, true}, {10.06, "GSCO", false, true}, {10.07, "NSDQ", false, true}};
  auto q = Q("MSFT", 10, 10.05);
  auto command = Route("BID:1,MM:ARCA,CONTRA:LB");
  CommandEnvironment none = Env({q});
  // The entry is stored as null on purpose, so the command finds an answer in the environment and
  // that answer is that there is no window.
  none.Store<GroupMemberWindow*>("GROUPMEMBERLEVEL2", nullptr);
  EXPECT_FALSE(command->StepBook(none, true));  // no level 2 window

  CommandEnvironment two = Env({q, Q("IBM", 1, 2)});
  two.Store<GroupMemberWindow*>("GROUPMEMBERLEVEL2", &book);
  EXPECT_FALSE(command->StepBook(two, true));  // not exactly one target

  CommandEnvironment env = Env({q});
  env.Store<GroupMemberWindow*>("GROUPMEMBERLEVEL2", &book);
  // The step from ARCA leads to GSCO at 10.06. The price base becomes 19 and the entry's price
  // goes into Through, so the order follows the book level and no longer the bid.
  EXPECT_TRUE(command->StepBook(env, true));
  EXPECT_EQ(command->Route(), "GSCO");
  EXPECT_EQ(command->PriceBase(), 19);
  EXPECT_DOUBLE_EQ(command->Through(), 10.06);
  EXPECT_TRUE(command->bookScrolled);

  // Only ECNs: nothing without quote data, else the walk passes over other names.
  auto ecns = Route("BID:1,MM:ARCA,CONTRA:LB,SCROLLECNS:1");
  CommandEnvironment e2 = Env({q});
  e2.Store<GroupMemberWindow*>("GROUPMEMBERLEVEL2", &book);
  // Which names count as ECNs comes from the quote data. Without it the command refuses to move
  // and does not fall back to stepping through all names.
  EXPECT_FALSE(ecns->StepBook(e2, true));
  auto data = std::make_shared<GlobalQuoteData>();
  // GSCO is left out of these names, so the walk goes from ARCA straight to NSDQ.
  data->directBookNames = {"ARCA", "NSDQ"};
  nbtest::FakeMarketDataHost host;
  host.Quotes().SetQuoteData(data);
  e2.SetMarketData(&host);
  EXPECT_TRUE(ecns->StepBook(e2, true));
  EXPECT_EQ(ecns->Route(), "NSDQ");
  EXPECT_FALSE(ecns->StepBook(e2, true));  // the end of the book
}

// Covers what the custom command shows in the popup for several order codes, and how the hide-all
// default gives way to the trader's own choice.
TEST_F(RouteDesk, CustomPopupDetailHiddenDefaultAndSteps) {
  config->Quotes()->ECNs.value = {"ARCA", "NSDQ"};
  // The mode tells what the second field holds: 1 the venue, 2 the peg offset with four decimals,
  // so 0.02 reads "0.0200", and 0 the venue for stop and "[TRX]" orders.
  const std::pair<const char*, const char*> details[] = {
      {"BID:1,MM:NSDQ", "secondary 1 NSDQ"},
      {"BID:1,MM:NSDQ-PPEG,PEG-OFFSET:0.02", "secondary 2 0.0200"},
      {"BID:1,MM:NSDQ-STOP", "secondary 0 NSDQ"},
      {"BID:1,MM:ARCA,OTYPE:[TRX],THROUGH2:0.3", "secondary 0 ARCA"},
  };
  for (const auto& [text, detail] : details) {
    auto c = MakeCommand<CommandCustom>("C");
    c->ApplyParameterText(std::string("Custom:") + text);
    LetterPopup popup;
    CommandEnvironment env = Env({Q("IBM", 10, 10.05)});
    c->PreparePopup(&popup, env, true);
    EXPECT_TRUE(popup.Has(detail)) << text << " " << ::testing::PrintToString(popup.calls);
  }
  auto peg = MakeCommand<CommandCustom>("P");
  peg->ApplyParameterText("Custom:BID:1,MM:NSDQ-PPEG");
  LetterPopup pegPopup;
  CommandEnvironment pegEnv = Env({Q("IBM", 10, 10.05)});
  peg->PreparePopup(&pegPopup, pegEnv, true);
  EXPECT_TRUE(pegPopup.Has("option -1"));
  EXPECT_TRUE(pegPopup.Has("title 0 NSDQ Peg 100 IBM"));

  // Hidden by the setting until the trader presses "H".
  config->CommandSettings()->Isld_HideAllOrders.Set(true, false);
  auto c = MakeCommand<CommandCustom>("H");
  c->ApplyParameterText("Custom:BID:1,MM:ARCA");
  LetterPopup popup;
  CommandEnvironment env = Env({Q("IBM", 10, 10.05)});
  c->PreparePopup(&popup, env, true);
  EXPECT_TRUE(popup.Has("H=H"));
  // The small 'n' marks the hidden state as a default. The key press below turns it into a capital
  // 'Y', which counts as the trader's choice.
  EXPECT_EQ(c->Visibility(), 'n');
  EXPECT_TRUE(popup.keys.at('H')(env, *c));
  EXPECT_EQ(c->Visibility(), 'Y');
  // A second popup with its own call list shows that preparing again does not bring the default
  // back: the setting still hides orders, but the 'Y' stays.
  LetterPopup again;
  c->PreparePopup(&again, env, false);
  EXPECT_FALSE(again.Has("H=H"));
  EXPECT_EQ(c->Visibility(), 'Y');
}

// Steps through the routes with the custom command, then changes the second price or the peg
// offset in small steps.
TEST_F(RouteDesk, CustomStepRouteAndSecondarySteps) {
  Incr({"ARCA", "NSDQ", "EDGX"});
  // EDGX is the last route and wraps to ARCA. BATS is not in the list: going back it enters at the
  // end, going forward at the start.
  const std::tuple<const char*, bool, const char*> steps[] = {
      {"EDGX", false, "ARCA"}, {"BATS", true, "EDGX"}, {"ARCA", false, "NSDQ"}, {"BATS", false, "ARCA"}};
  for (const auto& [from, back, to] : steps) {
    auto c = MakeCommand<CommandCustom>("C");
    c->ApplyParameterText(std::string("Custom:MM:") + from);
    CommandEnvironment env = Env({Q("IBM", 10, 10.05)});
    c->StepRoute(env, back);
    EXPECT_EQ(c->Route(), to) << from;
  }
  // The add-only default follows the step through the popup.
  config->CommandSettings()->ECNOrdersAddOnly.Set(true, false);
  auto onto = MakeCommand<CommandCustom>("C");
  onto->ApplyParameterText("Custom:MM:ARCA");
  CommandEnvironment e0 = Env({Q("IBM", 10, 10.05)});
  // The second text replaces the venue, so the step starts from EDGX, the end of the list, and
  // wraps onto ARCA.
  onto->ApplyParameterText("Custom:MM:EDGX");
  onto->StepRoute(e0, false);  // onto ARCA: the toggle runs, but tests EDGX, still in effect
  EXPECT_EQ(onto->Route(), "ARCA");
  // The marker is set although add-only itself stays 0. It says that the toggle ran, not that the
  // order is add-only.
  EXPECT_TRUE(onto->userToggledAddOnly);
  EXPECT_EQ(onto->AddOnly(), 0);

  struct Adjust {
    const char* text;
    double step;
    double offset, through2;
    bool changed;
  };
  // An offset of 0.02 lowered by 0.05 stops at 0 and does not turn negative. A stop limit of 5
  // raised by 0.25 gives 5.25. The step of -98 is not taken as an amount: the price moves from 5
  // to 4.99. Plain ARCA has no second price, so nothing changes.
  const Adjust adjusts[] = {
      {"MM:NSDQ-PPEG,PEG-OFFSET:0.02", -0.05, 0, 0, true},
      {"MM:NSDQ-PPEG,PEG-OFFSET:0.02", 0.01, 0.03, 0, true},
      {"MM:ARCA-STOPLIMIT,PB2:19,THROUGH2:5", 0.25, 0, 5.25, true},
      {"MM:ARCA,OTYPE:[TRX],PB2:19,THROUGH2:5", -98, 0, 4.99, true},
      {"MM:ARCA", 0.25, 0, 0, false},
  };
  for (const Adjust& a : adjusts) {
    auto c = MakeCommand<CommandCustom>("C");
    c->ApplyParameterText(std::string("Custom:BID:1,") + a.text);
    // Two quotes are given on purpose: unlike the book step, this adjustment works with more than
    // one target.
    CommandEnvironment env = Env({Q("IBM", 10, 10.05), Q("MSFT", 20, 20.05)});
    EXPECT_EQ(c->AdjustSecondaryPrice(env, a.step), a.changed) << a.text;
    EXPECT_NEAR(c->PegOffset(), a.offset, 1e-9) << a.text;
    // A zero in the table means that the case has no second price to check, so the price bases are
    // compared for the two limit cases alone.
    if (a.through2) {
      EXPECT_NEAR(c->Through2(), a.through2, 1e-9) << a.text;
      // The text sets just the second base, PB2, to 19. After the adjustment the first base is
      // expected to be 19 as well.
      EXPECT_EQ(c->PriceBase(), 19);
      EXPECT_EQ(c->SecondaryPriceBase(), 19);
    }
  }
}

}  // namespace
