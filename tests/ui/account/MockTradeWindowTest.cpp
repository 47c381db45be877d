// The mock trade window on the fake window layer: the block size, the accounts with and
// without test mode, typed accounts, the symbol and its data (an option's intrinsic price,
// a stale answer), price and size texts, Add, Enter and Escape, centring, and the what-if
// report.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/Position.h"
#include "Business/orders/Execution.h"
#include "Business/orders/SymData.h"
#include "Business/secmaster/OptionChain.h"
#include "Business/secmaster/OptionSymbol.h"
#include "Business/secmaster/SecurityMaster.h"
#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTest.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/app/AppTestSupport.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/QueuePump.h"
#include "ui/account/ExecutionRows.h"
#include "ui/account/NBMockTradeWnd.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/EditRadio.h"
#include "ui/controls/EditSpin.h"
#include "ui/controls/Units.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEText.h"
#include "ui/frame/base/QVScreen.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeAccountServices.h"
#include "tests/support/FakeMarketDataHost.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::QVScreen;

using nbaccounts::Account;
using nbbusiness::Application;
using nbbusiness::StartupSettings;
using nbaccounts::SymDataRequest;
using nborders::OptionInfo;
using nborders::RootInfo;
using nborders::SymData;
using nborders::repeat;
using nbconfig::DetachedWindowState;
using nbconfig::QVConfig;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using plat::SIZE;
using nbui::controls::PointsToPixels;

using nbui::account::LayoutMockTrade;
using nbui::account::MakePriceTextElement;
using nbui::account::MockTradeBlockSize;
using nbui::account::NBMockTradeWnd;
using nbui::account::NBMockTradeWndImpl;
namespace executions = nbui::account::executions;

using nbrt::DateTimeParts;
namespace DpiPoints = nbrt::DpiPoints;

using nbsecmaster::OptionDescription;

namespace {

using MockHost = nbtest::HostFrameWnd;

std::shared_ptr<const SymData> MockStock(const std::string& symbol, double price) {
  auto d = std::make_shared<SymData>();
  d->symbol = symbol;
  d->valid = true;
  d->underlyingMark = d->mark = price;
  return d;
}

std::shared_ptr<const SymData> MockCall(const std::string& underlier, double strike, double underlying) {
  auto root = std::make_shared<RootInfo>();
  root->root = root->underlying = underlier;
  auto info = std::make_shared<OptionInfo>();
  info->root = root;
  info->strike = strike;
  info->putCall = info->type = 'C';
  info->contractMultiplier = 100;
  info->underlierSymbol = underlier;
  info->expiryLocal = DateTimeParts(2031, 1, 17, 0, 0, 0, 0);
  info->expiry = nbsecmaster::MarketMidnight(2031, 1, 17);
  info->symbol = "!" + underlier + " 310117C" + std::to_string(static_cast<int>(strike));
  auto d = std::make_shared<SymData>();
  d->symbol = info->symbol;
  d->valid = true;
  d->option = info;
  d->underlyingMark = underlying;
  d->mark = 1;
  return d;
}

struct MockTradeWindowTest : testing::Test {
  bool app = (plat::GuiApplication::EnsureCreated(), true);
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  // The window's market data host: it takes the symbol data requests.
  nbtest::FakeMarketDataHost marketData;
  MockHost host;
  std::vector<Account*> accounts;  // the session's
  std::unique_ptr<NBMockTradeWnd> wnd;
  // The session the window is handed: its accounts, and the ids and accounts it makes.
  apptest::TempFolder folder;
  std::unique_ptr<Application> application;
  // Symbol data requests by symbol, answered when the test says.
  std::vector<std::pair<std::string, std::function<void(const std::shared_ptr<const SymData>&)>>> requests;
  // The window's security master: the option chains its lookups ask for, built on this
  // thread (made before the application, whose general port would take them otherwise).
  std::unique_ptr<nbsecmaster::SecurityMaster> master;

  MockTradeWindowTest() {
    rt_test::AttachMain();
    QVConfig::current = &config;
    host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1000, 800}, nullptr, 0);
    marketData.symDataRequest = [this](const std::string& symbol, auto done) {
      requests.emplace_back(symbol, std::move(done));
      return std::shared_ptr<void>();
    };
    master = std::make_unique<nbsecmaster::SecurityMaster>(nullptr, [this] { return &config; });
    config.Settings().IndexFieldSymbolFont.Set("Arial,10,B,N,N,0", false);
    config.Settings().IndexFieldValueFont.Set("Arial,9,N,N,N,0", false);
    StartApplication();
    Add(1, "ACCT1", "The User");
    Add(2, "MOCK0000", "Practice");
  }
  ~MockTradeWindowTest() override {
    if (wnd && wnd->GetSafeHwnd()) wnd->DestroyWindow();
    wnd.reset();
    Pump();
    if (application) {
      application.reset();
      EXPECT_TRUE(Application::ForgetEndedApplication());
    }
    accounts.clear();
    plat::KeyState::Clear();
    QVConfig::current = nullptr;
  }
  Account* Add(int32_t kind, const std::string& id, const std::string& caption) {
    accounts.push_back(application->AddAccount(id, caption).get());
    accounts.back()->kind = kind;
    accounts.back()->name = id;
    accounts.back()->secondaryName = caption;
    return accounts.back();
  }
  void Pump() {
    for (int i = 0; i < 50; ++i) {
      const int ran = fake.Pump();
      nbtest::PumpPending();
      if (ran == 0) break;
    }
  }
  // The application the window is handed as its session (made once).
  void StartApplication() {
    if (!application)
      application = std::make_unique<Application>(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), folder.Path());
  }
  NBMockTradeWnd& Open() {
    auto kind = std::make_shared<LayoutMockTrade>();
    kind->windowTypeName = "Mock Trade";
    kind->parentWindow = &host;
    wnd = std::make_unique<NBMockTradeWnd>(nbtest::TestWindowContext(&config, marketData).WithSecurityMaster(master.get()));
    EXPECT_TRUE(wnd->Create(kind));
    Pump();
    return *wnd;
  }
  NBMockTradeWndImpl& D() { return *wnd->impl; }
  // The underlier's option chain as the security master has it built.
  void Chain(const std::string& underlier, const std::vector<std::shared_ptr<const SymData>>& options) {
    auto& entry = master->Impl().chainBuilder->entries[underlier];
    entry.done = true;
    entry.chain = std::make_shared<nbsecmaster::FullOptionChain>();
    entry.chain->underlier = underlier;
    for (const auto& o : options) entry.chain->options.push_back(o->option);
  }
  std::vector<std::string> AccountKeys() {
    std::vector<std::string> keys;
    for (const auto& e : D().accountBox->Impl().itemOrder) keys.push_back(e.key);
    return keys;
  }
  void Answer(const std::string& symbol, const std::shared_ptr<const SymData>& data) {
    for (auto& [s, done] : requests)
      if (s == symbol) done(data);
  }
  void Key(UINT vk, bool repeat = false) {
    MSG msg{};
    msg.hwnd = wnd->GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = vk;
    msg.lParam = repeat ? (1 << 30) : 0;
    wnd->PreTranslateMessage(&msg);
  }
};

}  // namespace

TEST(MockTradeBlockSizeTest, FollowsTheFontHeightsAndMargins) {
  struct Case {
    int32_t b, q, d, f;
    SIZE size;
  } cases[] = {
      // e = b + b/4, c = q + q/4; width 5c + 3(b/3) + d, height 8e + 9f.
      {19, 19, 120, 3, {5 * 23 + 18 + 120, 8 * 23 + 27}},
      {12, 16, 70, 1, {5 * 20 + 12 + 70, 8 * 15 + 9}},
      {0, 0, 0, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    const SIZE s = MockTradeBlockSize(c.b, c.q, c.d, c.f);
    EXPECT_EQ(s.cx, c.size.cx) << c.b;
    EXPECT_EQ(s.cy, c.size.cy) << c.b;
  }
  LayoutMockTrade kind;
  const SIZE expected = MockTradeBlockSize(PointsToPixels(14), PointsToPixels(14), DpiPoints::ToPixels(120),
                                           DpiPoints::ToPixels(3));
  EXPECT_EQ(kind.rect.right - kind.rect.left, expected.cx);
  EXPECT_EQ(kind.rect.bottom - kind.rect.top, expected.cy);
  EXPECT_EQ(kind.menuCaption, "Add Mock Trade");
  EXPECT_EQ(kind.text1, "Mock Trade");
  // The default saved popup: that size hosting "Mock Trade" with "P" and "LA".
  const DetachedWindowState state = NBMockTradeWnd::DefaultWindowState();
  EXPECT_EQ(state.window.identity, "Mock Trade");
  EXPECT_NEAR(DpiPoints::ToPixels(state.right), expected.cx, 1);
  const std::string settings = state.window.settings.at(20);
  EXPECT_NE(settings.find("P:0"), std::string::npos) << settings;
  EXPECT_NE(settings.find("LA:"), std::string::npos) << settings;
  // The price label draws no background.
  auto price = MakePriceTextElement(COLORREF{0x123456}, RECT{0, 0, 10, 10}, nullptr, 0, 36);
  EXPECT_EQ(price->text, "Price");
  EXPECT_FALSE(price->background.has_value());
}

TEST_F(MockTradeWindowTest, AccountsOfferNoneOnlyInTestModeAndOnlyMockAccountsAreChosen) {
  StartApplication();
  Open();
  EXPECT_EQ(AccountKeys(), (std::vector<std::string>{"ACCT1", "MOCK0000"}));
  // The first entry is the user's own account, not a mock one: the first mock account is not
  // chosen either until asked for.
  D().SelectAccount("NONE");
  EXPECT_NE(D().lastAccount.value, "NONE");
  D().SelectAccount("ACCT1");
  EXPECT_NE(D().lastAccount.value, "ACCT1");
  D().SelectAccount("MOCK0000");
  EXPECT_EQ(D().lastAccount.value, "MOCK0000");

  config.Test().TestMode.Set(true, false);
  D().FillAccounts();
  EXPECT_EQ(AccountKeys(), (std::vector<std::string>{"NONE", "ACCT1", "MOCK0000"}));
  EXPECT_EQ(D().lastAccount.value, "MOCK0000");  // kept while listed
  D().SelectAccount("NONE");
  EXPECT_EQ(D().lastAccount.value, "NONE");

  // A typed name becomes the application's next free id: its first six non-blank characters
  // and a zero-padded counter, eight characters in all.
  StartApplication();
  D().OnAccountEntry("TEST", "", -1);
  EXPECT_EQ(D().lastAccount.value, "TEST0000");
  application->AddAccount("TEST0000", "");
  D().OnAccountEntry("  TEST \t", "", -1);
  EXPECT_EQ(D().lastAccount.value, "TEST0001");
  // Typed text is always a new id: an existing id typed, or "NONE" typed, makes one too.
  D().OnAccountEntry("TEST0000", "", -1);
  EXPECT_EQ(D().lastAccount.value, "TEST0001");
  D().OnAccountEntry("LONGNAME", "", -1);
  EXPECT_EQ(D().lastAccount.value, "LONGNA00");
  config.Test().TestMode.Set(false, false);
  D().OnAccountEntry("NONE", "", -1);
  EXPECT_EQ(D().lastAccount.value, "NONE0000");
}

TEST_F(MockTradeWindowTest, TypedSymbolsAreRequestedAndAnOptionGetsItsIntrinsicPrice) {
  Open();
  D().NewSymbol("IBM");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].first, "IBM");
  Pump();
  EXPECT_TRUE(master->Impl().chainBuilder->entries.empty()) << "a plain symbol asks for no chain";
  D().SetSize(0);
  Answer("IBM", MockStock("IBM", 12.34567));
  EXPECT_EQ(D().priceSpin->GetValueText(), "12.3457");
  EXPECT_EQ(D().GetSize(), 100);
  EXPECT_EQ(D().Side(), 0);  // Buy once data came
  D().SetPrice(12.5);
  EXPECT_EQ(D().priceSpin->GetValueText(), "12.50");
  D().SetPrice(-3);
  EXPECT_EQ(D().GetPrice(), 0);

  // A description with blanks goes through the option lookup first.
  struct Case {
    double underlying;
    const char* price;
  } cases[] = {{48, ""}, {53, "3.00"}};
  for (const Case& c : cases) {
    requests.clear();
    D().SetSize(0);
    auto call = MockCall("IBM", 50, c.underlying);
    Chain("IBM", {MockCall("IBM", 55, c.underlying), call});
    D().NewSymbol("IBM JAN 31 50 CALL");
    EXPECT_TRUE(requests.empty()) << "the chain's answer is posted";
    ASSERT_TRUE(nbtest::PumpUntil([&] { return !requests.empty(); }));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].first, call->symbol) << "the chain's option of that strike";
    Answer(call->symbol, call);
    EXPECT_EQ(D().priceSpin->GetValueText(), c.price) << c.underlying;
    EXPECT_EQ(D().GetSize(), 1);
    EXPECT_EQ(D().symbolBox->GetSelectedKey(), OptionDescription(*call->option, nullptr));
  }
}

TEST_F(MockTradeWindowTest, AnAnswerForAnEarlierSymbolIsDropped) {
  Open();
  D().NewSymbol("IBM");
  D().NewSymbol("MSFT");
  Answer("IBM", MockStock("IBM", 100));
  EXPECT_FALSE(D().symData);
  Answer("MSFT", MockStock("MSFT", 20));
  ASSERT_TRUE(D().symData);
  EXPECT_EQ(D().symData->symbol, "MSFT");
  // A late option lookup does not replace the symbol either.
  Chain("IBM", {MockCall("IBM", 50, 48)});
  D().NewSymbol("IBM JAN 31 50 CALL");
  D().NewSymbol("AAPL");
  requests.clear();
  Pump();  // the chain's answer to the lookup
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(D().requestedSymbol, "AAPL");
}

TEST_F(MockTradeWindowTest, AddPostsAMockPositionAndClosesUnlessPinned) {
  StartApplication();
  Open();
  D().SelectAccount("MOCK0000");
  D().NewSymbol("IBM");
  Answer("IBM", MockStock("IBM", 50));
  EXPECT_TRUE(D().canAdd);
  EXPECT_EQ(D().addButton->colour, 0xFFFFFFu);
  D().sideRadio->Select(1);  // Sell
  D().SetSize(200);
  Key(VK_RETURN);
  Pump();
  Account& mock = *accounts[1];
  auto position = mock.FindPosition("IBM");
  ASSERT_TRUE(position);
  EXPECT_EQ(position->shares, -200);

  // Enter with a modifier, and a repeated Enter, go to the normal handling.
  plat::KeyState::SetDown(VK_SHIFT, true);
  Key(VK_RETURN);
  plat::KeyState::SetDown(VK_SHIFT, false);
  Key(VK_RETURN, true);
  Pump();
  EXPECT_EQ(mock.FindPosition("IBM")->shares, -200);

  // An account typed at Add time gets the application's next free short id and is made by
  // the application then, under the typed text.
  StartApplication();
  {
    D().OnAccountEntry("  FRESH\t", "", -1);
    EXPECT_EQ(D().lastAccount.value, "FRESH000");
    D().AddMockTrade();
    Pump();
    Account* fresh = application->FindAccount("FRESH000");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->secondaryName, "FRESH");
    ASSERT_TRUE(fresh->FindPosition("IBM"));
    EXPECT_EQ(fresh->FindPosition("IBM")->shares, -200);
  }

  // Missing input adds nothing and greys the button.
  D().NewSymbol("XYZ");
  EXPECT_FALSE(D().canAdd);
  EXPECT_EQ(D().addButton->colour, 0x696969u);
}

TEST_F(MockTradeWindowTest, ThePopupCentresOnThePointWithinTheMonitor) {
  fake.SetMonitors({plat::MonitorRecord{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, true}});
  QVScreen::Instance()->GetMonitors();
  const SIZE size{300, 200};
  const RECT centred = NBMockTradeWnd::CentredAt(POINT{800, 500}, size);
  EXPECT_EQ(centred.left, 650);
  EXPECT_EQ(centred.top, 400);
  EXPECT_EQ(centred.right - centred.left, 300);
  const RECT corner = NBMockTradeWnd::CentredAt(POINT{5, 1035}, size);
  EXPECT_GE(corner.left, 0);
  EXPECT_LE(corner.bottom, 1040);
}

TEST_F(MockTradeWindowTest, TheWhatIfReportShowsTheExcessChangeAndBothModels) {
  config.Test().TestMockBP.Set(true, false);
  StartApplication();
  application->tradingDayTime = 1'000;
  Open();
  D().SelectAccount("MOCK0000");
  Pump();
  const std::string& text = D().reportText;
  EXPECT_EQ(text.rfind("Practice excess change = 0\n\nOvernight:\n", 0), 0u) << text;
  EXPECT_NE(text.find("\n\nPrevious Overnight:\n"), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
}
