// The options strategy page on the headless browser: the bridge's message shapes, logging and
// redaction, the order path and leg parsing, order responses of the current launcher only, the
// market data two-step, throttled subscriptions and their cap, closing positions, the page's
// address, and a page on another origin that gets nothing.
#include <gtest/gtest.h>

#include <QTimer>

#include <cstring>

#include "tests/support/LogRecordingMarketData.h"
#include "tests/support/TestGroups.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/ExecutorMessages.h"
#include "Business/orders/Order.h"
#include "Business/secmaster/MarketData.h"
#include "platform/gui/Dialog.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"
#include "tests/ui/browser/BrowserTestSupport.h"
#include "ui/browser/HeadlessBrowser.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/GroupMessages.h"
#include "ui/frame/main/LayoutTypes.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/FormLayout.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/draw/DEText.h"
#include "ui/options/VerolithWnd.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/TokenAnsweringLink.h"

namespace GroupMessages = nbui::frame::GroupMessages;
using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::LayoutVerolith;

using nborders::Order;
using nborders::OrderArgs;
using nborders::tif;
namespace AccountMessages = nbaccounts::AccountMessages;
namespace ExecutorMessages = nborders::ExecutorMessages;
using nbui::browser::EngineListFromJson;
using nbui::browser::EngineListToJson;
using nbui::browser::HeadlessBrowserPage;
using nbui::options::BuildCloseRequest;
using nbui::options::ClosingOp;
using nbui::options::NBVerolithWnd;
using nbui::options::NBVerolithWndImpl;
using nbui::options::StrategySubscription;
namespace verolith = nbui::options::verolith;

using nbcommon::EngineList;
using nbcommon::EngineValuePtr;

namespace MarketData = nbsecmaster::MarketData;

namespace {

using browsertest::WindowFixture;
using nbcomplexorders::ComplexOrderLeg;

// Each test starts with a window created in group 7 and a page whose load has not finished:
// nothing is reported as loaded until the test calls Ready. Members are built in the order
// written, so the references below can bind to marketData and tokens only because those come
// first.
struct VerolithTest : WindowFixture {
  // The host the window logs through, and its application log lines.
  nbtest::LogRecordingMarketData marketData;
  // A reference to the host's own record, not a copy: lines.clear() empties what the host has
  // logged, and tests use it to count the lines of one step.
  std::vector<std::pair<std::string, std::string>>& lines = marketData.logLines;
  std::vector<std::string> dialogs;
  // The configuration's token requests, answered by the test.
  nbtest::TokenAnsweringLink tokens{*config};
  // Counts every token request made so far, answered or not; it does not go down when Tokens
  // answers one.
  const int& requests = tokens.requests;
  std::unique_ptr<NBVerolithWnd> wnd;
  // Borrowed, not owned. It is taken once in the constructor, so it stands for the page of the
  // window made there.
  HeadlessBrowserPage* page = nullptr;
  std::shared_ptr<Group> group = nbtest::TestGroups().GetGroup(7);

  VerolithTest() {
    // The program's message boxes, answered here.
    plat::SetMessageBoxHandler([this](const std::string& text, const std::string&, UINT) {
      // The handler captures this and writes into the fixture, so the destructor has to take it
      // away again before the fixture is gone.
      dialogs.push_back(text);
      return plat::IDOK;
    });
    // The address pattern and the group's symbol are set before Create, because the first load
    // already has the symbol filled into the address.
    config->Windows()->VerolithUrl.Set("https://strategy.example.test/verolith/{symbol}/trade?{mode}");
    group->SetSymbol("IBM", 0, "", nullptr);
    wnd = std::make_unique<NBVerolithWnd>(nbtest::TestWindowContext(nbconfig::QVConfig::current, marketData));
    wnd->SetGroup(group);
    auto kind = Kind<LayoutVerolith>();
    kind->linkMode = 0;  // stays in the test's group
    EXPECT_TRUE(wnd->Create(kind));
    Settle();
    page = HeadlessBrowserPage::Newest();
  }
  // The window leaves its group and loses its handle before the object is freed. Settle then lets
  // queued work finish while the fixture's members still exist, and the message box handler goes
  // last because a late box would still need it.
  ~VerolithTest() override {
    if (wnd) {
      wnd->SetGroup(nullptr);
      if (wnd->GetSafeHwnd()) wnd->DestroyWindow();
    }
    wnd.reset();
    Settle();
    plat::SetMessageBoxHandler(nullptr);
  }
  // Ends the load with success, optionally at another address than the one asked for. A failed
  // ASSERT in a helper returns from the helper alone, so the test body goes on after it.
  void Ready(const std::string& url = {}) {
    ASSERT_TRUE(page);
    page->FinishLoad(true, url);
    Settle();
  }
  // Answers a request that is already waiting, so Ready or a page message asking for tokens has to
  // come first. The assertion checks that some request was made, not that one is still open.
  void Tokens(const std::string& access = "acc-1", const std::string& refresh = "ref-1") {
    ASSERT_GT(requests, 0);
    tokens.Answer({access, refresh, "Bearer"});
    Settle();
  }
  // Hands the host a message as the page's script would. It settles before returning, so the
  // effects can be checked on the next line.
  void Page(const std::string& json) {
    page->CallToHost(json);
    Settle();
  }
  // The quotes are part of the search, so an event name that is just the beginning of a longer one
  // does not match. The result is a copy in sending order; call again after a further step to see
  // newer messages.
  std::vector<std::string> Sent(const std::string& event) const {
    std::vector<std::string> out;
    for (const auto& s : page->sent)
      if (s.find("\"" + event + "\"") != std::string::npos) out.push_back(s);
    return out;
  }
  // Categories are compared whole: asking for "Verolith" does not return the lines of
  // "VerolithOrder" or "VerolithHandleEvent".
  std::vector<std::string> Logged(const std::string& category) const {
    std::vector<std::string> out;
    for (const auto& [c, t] : lines)
      if (c == category) out.push_back(t);
    return out;
  }
  // Terms are the inside of a JSON object without its braces, and legs are objects parted by
  // commas. Inside a test, Order(...) is this method, while Order::InitNew still finds the order
  // class, since a name before :: is looked up among types and namespaces.
  void Order(const std::string& terms, const std::string& legs) {
    Page(R"(["event","nb-trader-verolith-open-order",{)" + terms + R"(,"Legs":[)" + legs + "]}]");
  }
};

// A bought call, strike 150, which ParseLegs turns into a symbol ending in 240517C150. The tests
// count on its side, ratio and root, so a change here reaches most order and market data tests.
constexpr char kCall[] =
    R"({"SecurityType":"OPTION","CallPut":"CALL","Expiration":"2024-05-17","Root":"IBM","Strike":150,"Ratio":1,"Side":"BUY"})";
constexpr char kPut[] =
    R"({"SecurityType":"OPTION","CallPut":"PUT","Expiration":"2024-05-17","Root":"IBM","Strike":145,"Ratio":1,"Side":"SELL"})";

TEST_F(VerolithTest, ThePageLoadsItsAddressAndTheBridgeAsksForTokens) {
  ASSERT_TRUE(page);
  ASSERT_EQ(page->loads.size(), 1u);
  // rfind with position 0 is a test for the beginning of the string. What follows the question
  // mark depends on the theme, so it is left out.
  EXPECT_EQ(page->loads[0].rfind("https://strategy.example.test/verolith/IBM/trade?", 0), 0u) << page->loads[0];
  EXPECT_TRUE(page->options.stayOnOrigin);
  Ready();
  EXPECT_EQ(page->scripts, (std::vector<std::string>{NBVerolithWnd::kBridgeScript}));
  ASSERT_EQ(requests, 1);
  config->Rights().UserRightsHtmlTestWnd.Set(true);
  Tokens("secret-access", "secret-refresh");
  // One token answer leads to two messages to the page: the tokens themselves and the data for its
  // order choices.
  ASSERT_EQ(Sent("nb-trader-verolith-auth").size(), 1u);
  EXPECT_NE(Sent("nb-trader-verolith-auth")[0].find("secret-access"), std::string::npos);
  EXPECT_EQ(Sent("nb-trader-ui-data").size(), 1u);
  // Without this check the search for secrets below would also pass on an empty log.
  ASSERT_FALSE(Logged("VerolithScriptEvent").empty());
  // Both token values begin with "secret-", so one search over all categories covers the access
  // token and the refresh token.
  for (const auto& [c, t] : lines) EXPECT_EQ(t.find("secret-"), std::string::npos) << c << ": " << t;
  // A second ready runs the script again, with one page-message handler still.
  Ready();
  EXPECT_EQ(page->scripts.size(), 2u);
  Page(R"(["event","nb-request-token",{}])");
  // The configuration sends one request at a time: the third goes once the second is answered.
  EXPECT_EQ(requests, 2);
  Tokens();
  EXPECT_EQ(requests, 3);
  // One message was sent since the window was made, so one line is right; a handler left over from
  // the first ready would log it twice.
  EXPECT_EQ(Logged("VerolithHandleEvent").size(), 1u);
}

// The symbol is percent-encoded, so a slash in it cannot split the path and an ampersand cannot
// begin a parameter: the slash becomes %2F. An empty symbol becomes an encoded space, which keeps
// the path segment from vanishing. In the light theme the mode is empty and the question mark
// stays.
TEST_F(VerolithTest, AddressesByThemeAndSymbol) {
  const struct {
    std::string symbol;
    bool dark;
    const char* url;
  } cases[] = {
      {"IBM", false, "https://h/verolith/IBM/trade?"},
      {"IBM", true, "https://h/verolith/IBM/trade?darkmode"},
      {"", false, "https://h/verolith/%20/trade?"},
      {"BRK/B'&x", true, "https://h/verolith/BRK%2FB%27%26x/trade?darkmode"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(verolith::PageAddress("https://h/verolith/{symbol}/trade?{mode}", c.symbol, c.dark), c.url);
}

// A valid message is a list of the exact word "event", a name and a dictionary. The invalid rows
// break this by a missing third element, a capital letter, an empty list and a string in the
// dictionary's place; each costs one line. Names are compared with case, so the last row is well
// formed but unknown.
TEST_F(VerolithTest, MessageShapesAndTheTestHook) {
  Ready();
  const struct {
    const char* message;
    bool invalid;
  } cases[] = {
      {R"(["event","nb-trader-verolith-open-order"])", true},
      {R"(["Event","nb-request-token",{}])", true},
      {R"([])", true},
      {R"(["event","x","not a dictionary"])", true},
      {R"(["event","NB-REQUEST-TOKEN",{}])", false},  // an unknown name: ignored, no line
  };
  for (const auto& c : cases) {
    lines.clear();
    Page(c.message);
    EXPECT_EQ(Logged("Verolith").size(), c.invalid ? 1u : 0u) << c.message;
    if (c.invalid) EXPECT_EQ(Logged("Verolith")[0].rfind("Invalid event - ", 0), 0u);
    EXPECT_TRUE(Logged("VerolithHandleEvent").empty()) << c.message;
  }
  // The one request is the one made by Ready. Neither "Event" nor the name in capitals may have
  // asked for tokens.
  EXPECT_EQ(requests, 1);
  // The test hook shows the printed value in its dialog: no line, nothing sent to the page.
  lines.clear();
  const size_t sent = page->sent.size();
  // The hook's dialog runs modally; it is ended from inside its loop.
  auto shown = std::make_shared<bool>(false);
  // This has to be queued before the message is sent, because Page does not return while the
  // dialog's loop runs. The flag is shared so that the callback stays valid even if it runs after
  // this scope has ended.
  QTimer::singleShot(0, [shown] {
    *shown = plat::ModalLoopRunning();
    plat::EndModalDialogs();
  });
  Page(R"(["test",42])");
  // True just when a modal loop was running as the timer fired, so the test fails if the hook
  // opened no dialog.
  EXPECT_TRUE(*shown);
  EXPECT_TRUE(Logged("Verolith").empty());
  EXPECT_EQ(page->sent.size(), sent);
}

// The hook's own dialog, when no test takes it: the form's background, a picture and the
// printed value in Calibri at 12 points.
TEST(VerolithTestHook, TheDialogShowsAPictureAndTheValueInCalibri12) {
  const std::shared_ptr<nbui::controls::FormLayout> form = nbui::options::verolith::TestHookForm("42");
  ASSERT_NE(form, nullptr);
  const nbui::draw::DETextInRect* text = nullptr;
  bool picture = false;
  for (const auto& e : form->elements) {
    // The value is recognised by its exact text, so a caption or other text element on the form
    // does not count as the printed value.
    if (auto* t = dynamic_cast<const nbui::draw::DETextInRect*>(e.get()); t && t->text == "42") text = t;
    picture |= dynamic_cast<const nbui::draw::DEODBitmap*>(e.get()) != nullptr;
  }
  EXPECT_TRUE(picture);
  ASSERT_NE(text, nullptr);
  ASSERT_NE(text->font, nullptr);
  EXPECT_EQ(text->font->face, "Calibri");
  // Font heights are negative by Windows convention when they give the character height, hence the
  // absolute value. The expected size is computed from points, so the test holds at other screen
  // resolutions.
  EXPECT_EQ(std::abs(text->font->height), nbrt::DpiPoints::ToPixelsCached(12));
}

// The page names the link group's symbol; what is not a symbol (too long, not beginning as
// one) is refused with a line and the group keeps its symbol.
TEST_F(VerolithTest, StockInputTakesOnlySymbols) {
  Ready();
  // The rows fix the rule from both sides: a leading dot is allowed, a leading digit or angle
  // bracket is not, and 36 characters are already too many. The 5 MiB row shows that a huge input
  // is refused the same way, with one line.
  const struct {
    const char* name;
    std::string symbol;
    bool taken;
  } cases[] = {
      {"a symbol", "MSFT", true},
      {"an index", ".DJI", true},
      {"5 MiB", std::string(5u << 20, 'A'), false},
      {"36 characters", std::string(36, 'Q'), false},
      {"markup", "<img src=x>", false},
      {"a digit first", "1234", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Back to the starting symbol for each row, so a refused input can be told from one that kept
    // the previous row's symbol. The log is cleared afterwards, so the reset itself cannot add to
    // the count.
    group->SetSymbol("IBM", 0, "", nullptr);
    Settle();
    lines.clear();
    // The symbol is pasted into the JSON unescaped, so a new row must not hold a quote or a
    // backslash.
    Page(R"(["event","nb-trader-verolith-stock-input",{"symbol":")" + c.symbol + R"("}])");
    EXPECT_EQ(group->GetSymbol(), c.taken ? c.symbol : "IBM");
    EXPECT_EQ(Logged("Verolith").size(), c.taken ? 0u : 1u);
  }
}

TEST_F(VerolithTest, ParseLegs) {
  // An option's symbol is built from root, two-digit year, month, day, C or P and strike: root X,
  // 2024/05/17, PUT and 100.00004 give !X/240517P100, the tiny excess being rounded away while
  // 0.125 is kept. Slashes and a one-digit month are accepted. One faulty leg empties the whole
  // result, as the row with a good call and an INDEX leg shows.
  const struct {
    std::string legs;
    std::vector<std::string> symbols;
    const char* error;
  } cases[] = {
      {std::string("[") + kCall + "," + kPut + "]", {"!IBM/240517C150", "!IBM/240517P145"}, ""},
      {R"([{"SecurityType":"OPTION","CallPut":"CALL","Expiration":"2024-5-17","Root":"IBM","Strike":0.125,"Ratio":2,"Side":"BUY"}])",
       {"!IBM/240517C0.125"}, ""},
      {R"([{"SecurityType":"OPTION","CallPut":"PUT","Expiration":"2024/05/17","Root":"X","Strike":100.00004,"Ratio":1,"Side":"SELL"}])",
       {"!X/240517P100"}, ""},
      {R"([{"SecurityType":"OPTION","CallPut":"CALL","Expiration":"2024-05","Root":"IBM","Strike":1,"Ratio":1,"Side":"BUY"}])",
       {}, "leg 0 invalid expiration, 2024-05;\n"},
      {R"([{"SecurityType":"OPTION","Expiration":"","Strike":"x","Ratio":1,"Side":"BUY"}])", {},
       "leg 0 missing callput;\nleg 0 missing expiration;\nleg 0 missing root;\nleg 0 missing strike;\n"},
      {std::string("[") + kCall + R"(,{"SecurityType":"INDEX","Ratio":1,"Side":"BUY"}])", {},
       "invalid leg 1 symbol, type INDEX;\n"},
      {R"([{"SecurityType":"EQUITY","Ratio":100,"Side":"SELL"}])", {"IBM"}, ""},
      {R"([{"SecurityType":"BOND","Ratio":1,"Side":"BUY"}])", {}, "invalid leg 0 security type, BOND;\n"},
      {R"([{"SecurityType":"EQUITY","Ratio":1,"Side":"HOLD"}])", {}, ""},
      {R"([7])", {}, ""},
  };
  for (const auto& c : cases) {
    std::string errors;
    // The second argument supplies the symbol of an EQUITY leg, which names none itself. Errors
    // gather in one string, a line per fault, so a leg with four faults reports all four. An
    // unknown side or an element that is no dictionary yields neither a leg nor an error.
    const auto legs = verolith::ParseLegs(EngineListFromJson(c.legs), "IBM", errors, nbmarketdata::NoSessionMarketData());
    std::vector<std::string> symbols;
    for (const auto& l : legs) symbols.push_back(l.Symbol());
    EXPECT_EQ(symbols, c.symbols) << c.legs;
    EXPECT_EQ(errors, c.error) << c.legs;
  }
}

TEST_F(VerolithTest, TheOrderPath) {
  Ready();
  const std::string legs = std::string(kCall) + "," + kPut;
  const struct {
    std::string terms;
    bool sent;
    // Taken from the sign of Price: 1.25 is a buy, -1.25 a sell at 1.25.
    char side;
    // For a stop limit order the two prices swap places: Price 2.4 with StopLimit 2.5 gives price
    // 2.5 and price2 2.4. The stop's sign is dropped, so -2.5 also gives 2.5, and the side still
    // follows Price.
    double price, price2;
    // "Day", "day", the number 99999 and no value at all come out as 99999, while "GTC" gives
    // 99996.
    int32_t tif;
    // The page's Market is used for the day order in the first row and falls back to SMRT when
    // none is named. The GTC row names a market too and still goes to SMRT.
    const char* route;
    const char* type;
    const char* error;  // a text the log line holds when nothing is sent
  } cases[] = {
      {R"("Price":1.25,"Qty":2,"TimeInForce":"Day","Type":"Limit","Underlier":"IBM","Market":"CITI")", true, 'B', 1.25,
       0, 99999, "CITI", "[OW]", ""},
      {R"("Price":-1.25,"Qty":2,"TimeInForce":99999,"Underlier":"IBM")", true, 'S', 1.25, 0, 99999, "SMRT", "[OW]", ""},
      {R"("Price":1,"Qty":1,"TimeInForce":"day","Type":"Stop","Underlier":"IBM")", true, 'B', 1, 0, 99999, "SMRT",
       "[X][OW]", ""},
      {R"("Price":2.4,"Qty":1,"Type":"Stop Limit","StopLimit":2.5,"Underlier":"IBM")", true, 'B', 2.5, 2.4, 99999,
       "SMRT", "[X][LX][OW]", ""},
      {R"("Price":1,"Qty":1,"Type":"Stop Limit","StopLimit":-2.5,"Underlier":"IBM")", true, 'B', 2.5, 1, 99999, "SMRT",
       "[X][LX][OW]", ""},
      {R"("Price":1,"Qty":1,"TimeInForce":"GTC","Underlier":"IBM","Market":"CITI")", true, 'B', 1, 0, 99996, "SMRT",
       "[OW]", ""},
      {R"("Qty":1,"Type":"Market","Underlier":"IBM")", false, 0, 0, 0, 0, "", "", ""},
      {R"("Price":1,"Qty":1,"Type":"Stop Limit","Underlier":"IBM")", false, 0, 0, 0, 0, "", "", ""},
      {R"("Price":1,"Underlier":"IBM")", false, 0, 0, 0, 0, "", "", "missing quantity"},
      {R"("Price":1,"Qty":0,"Underlier":"IBM")", false, 0, 0, 0, 0, "", "", "invalid quantity, 0"},
      {R"("Price":1,"Qty":"2","Underlier":"IBM")", false, 0, 0, 0, 0, "", "", "invalid quantity, 0"},
      {R"("Price":1,"Qty":1,"Underlier":"MSFT")", false, 0, 0, 0, 0, "", "", "unexpected underlier, MSFT, expecting IBM"},
      {R"("Price":1,"Qty":1)", false, 0, 0, 0, 0, "", "", "missing underlier, expecting IBM"},
      {R"("Qty":1,"Type":"Limit","Underlier":"IBM")", false, 0, 0, 0, 0, "", "", "missing price"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.terms);
    // Cleared for each row, so a launcher found afterwards was made by this row's message and not
    // by an earlier one.
    wnd->impl->orderLauncher.reset();
    lines.clear();
    Order(c.terms, legs);
    auto l = wnd->impl->orderLauncher;
    ASSERT_EQ(l != nullptr, c.sent);
    // Accepted or refused, an order leaves one line in this category; for a refusal that line
    // holds the reason.
    ASSERT_EQ(Logged("VerolithOrder").size(), 1u);
    EXPECT_EQ(Logged("VerolithHandleEvent").size(), 1u);
    if (!c.sent) {
      EXPECT_NE(Logged("VerolithOrder")[0].find(c.error), std::string::npos) << Logged("VerolithOrder")[0];
      // A market order has no price, so its line must not complain of a missing one. The search
      // would also match the "Market" key of the routed rows, but those are sent and do not enter
      // this block.
      if (c.terms.find("Market") != std::string::npos)
        EXPECT_EQ(Logged("VerolithOrder")[0].find("missing price"), std::string::npos);
      continue;
    }
    EXPECT_EQ(l->kind, 3);
    EXPECT_EQ(l->side, c.side);
    EXPECT_DOUBLE_EQ(l->price, c.price);
    EXPECT_DOUBLE_EQ(l->price2, c.price2);
    EXPECT_EQ(l->timeInForce, c.tif);
    EXPECT_EQ(l->route, c.route);
    EXPECT_EQ(l->type, c.type);
    EXPECT_EQ(l->legs.size(), 2u);
  }
  // A leg ratio of 0 is refused like the other checks.
  wnd->impl->orderLauncher.reset();
  lines.clear();
  // Price, quantity and underlier are good here, so the leg's ratio alone has to stop the order.
  Order(R"("Price":1,"Qty":1,"Underlier":"IBM")",
        R"({"SecurityType":"EQUITY","Ratio":0,"Side":"BUY"})");
  EXPECT_FALSE(wnd->impl->orderLauncher);
  EXPECT_NE(Logged("VerolithOrder")[0].find("leg 0 invalid ratio, 0"), std::string::npos);
}

// The window answers the page for the launcher it currently holds in orderLauncher. The test plays
// the executor by handing messages straight to HandleMessage, naming one launcher or another as
// their source.
TEST_F(VerolithTest, ResponsesComeOnlyFromTheCurrentLauncher) {
  Ready();
  Order(R"("Price":1,"Qty":1,"Underlier":"IBM")", kCall);
  auto first = wnd->impl->orderLauncher;
  ASSERT_TRUE(first);
  // Builds the notice that an order was requested on behalf of the given launcher. Leg number 0
  // stands for the complex order as a whole, other numbers for its legs, and the whole order alone
  // is answered.
  auto respond = [&](const std::shared_ptr<nbcomplexorders::ComplexOrderLauncher>& from, int32_t leg) {
    ExecutorMessages::MsgReqCreateOrder m("acct");
    m.requester = std::static_pointer_cast<nbcomplexorders::AccountEngine::OrderSource>(from);
    m.legNumber = leg;
    wnd->impl->HandleMessage(&m);
    Settle();
  };
  respond(first, 1);  // a leg of the complex order: no answer
  EXPECT_TRUE(Sent("nb-trader-order-response").empty());
  respond(first, 0);
  ASSERT_EQ(Sent("nb-trader-order-response").size(), 1u);
  EXPECT_NE(Sent("nb-trader-order-response")[0].find(R"("Success":true,"Message":"Order Requested")"), std::string::npos);
  // The new order's change notice that follows the requests answers nothing more.
  {
    OrderArgs args;
    args.symbol = "IBM";
    args.legs.emplace_back('B', 1, 1.0, 1.0, 0.0, nullptr, 0);
    auto order = Order::InitNew(args);
    // Set by hand, since no executor fills it here. It ties the notice below to the launcher, so
    // the missing answer is not just due to an unknown order.
    first->sentOrder = order;
    AccountMessages::MsgOrderChange notice(1, order, nullptr);
    wnd->impl->HandleMessage(&notice);
    Settle();
    EXPECT_EQ(Sent("nb-trader-order-response").size(), 1u);
  }
  // A newer order: the older one's refusals are not the page's business any more.
  Order(R"("Price":1,"Qty":1,"Underlier":"IBM")", kCall);
  // The test still holds the first launcher, so the second cannot get the same address and a
  // comparison by pointer tells them apart.
  auto second = wnd->impl->orderLauncher;
  AccountMessages::MsgAccountMessage old(nullptr, "Executor Not Connected", static_cast<nbcomplexorders::AccountEngine::OrderSource*>(first.get()));
  wnd->impl->HandleMessage(&old);
  Settle();
  EXPECT_EQ(Sent("nb-trader-order-response").size(), 1u);
  // The same text as the refusal before, with the current launcher as its source: the sender alone
  // decides whether the page hears of it.
  AccountMessages::MsgAccountMessage now(nullptr, "Executor Not Connected", static_cast<nbcomplexorders::AccountEngine::OrderSource*>(second.get()));
  wnd->impl->HandleMessage(&now);
  Settle();
  ASSERT_EQ(Sent("nb-trader-order-response").size(), 2u);
  EXPECT_NE(Sent("nb-trader-order-response")[1].find(R"("Success":false,"Message":"Executor Not Connected")"),
            std::string::npos);
}

// The first request creates a launcher for the strategy and sends nothing; a later request for the
// same strategy is answered from that launcher. The page therefore has to ask again to get values.
TEST_F(VerolithTest, MarketDataAnswersTheSecondIdenticalRequest) {
  Ready();
  const std::string forward = std::string(R"(["event","nb-trader-verolith-get-market-data",{"Underlier":"IBM","Legs":[)") +
                              kCall + "," + kPut + "]}]";
  const std::string reordered = std::string(R"(["event","nb-trader-verolith-get-market-data",{"Underlier":"IBM","Legs":[)") +
                                kPut + "," + kCall + "]}]";
  Page(forward);
  EXPECT_TRUE(Sent("nb-trader-verolith-emit-market-data").empty());
  // Legs are compared without regard to their order, so put and call exchanged still count as the
  // same request.
  Page(reordered);  // the same strategy
  ASSERT_EQ(Sent("nb-trader-verolith-emit-market-data").size(), 1u);
  const std::string answer = Sent("nb-trader-verolith-emit-market-data")[0];
  // Just the presence of the keys is checked; the numbers for Bid, Ask and Mid have their own test
  // below.
  for (const char* key : {"\"Delta\"", "\"Vega\"", "\"Theta\"", "\"Gamma\"", "\"Bid\"", "\"Ask\"", "\"Mid\"", "\"IV\""})
    EXPECT_NE(answer.find(key), std::string::npos) << key;
  // Another ratio is another strategy: a new launcher, no answer.
  std::string ratio2 = forward;
  // Nine is the length of the replaced text with its quotes. The first match is in the call leg,
  // so the put keeps its ratio of 1.
  ratio2.replace(ratio2.find("\"Ratio\":1"), 9, "\"Ratio\":2");
  Page(ratio2);
  EXPECT_EQ(Sent("nb-trader-verolith-emit-market-data").size(), 1u);
  // Another underlier than the window's is refused with its line.
  lines.clear();
  Page(R"(["event","nb-trader-verolith-get-market-data",{"Underlier":"MSFT","Legs":[)" + std::string(kCall) + "]}]");
  ASSERT_EQ(Logged("VerolithMarketData").size(), 1u);
  EXPECT_NE(Logged("VerolithMarketData")[0].find("unexpected underlier, MSFT, expecting IBM"), std::string::npos);
}

// Mid is the middle of bid and ask rounded to cents, halves away from zero: 1.20 and 1.25 give
// 1.225 and so 1.23, while the sold leg gives -1.025 and so -1.03.
TEST(VerolithStrategyValues, BidAskAndMidByTheSignOfTheNaturalPrice) {
  const struct {
    char side;
    double bid, ask, wantBid, wantAsk, mid;
  } cases[] = {
      {'B', 1.20, 1.25, 1.20, 1.25, 1.23},
      {'S', 1.00, 1.05, -1.00, -1.05, -1.03},  // a credit: Bid is the natural price
      {'B', 0.50, 0.60, 0.50, 0.60, 0.55},
  };
  for (const auto& c : cases) {
    nbcomplexorders::ComplexOrderLauncher l(3, "A", nullptr, nullptr);
    ComplexOrderLeg leg(nbmarketdata::NoSessionMarketData(), "A", c.side, 100, 0);  // shares: premium multiple 1, 100 per spread
    leg.marketData->impl->bid = c.bid;
    leg.marketData->impl->ask = c.ask;
    l.legs.push_back(leg);
    // Stands for the page's strategy, with one empty object for the launcher's one leg.
    // FillStrategyValues writes the values into it in place.
    auto payload = EngineListFromJson(R"([{"Legs":[{}]}])");
    verolith::FillStrategyValues(l, (*payload)[0]);
    const std::string json = EngineListToJson(payload);
    // Reads the number after the first occurrence of the key; the 3 covers two quotes and a colon.
    // A missing key gives -999, far from the expected values, so the comparison fails instead of
    // throwing.
    auto value = [&](const char* key) {
      const size_t at = json.find(std::string("\"") + key + "\":");
      return at == std::string::npos ? -999.0 : std::stod(json.substr(at + std::strlen(key) + 3));
    };
    EXPECT_NEAR(value("Bid"), c.wantBid, 1e-9) << json;
    EXPECT_NEAR(value("Ask"), c.wantAsk, 1e-9) << json;
    EXPECT_NEAR(value("Mid"), c.mid, 1e-9) << json;
    EXPECT_NE(json.find("\"IV\""), std::string::npos) << json;  // one leg each side: per-leg values
  }
}

// A leg's open interest is the one its option's quote keeps; a leg with no quote has none.
TEST(VerolithStrategyValues, ALegsOpenInterestComesFromItsOptionsQuote) {
  nbcomplexorders::ComplexOrderLauncher l(3, "VLOI", nullptr, nullptr);
  l.legs.push_back(ComplexOrderLeg(nbmarketdata::NoSessionMarketData(), "!VLOI 250117C00050000", 'B', 1, 0));
  l.legs.push_back(ComplexOrderLeg(nbmarketdata::NoSessionMarketData(), "!VLOI 250117P00050000", 'B', 1, 0));
  // The quote below is looked up by this same text. If the leg held its symbol in another form,
  // the figure would be set on a quote the leg does not use.
  ASSERT_EQ(l.legs[0].marketData->GetSymbol(), "!VLOI 250117C00050000");
  std::shared_ptr<nbmarketdata::Quote> quote = nbmarketdata::NoSessionMarketData().Quotes().Get("!VLOI 250117C00050000", true);
  // This is the field that comes out as OpenInterest. It is set for the call alone; the put is
  // left without a figure and is expected to show 0.
  quote->optionPrintFigure1 = 1234;
  auto payload = EngineListFromJson(R"([{"Legs":[{},{}]}])");
  verolith::FillStrategyValues(l, (*payload)[0]);
  const std::string json = EngineListToJson(payload);
  std::vector<double> interests;
  // Collects the values in the order of the text, which is the order of the legs, so 1234 has to
  // come first.
  for (size_t at = json.find("\"OpenInterest\":"); at != std::string::npos; at = json.find("\"OpenInterest\":", at + 1))
    interests.push_back(std::stod(json.substr(at + std::strlen("\"OpenInterest\":"))));
  EXPECT_EQ(interests, (std::vector<double>{1234, 0})) << json;
}

TEST_F(VerolithTest, SubscriptionUpdatesAreThrottled) {
  Ready();
  Page(std::string(R"(["event","nb-trader-verolith-subscribe-market-data",{"Id":"s1","Underlier":"IBM","Legs":[)") +
       kCall + "]}]");
  ASSERT_EQ(wnd->impl->subscriptions.size(), 1u);
  auto s = wnd->impl->subscriptions.at("s1");
  EXPECT_EQ(s->GetName(), "OptStrat_s1");
  // Ten leg updates inside 50 ms: one update, 200 ms after the first.
  for (int i = 0; i < 10; ++i) s->HandleMessage(nullptr);
  Settle();
  // Even the first change is held back; nothing goes out until the interval has passed.
  EXPECT_TRUE(Sent("nb-trader-verolith-update-market-data").empty());
  Advance(StrategySubscription::kThrottle);
  EXPECT_EQ(Sent("nb-trader-verolith-update-market-data").size(), 1u);
  // A change after the interval starts a new one. A throttle that was not armed again would leave
  // the count at one.
  s->HandleMessage(nullptr);
  Advance(StrategySubscription::kThrottle);
  EXPECT_EQ(Sent("nb-trader-verolith-update-market-data").size(), 2u);
}

TEST_F(VerolithTest, SubscriptionsAndTheirCap) {
  Ready();
  // The body begins with its own comma, as it continues the object after the Id.
  auto subscribe = [&](const std::string& id, const std::string& body) {
    Page(R"(["event","nb-trader-verolith-subscribe-market-data",{"Id":")" + id + "\"" + body + "}]");
  };
  const std::string legs = std::string(R"(,"Underlier":"MSFT","Legs":[)") + kCall + "]";  // not the window's: accepted
  subscribe("a", legs);
  subscribe("a", legs);
  // The second request is refused and the first subscription stays in place under its Id.
  EXPECT_EQ(Logged("VerolithSubscribe"), (std::vector<std::string>{"Failed creating subscription a, already exists"}));
  lines.clear();
  subscribe("b", std::string(R"(,"Legs":[)") + kCall + "]");
  // A failed subscription logs twice: the reason under one category, then the Id that failed under
  // the other.
  EXPECT_EQ(Logged("VerolithSubscription"), (std::vector<std::string>{"missing underlier;\n"}));
  EXPECT_EQ(Logged("VerolithSubscribe"), (std::vector<std::string>{"Failed creating subscription b"}));
  // With "a" already there, 80 more attempts can reach 81 at most. If kMaxSubscriptions is raised
  // above that, this loop has to grow as well.
  for (int i = 0; i < 80; ++i) subscribe("n" + std::to_string(i), legs);
  EXPECT_EQ(wnd->impl->subscriptions.size(), NBVerolithWndImpl::kMaxSubscriptions);
  lines.clear();
  Page(R"(["event","nb-trader-verolith-unsubscribe-market-data",{"Id":"zz"}])");
  EXPECT_EQ(Logged("VerolithSubscribe"), (std::vector<std::string>{"Failed removing subscription zz, not found"}));
  Page(R"(["event","nb-trader-verolith-unsubscribe-market-data",{"Id":"a"}])");
  EXPECT_EQ(wnd->impl->subscriptions.size(), NBVerolithWndImpl::kMaxSubscriptions - 1);
}

// The quantities are split into a common number of spreads and signed ratios: 10 and -20 become 10
// spreads of 1 and -2, and -3 puts with 300 shares become 3 spreads of -1 and 100. Shares alone
// are one spread of 250. Quantities of zero give ratio 0 and no spreads.
TEST(VerolithClosing, ClosingOps) {
  const struct {
    std::vector<std::string> symbols;
    std::vector<int32_t> quantities;
    bool equity;
    int32_t equityQuantity;
    std::vector<int32_t> ratios;
    int32_t equityRatio, quantity;
  } cases[] = {
      {{"!A/240517C10", "!A/240517C11"}, {10, -20}, false, 0, {1, -2}, 0, 10},
      {{"!A/240517P10"}, {-3}, true, 300, {-1}, 100, 3},
      {{}, {}, true, 250, {}, 250, 1},
      {{"!A/240517C10"}, {0}, false, 0, {0}, 0, 0},
  };
  for (const auto& c : cases) {
    ClosingOp op("A", c.symbols, c.quantities, c.equity, c.equityQuantity);
    EXPECT_EQ(op.ratios, c.ratios);
    EXPECT_EQ(op.equityRatio, c.equityRatio);
    EXPECT_EQ(op.quantity, c.quantity);
  }
  // The close request of a launcher: sides close the positions; zero quantities are refused.
  ClosingOp longShort("A", {"!A/240517C10", "!A/240517C11"}, {10, -20}, false, 0);
  auto launcher = longShort.MakeLauncher(nullptr, nbmarketdata::NoSessionMarketData());
  std::string messages;
  // An empty result means refusal, with the reason in messages; that is why messages is cleared
  // before the next request.
  EngineValuePtr request = BuildCloseRequest(launcher.get(), messages);
  ASSERT_TRUE(request) << messages;
  const std::string json = EngineListToJson(std::make_shared<EngineList>(EngineList{request}));
  EXPECT_NE(json.find(R"("Qty":10,"Underlier":"A")"), std::string::npos) << json;
  // Sides are turned round to close: the long 10 is sold at ratio 1, the short 20 is bought back
  // at ratio 2, each times the quantity of 10.
  EXPECT_NE(json.find(R"({"Side":"SELL","Ratio":1)"), std::string::npos) << json;
  EXPECT_NE(json.find(R"({"Side":"BUY","Ratio":2)"), std::string::npos) << json;
  ClosingOp zero("A", {"!A/240517C10"}, {0}, false, 0);
  messages.clear();
  EXPECT_FALSE(BuildCloseRequest(zero.MakeLauncher(nullptr, nbmarketdata::NoSessionMarketData()).get(), messages));
  EXPECT_NE(messages.find("quantity zero"), std::string::npos);
}

// Positions handed over before the page has its tokens wait for the tokens and the page's
// word that it is ready for the underlier. The positions window posts to group 0, where the
// strategy window stays (its link mode keeps the group it was made in).
TEST_F(VerolithTest, AClosePostedEarlyWaitsForTokensAndTheReadyPage) {
  const std::shared_ptr<Group> zero = nbtest::TestGroups().GetGroup(0);
  zero->SetSymbol("IBM", 0, "", nullptr);
  // The window has to leave group 7 for group 0, as NotifyMembers below reaches the members of
  // group 0.
  wnd->SetGroup(zero);
  Ready();
  auto message = GroupMessages::OptionSymbolSelected::Create();
  auto* m = GroupMessages::OptionSymbolSelected::Of(message);
  ASSERT_TRUE(m);
  m->SetUnderlier("IBM");
  m->optionSymbols = {"!IBM/240517C150"};
  // Runs parallel to optionSymbols, one signed number for each symbol; 5 is a long position.
  m->quantities = {5};
  m->hasEquity = false;
  m->target = GroupMessages::OptionSymbolSelected::kStrategyPage;
  m->pageIndex = GroupMessages::OptionSymbolSelected::kAnyPage;
  Group::NotifyMembers(zero, m);
  Settle();
  // The request is kept, not dropped, and no launcher is made for it yet.
  ASSERT_TRUE(wnd->impl->pendingClose.has_value());
  EXPECT_FALSE(wnd->impl->closingLauncher);
  Tokens();
  EXPECT_TRUE(wnd->impl->pendingClose.has_value());  // the page has not said it is ready
  Page(R"(["event","nb-trader-verolith-symbol-ready",{"symbol":"MSFT"}])");  // not the group's: ignored
  EXPECT_TRUE(wnd->impl->pendingClose.has_value());
  // Put in place by hand before the ready message, as there is no session here to supply the
  // underlier's data.
  wnd->impl->underlierData = std::make_shared<MarketData::Data>(nbmarketdata::NoSessionMarketData(), "IBM");
  Page(R"(["event","nb-trader-verolith-symbol-ready",{"symbol":"IBM"}])");
  EXPECT_FALSE(wnd->impl->pendingClose.has_value());
  ASSERT_TRUE(wnd->impl->closingLauncher);
  EXPECT_EQ(wnd->impl->closingLauncher->quantity, 5);
  ASSERT_EQ(wnd->impl->closingLauncher->legs.size(), 1u);
  // The position was long 5, so closing it sells.
  EXPECT_EQ(wnd->impl->closingLauncher->legs[0].side, 'S');
}

// The load itself succeeds but ends on another host. Tokens passes its own check, so a request was
// made; the answer must still not reach the page, and neither may the order choices.
TEST_F(VerolithTest, APageOnAnotherOriginGetsNoTokensAndCannotOrder) {
  Ready("https://elsewhere.example.test/phish");
  Tokens("acc-x", "ref-x");
  EXPECT_TRUE(page->sent.empty());
  Order(R"("Price":1,"Qty":1,"Underlier":"IBM")", kCall);
  EXPECT_FALSE(wnd->impl->orderLauncher);
}

TEST_F(VerolithTest, OrderChoices) {
  Ready();
  // An empty entry between two markets is kept as an empty choice, while the empty end after the
  // trailing comma of the next setting is dropped. Both are set before the tokens arrive, because
  // the choices are sent at that moment.
  config->Trading().OptionMarkets.Set("CITI,,ISE");
  config->Trading().ComplexOptionMarkets.Set("CITI,");
  Tokens();
  ASSERT_EQ(Sent("nb-trader-ui-data").size(), 1u);
  const std::string data = Sent("nb-trader-ui-data")[0];
  EXPECT_NE(data.find(R"("SingleMarkets":["CITI","","ISE"])"), std::string::npos) << data;
  EXPECT_NE(data.find(R"("ComplexMarkets":["CITI"])"), std::string::npos) << data;
  EXPECT_NE(data.find(R"("SingleTIFs":["1 hour","3 minutes","Day","FOK","IOC","Market Day"])"), std::string::npos);
  // The right is read again for each sending, so a fresh token request is enough to bring GTC into
  // the single-leg list. The complex list stays without it.
  config->Rights().UserRightsAllowGTCOrders.Set(true);
  Page(R"(["event","nb-request-token",{}])");
  Tokens();
  EXPECT_NE(Sent("nb-trader-ui-data").back().find(R"("SingleTIFs":["1 hour","3 minutes","Day","FOK","GTC","IOC","Market Day"])"),
            std::string::npos);
  EXPECT_NE(Sent("nb-trader-ui-data").back().find(R"("ComplexTIFs":["1 hour","3 minutes","Day","FOK","IOC","Market Day"])"),
            std::string::npos);
}

}  // namespace
