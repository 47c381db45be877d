// The options quote window as the program opens it: the window type makes it, the choice from
// a chain quotes an option and titles the window, and BUY hands the ticket's terms to the
// option order routine's launcher for the option's underlier (kind 1).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "tests/support/TestGroups.h"
#include "Business/marketdata/Quote.h"
#include "Business/accounts/Account.h"
#include "Business/orders/SymData.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/MarketData.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigSettings.h"
#include "config/QuoteWindowSettings.h"
#include "net/InternalMessages.h"
#include "Business/secmaster/OptionSymbol.h"
#include "Business/secmaster/SecurityMaster.h"
#include "commands/CommandCancel.h"
#include "commands/CommandOptions.h"
#include "commands/QVConfigCommands.h"
#include "Business/orders/Order.h"
#include "config/QVConfig.h"
#include "config/QVConfigCommandSettings.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/DC.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/KeyState.h"
#include "ui/controls/EditDrop.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/controls/EditRadio.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/Units.h"
#include "ui/draw/FixedAdvanceTextRenderer.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/PseudoSymbolRegistry.h"
#include "ui/frame/base/Increments.h"
#include "ui/frame/groups/GroupMemberWindowImpl.h"
#include "ui/quote/QVQuoteWnd.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/FreshGroupsEachTest.h"
#include "ui/frame/groups/GroupMessages.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/options/ComplexOrderWindow.h"
#include "ui/options/OptPrintsListBox.h"
#include "ui/options/OptionsQuoteWnd.h"
#include "tests/ui/options/OptionWindowsTestSupport.h"
#include "tests/support/NoCurrentConfig.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeAccountServices.h"
#include "commands/CommandManager.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
namespace GroupMessages = nbui::frame::GroupMessages;
using nbui::frame::CreateLayoutForType;
using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::GroupMember;
using nbui::frame::IWindowManager;
using nbui::frame::Layout;
using nbui::frame::LayoutCOE;
using nbui::frame::LayoutOptionsQuote;
using nbui::frame::LayoutOptionsQuoteWndKind;
using nbui::frame::QVBaseWnd2;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;
using nbui::frame::SettingsPageList;
using nbui::frame::SettingsWindowEnvironment;
using nbui::frame::StandInWindowManager;

using nbaccounts::Account;
using nborders::OptionInfo;
using nborders::Order;
using nborders::OrderArgs;
using nborders::RootInfo;
using nborders::SymData;
using nborders::SymbolDataTable;
using nborders::option_l2_showown;
using nborders::tif;
using nbconfig::ConfigValueUInt;
using nbconfig::QVConfig;
using nbconfig::QVConfigOptionDefaults;
using nbconfig::rgb_color;
using plat::CDC;
using plat::CMenu;
using plat::CRect;
using plat::MF_BYPOSITION;
using plat::MF_GRAYED;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using nbui::draw::ClickText;
using nbui::draw::InterpolateColor;
using nbui::draw::PseudoSymbolRegistry;
using nbui::quote::QVQuoteWnd;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbnet::EditMessage;
using nbnet::MessageOf;
using nbui::controls::EditDrop;
using nbui::controls::EditRadioImpl;
using nbui::controls::PointsToPixels;
using nbui::controls::QVResources;
using nbcommands::CommandCancel;
using nbcommands::CommandOptions;
using nbcommands::ComplexOrderLauncher;
using nbcommands::OL2CommandCheck;
using nbcommands::OptionCommandWindow;

using nbui::options::InstallOptionWindows;
using nbui::options::QVOptionsQuote;
using nbui::options::QVOptionsQuoteImpl;
namespace optionsquote = nbui::options::optionsquote;

using nbrt::kTifDay;

namespace nb_adt = nbcommon::nb_adt;

using nbmarketdata::MMQuote;
using nbmarketdata::Quote;
using nbmarketdata::Trade;

using nbsecmaster::FormatExpiryDate;
using nbsecmaster::FullOptionChain;
using nbsecmaster::MarketMidnight;
using nbsecmaster::OptionDescription;
namespace OptionInfoTexts = nbsecmaster::OptionInfoTexts;
using nbsecmaster::StrikeText2;

namespace {

// The windows join the process-wide groups; each test starts with a fresh process's.
const bool kFreshGroups = nbtest::InstallFreshGroupsEachTest();

struct Sent {
  int32_t kind = -1;
  std::string underlier;
  char side = 0;
  int32_t quantity = 0;
  double price = 0, price2 = 0;
  std::string route;
  int32_t timeInForce = 0;
  std::string leg;
  bool sent = false;
};

class RecordingLauncher : public ComplexOrderLauncher {
 public:
  explicit RecordingLauncher(Sent& s) : s_(s) {}
  void SetParentTerms(char side, int32_t quantity, double price, const std::string& route, int32_t tif,
                      const std::string&, double price2, bool) override {
    s_.side = side;
    s_.quantity = quantity;
    s_.price = price;
    s_.price2 = price2;
    s_.route = route;
    s_.timeInForce = tif;
  }
  void AddMarketData(const std::shared_ptr<const SymData>& leg, char, int32_t) override { s_.leg = leg->symbol; }
  void Send() override { s_.sent = true; }

 private:
  Sent& s_;
};

struct Manager : StandInWindowManager {
  Manager() : StandInWindowManager(nbtest::StandInHosts()) {}
  Opened OpenDetachedWindow(const std::shared_ptr<Layout>& layout, POINT at) override {
    layouts.push_back(layout);
    Opened o = StandInWindowManager::OpenDetachedWindow(layout, at);
    windows.push_back(o.window);
    return o;
  }
  std::vector<QVWnd*> windows;
  std::vector<std::shared_ptr<Layout>> layouts;
};

// A member of the window's group that keeps the options handed to it.
class OptionListener : public Observer, public GroupMember {
 public:
  std::string GetName() const override { return "listener"; }
  void HandleMessage(const Message* m) override {
    if (m->type != GroupMessages::kOptionSymbolSelected) return;
    const auto& o = static_cast<const GroupMessages::OptionSymbolSelected&>(*m);
    selected.push_back(o.Underlier() + "|" + std::to_string(o.pageIndex) + "|" + std::to_string(o.target));
    options = o.optionSymbols;
    quantities = o.quantities;
  }
  std::vector<std::string> selected, options;
  std::vector<int32_t> quantities;
};

struct MenuItem {
  UINT id;
  std::string text;
  bool greyed;
  bool operator==(const MenuItem&) const = default;
};
std::ostream& operator<<(std::ostream& out, const MenuItem& i) {
  return out << i.id << " '" << i.text << "'" << (i.greyed ? " greyed" : "");
}

struct OptionsQuoteWndTest : testing::Test {
  // The option commands find the options quote windows through the program's host.
  nbtest::FakeCommandGroupHost groups_;
  nbcommands::CommandManager commands_{groups_, nbui::options::OptionsQuoteWindowHost(),
                                       groups_.Manager().SecurityMaster(), {}, nullptr, nullptr, groups_.Output()};
  // The windows the test makes are handed it.
  nbtest::TestCommandsEntry commandsEntry_{commands_};
  // The application before the fake layer: made later, it would install its own backend over the
  // fake, which the fake's destructor then replaces with none.
  bool guiReady = (rt_test::AttachMain(), plat::GuiApplication::EnsureCreated(), true);
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  Manager manager;
  Sent sent;

  OptionsQuoteWndTest() {
    QVConfig::current = &config;
    config.Rights().MarketPerm.value.insert("OPTIONS");
    config.Trading().OptionMarkets.value = "CBOE,SMRT";
    config.OptionDefaults()->OOEDefltMkt.value = "CBOE";
    InstallOptionWindows();
    ComplexOrderLauncher::Create() = [this](Account*, int32_t kind, const std::string& underlier) {
      sent.kind = kind;
      sent.underlier = underlier;
      return std::make_unique<RecordingLauncher>(sent);
    };
    nbtest::UseWindowManager(&manager);
    // The windows it makes read the test's configuration and run through its command manager.
    manager.context = manager.context.WithConfig(&config).WithCommands(commands_);
  }
  ~OptionsQuoteWndTest() override {
    manager.CloseAll();
    nbtest::UseWindowManager(nullptr);
    SetLayoutTypeMaker("Complex Options Order Entry", nullptr);
    ComplexOrderLauncher::Create() = nullptr;
    QVConfig::current = nullptr;
  }

  // The windows opened from here on read these contract type names from their security master.
  void NameContractTypes(std::map<int32_t, std::string> names) {
    config.Quotes()->OptContractTypes.value = std::move(names);
    master_ = std::make_unique<nbsecmaster::SecurityMaster>(nullptr, [this] { return &config; });
    manager.context = manager.context.WithSecurityMaster(master_.get());
  }
  std::unique_ptr<nbsecmaster::SecurityMaster> master_;

  QVOptionsQuote* Open() {
    std::shared_ptr<Layout> layout = CreateLayoutForType("Option Level 2", &config);
    if (!layout) return nullptr;
    manager.OpenDetachedWindow(layout, POINT{0, 0});
    return manager.windows.empty() ? nullptr : dynamic_cast<QVOptionsQuote*>(manager.windows.back());
  }
};

using optiontest::Chain;

TEST_F(OptionsQuoteWndTest, TheTypeMakesTheWindowWhichTheOptionCommandsFind) {
  std::shared_ptr<Layout> layout = CreateLayoutForType("Options Quotes", &config);
  ASSERT_TRUE(layout && nb_adt::is<LayoutOptionsQuote>(*layout));
  EXPECT_EQ(layout->linkMode, 1);
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetLayout(), w->optionsLayout);
  EXPECT_EQ(QVWnd::CountWindowsOfKind(LayoutOptionsQuoteWndKind()), 1);
  const auto windows = commands_.OptionWindows().OptionWindows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0], static_cast<OptionCommandWindow*>(w));
  // Without "GREEKS" the greeks line is off whatever the setting held.
  EXPECT_FALSE(w->impl->greeksVisible);
  EXPECT_FALSE(config.OptionDefaults()->OpLvl2GreeksVisible.value);
}

// The option commands' remembered window is the one the configuration they run for keeps in
// its layout, though a later configuration (another login's) is the current one.
TEST_F(OptionsQuoteWndTest, TheRememberedWindowIsTheOneTheHandedConfigurationKeeps) {
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  QVConfig later("later", true, nbtest::QuietSectionHosts());
  ASSERT_EQ(QVConfig::current, &later);
  config.Layout()->focusedOptionsQuote = QVWnd::FindByCWnd(w);
  nbcommands::OptionWindowHost& host = nbui::options::OptionsQuoteWindowHost();
  EXPECT_EQ(host.RememberedWindow(&config), static_cast<OptionCommandWindow*>(w));
  EXPECT_EQ(host.RememberedWindow(&later), nullptr);
  EXPECT_EQ(host.RememberedWindow(nullptr), nullptr);
  config.Layout()->focusedOptionsQuote.reset();
  QVConfig::current = &config;
}

// Both type names make the window's own layout: it joins its group in mode 1, keeps the frame
// flags of a plain layout and does not take its settings from another window of its kind.
TEST_F(OptionsQuoteWndTest, BothTypeNamesMakeALayoutThatCopiesNoOtherWindowsDefaults) {
  for (const char* name : {"Option Level 2", "Options Quotes"}) {
    std::shared_ptr<Layout> layout = CreateLayoutForType(name, &config);
    ASSERT_TRUE(layout && nb_adt::is<LayoutOptionsQuote>(*layout)) << name;
    EXPECT_EQ(layout->windowKind, LayoutOptionsQuoteWndKind()) << name;
    EXPECT_EQ(layout->linkMode, 1) << name;
    EXPECT_TRUE(layout->frameStyle) << name;
    EXPECT_FALSE(layout->extraFlag1) << name;
    ASSERT_NE(layout->AsLayout2(), nullptr) << name;
    EXPECT_FALSE(layout->AsLayout2()->copyDefaults1) << name;
    EXPECT_EQ(static_cast<LayoutOptionsQuote&>(*layout).reserved, 0) << name;
  }
}

TEST_F(OptionsQuoteWndTest, AChosenOptionIsQuotedTitledAndBoughtThroughTheLauncher) {
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  QVOptionsQuoteImpl& m = *w->impl;
  m.SetSymbolImpl("XYZ", true);
  auto chain = Chain("XYZ");
  m.OnChainReceived(Chain("OTHER"));
  EXPECT_TRUE(m.chain.empty()) << "a chain of another underlier is ignored";
  m.OnChainReceived(chain);
  ASSERT_EQ(m.chain.size(), 6u);
  EXPECT_EQ(m.strikes.size(), 3u);
  m.SelectStrike("50.00");
  m.SelectExpiration(FormatExpiryDate(chain->options[0]->expiry));
  EXPECT_EQ(m.optionSymbol, "!XYZ/261218C50.00");
  EXPECT_EQ(w->GetOptionSymbol(), m.optionSymbol);
  m.SelectCallPut('P');
  EXPECT_EQ(m.optionSymbol, "!XYZ/261218P50.00");
  EXPECT_NE(w->Impl().caption.find("50.00 Put"), std::string::npos) << w->Impl().caption;

  // The option's symbol data, as the executor's reply would make it.
  auto underlier = std::make_shared<SymData>("XYZ");
  ASSERT_TRUE(SymbolDataTable::AddOrUpdate(chain->options[3], underlier, 1.0));
  m.ticket.SetPrice("1.15");
  m.ticket.SetQuantity("4");
  m.sendEnabled = m.ticket.CanSend();
  m.OnBuy();
  ASSERT_TRUE(sent.sent);
  EXPECT_EQ(sent.kind, 1);
  EXPECT_EQ(sent.underlier, "XYZ");
  EXPECT_EQ(sent.side, 'B');
  EXPECT_EQ(sent.quantity, 4);
  EXPECT_DOUBLE_EQ(sent.price, 1.15);
  EXPECT_EQ(sent.route, "CBOE");
  EXPECT_EQ(sent.timeInForce, kTifDay);
  EXPECT_EQ(sent.leg, "!XYZ/261218P50.00");
  EXPECT_TRUE(m.lastSideBuy);

  // A send the painter does not allow (no price) sends nothing.
  sent = {};
  m.ticket.SetPrice("");
  m.sendEnabled = m.ticket.CanSend();
  m.OnSell();
  EXPECT_FALSE(sent.sent);
}

// The lists narrow to what the chain holds: an expiration leaves its own strikes enabled, a
// strike its own expirations, and both the roots that have them; a root of another contract
// type is listed and titled under its type's name.
TEST_F(OptionsQuoteWndTest, TheChoiceListsNarrowToTheChainAndNameTheRootsContractType) {
  NameContractTypes({{7, "Mini"}});
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  QVOptionsQuoteImpl& m = *w->impl;
  auto standard = std::make_shared<RootInfo>();
  standard->root = standard->underlying = "XYZ";
  auto mini = std::make_shared<RootInfo>();
  mini->root = "XYZ7";
  mini->underlying = "XYZ";
  mini->contractTypeCode = 7;
  auto chain = std::make_shared<FullOptionChain>();
  chain->underlier = "XYZ";
  const int64_t december = MarketMidnight(2026, 12, 18), january = MarketMidnight(2027, 1, 15);
  const struct {
    std::shared_ptr<RootInfo> root;
    int64_t expiry;
    double strike;
  } options[] = {{standard, december, 45}, {standard, december, 50}, {standard, january, 55}, {mini, january, 50}};
  for (const auto& o : options) {
    auto info = std::make_shared<OptionInfo>();
    info->root = o.root;
    info->underlierSymbol = "XYZ";
    info->expiry = o.expiry;
    info->strike = o.strike;
    info->putCall = 'C';
    info->symbol = "!" + o.root->root + "/" + (o.expiry == december ? "261218" : "270115") + "C" + StrikeText2(o.strike);
    chain->options.push_back(info);
  }
  m.SetSymbolImpl("XYZ", true);
  m.OnChainReceived(chain);
  const auto enabled = [](EditDrop& box) {
    std::vector<std::string> keys;
    for (const auto& e : box.Impl().itemOrder)
      if (e.enabled) keys.push_back(e.caption);
    return keys;
  };
  using Keys = std::vector<std::string>;
  EXPECT_EQ(enabled(*m.rootBox), (Keys{"Std", "Mini XYZ7"}));
  m.SelectExpiration(FormatExpiryDate(december));
  EXPECT_EQ(enabled(*m.strikeBox), (Keys{"45.00", "50.00"}));
  EXPECT_EQ(enabled(*m.rootBox), (Keys{"Std"}));
  m.SelectStrike("50.00");
  EXPECT_EQ(enabled(*m.expirationBox), (Keys{FormatExpiryDate(december), FormatExpiryDate(january)}));
  m.SelectExpiration(FormatExpiryDate(january));
  EXPECT_EQ(enabled(*m.strikeBox), (Keys{"50.00", "55.00"}));
  EXPECT_EQ(enabled(*m.rootBox), (Keys{"Mini XYZ7"}));
  m.SelectRoot("Mini XYZ7");
  EXPECT_EQ(m.optionSymbol, "!XYZ7/270115C50.00");
  EXPECT_NE(w->Impl().caption.find("50.00 Call (Mini XYZ7)"), std::string::npos) << w->Impl().caption;
}

// The root box names a quoted option's root: "Std" for the underlier's own root name (a leading
// '.' of the underlier ignored), whatever the root's contract type; any other root by its
// contract type's text, or by itself when the type has none.
TEST_F(OptionsQuoteWndTest, TheRootBoxShowsStdForTheUnderliersOwnRootAndTheTypeOfAnyOther) {
  NameContractTypes({{7, "Mini"}});
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  QVOptionsQuoteImpl& m = *w->impl;
  const struct {
    const char* underlier;
    const char* root;
    const char* rootUnderlying;
    int32_t type;
    const char* shown;
  } cases[] = {
      {"XYZ", "XYZ", "XYZ", 0, "Std"},
      {"XYZ", "XYZ", "XYZ", 7, "Std"},
      {".SPX", "SPX", ".SPX", 7, "Std"},
      {"XYZ", "XYZ7", "XYZ", 7, "Mini"},
      {"XYZ", "XYZ1", "XYZ", 3, "XYZ1"},
      {"XYZ", "ABC", "ABC", 0, "ABC"},
  };
  for (const auto& c : cases) {
    m.underlierSymbol = c.underlier;
    auto root = std::make_shared<RootInfo>();
    root->root = c.root;
    root->underlying = c.rootUnderlying;
    root->contractTypeCode = c.type;
    OptionInfo info;
    info.root = root;
    info.underlierSymbol = c.underlier;
    info.expiry = MarketMidnight(2026, 12, 18);
    info.strike = 50;
    info.putCall = 'C';
    info.symbol = std::string("!") + c.root + "/261218C50.00";
    m.ApplyOptionInfo(info);
    EXPECT_EQ(m.rootBox->GetSelectedItem().caption, c.shown) << c.underlier << " " << c.root << " type " << c.type;
  }
}

// An option quoted before its underlier's chain came takes its expiration, strike and title
// from the chain when it comes; the group's option, dropped meanwhile (a permission answered
// late resolves the empty choice), is quoted again then.
TEST_F(OptionsQuoteWndTest, AnOptionQuotedBeforeItsChainTakesItsChoiceWhenTheChainComes) {
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  QVOptionsQuoteImpl& m = *w->impl;
  const std::string option = "!QRS/261218P55.00";
  m.SetSymbolImpl("QRS", true);
  m.SetOptionSymbol(option);
  ASSERT_EQ(m.optionSymbol, option);
  ASSERT_EQ(m.expirationBox->GetSelectedKey(), "");
  m.OnChainReceived(optiontest::Chain("QRS"));
  EXPECT_EQ(m.expirationBox->GetSelectedKey(), FormatExpiryDate(MarketMidnight(2026, 12, 18)));
  EXPECT_EQ(m.strikeBox->GetSelectedKey(), "55.00");
  EXPECT_EQ(m.callPutSelection, 'P');
  EXPECT_NE(w->Impl().caption.find("55.00 Put"), std::string::npos) << w->Impl().caption;

  const std::string grouped = "!TUV/261218C45.00";
  ASSERT_NE(w->GetGroup(), nullptr);
  w->GetGroup()->SetSymbol("TUV", w->GetGroupIndex(), grouped, {});
  ASSERT_TRUE(rt_test::PumpUntil([&] { return m.underlierSymbol == "TUV" && m.optionSymbol == grouped; }));
  m.ResolveOption();  // nothing chosen yet: the quoted option goes
  ASSERT_EQ(m.optionSymbol, "");
  m.OnChainReceived(optiontest::Chain("TUV"));
  EXPECT_EQ(m.optionSymbol, grouped);
  EXPECT_EQ(m.strikeBox->GetSelectedKey(), "45.00");
}

// What the boxes show as the choice moves: a chain of one root lists no roots and its box reads
// "Std"; an option of another root names the root's contract type; with no strike chosen the
// strike box offers the highest strike below the underlier's price, and no side leaves both
// sides unselected.
TEST_F(OptionsQuoteWndTest, TheBoxesShowTheRootsTypeTheProposedStrikeAndTheSide) {
  NameContractTypes({{7, "Mini"}});
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  QVOptionsQuoteImpl& m = *w->impl;
  m.SetSymbolImpl("QRS", true);
  m.OnChainReceived(optiontest::Chain("QRS"));
  EXPECT_TRUE(m.rootBox->Impl().itemOrder.empty()) << "one root: no root list";
  m.SelectCallPut('C');
  EXPECT_EQ(m.rootBox->GetSelectedItem().caption, "Std");

  // The underlier trades at 52: 50.00 is offered, not chosen, also after a side is picked.
  ASSERT_TRUE(m.underlierQuote);
  m.underlierQuote->last = 52;
  m.RebuildChainLists();
  EXPECT_EQ(m.strikeBox->GetSelectedKey(), "50.00");
  m.SelectCallPut('P');
  EXPECT_EQ(m.strikeText, "");
  EXPECT_EQ(m.strikeBox->GetSelectedKey(), "50.00");
  EXPECT_EQ(m.callPutRadio->Impl().selected, 'P');
  m.callPutSelection = 0;
  m.ResolveOption();
  EXPECT_EQ(m.callPutRadio->Impl().selected, -1);
  m.underlierQuote->last = 0;

  // Two roots: the mini root chosen from its list entry reads as its type.
  auto chain = optiontest::Chain("TUV");
  auto mini = std::make_shared<RootInfo>();
  mini->root = "TUV7";
  mini->underlying = "TUV";
  mini->contractTypeCode = 7;
  auto info = std::make_shared<OptionInfo>(*chain->options[2]);
  info->root = mini;
  info->symbol = "!TUV7/261218C50.00";
  chain->options.push_back(info);
  m.SetSymbolImpl("TUV", true);
  m.OnChainReceived(chain);
  ASSERT_EQ(m.rootBox->Impl().itemOrder.size(), 2u);
  m.SelectExpiration(FormatExpiryDate(MarketMidnight(2026, 12, 18)));
  m.SelectStrike("50.00");
  m.SelectRoot("Mini TUV7");
  EXPECT_EQ(m.optionSymbol, "!TUV7/261218C50.00");
  EXPECT_EQ(m.rootBox->GetSelectedItem().caption, "Mini");
  m.SelectStrike("45.00");  // no mini option there
  EXPECT_EQ(m.optionSymbol, "");
  m.SelectStrike("50.00");
  EXPECT_EQ(m.optionSymbol, "!TUV7/261218C50.00");
  EXPECT_EQ(m.rootBox->GetSelectedItem().caption, "Mini");
  m.SelectRoot("Std");
  EXPECT_EQ(m.optionSymbol, "!TUV/261218C50.00");
  EXPECT_EQ(m.rootBox->GetSelectedItem().caption, "Std");
  // The mini root taken from its list where it has no option still reads as its type.
  m.SelectStrike("45.00");
  m.SelectRoot("Mini TUV7");
  EXPECT_EQ(m.optionSymbol, "");
  EXPECT_EQ(m.rootBox->GetSelectedItem().caption, "Mini");
}

// The option's bid and ask follow its level 1 updates (the feed sends its book once; its
// updates come as level 1): the window showed the snapshot's 0.42 x 0.44 for minutes while
// the prints fell to 0.39.
TEST_F(OptionsQuoteWndTest, TheShownBidAndAskFollowTheOptionsLevelOneUpdates) {
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  QVOptionsQuoteImpl& m = *w->impl;
  // An underlier of its own: quotes are process-wide.
  m.SetSymbolImpl("LVQ", true);
  m.OnChainReceived(Chain("LVQ"));
  m.SelectStrike("50.00");
  m.SelectExpiration(FormatExpiryDate(m.chain[0]->expiry));
  ASSERT_TRUE(m.optionQuote);
  Quote& q = *m.optionQuote;
  NBPtr::buffer_ptr snapshot = QuoteMessages::MsgRspOptionLevel1Static::New(nullptr);
  auto* s = EditMessage<QuoteMessages::MsgRspOptionLevel1Static>(snapshot);
  s->text = q.symbol;
  s->price = {0.42, 0.44, 0, 0};
  s->number = {20, 30};
  q.HandleMessage(MessageOf(snapshot));
  EXPECT_DOUBLE_EQ(m.GetOptionBid(), 0.42);
  EXPECT_DOUBLE_EQ(m.GetOptionAsk(), 0.44);
  NBPtr::buffer_ptr update = QuoteMessages::MsgRspOptionLevel1Update::New(nullptr);
  auto* u = EditMessage<QuoteMessages::MsgRspOptionLevel1Update>(update);
  u->text = q.symbol;
  u->price = {0.39, 0.41};
  u->number = {10, 12};
  q.HandleMessage(MessageOf(update));
  EXPECT_DOUBLE_EQ(m.GetOptionBid(), 0.39);
  EXPECT_DOUBLE_EQ(m.GetOptionAsk(), 0.41);
}

// An option command that filled the ticket leaves the window following its group's symbol:
// an option the window moved to on its own gives way to the group's again.
TEST_F(OptionsQuoteWndTest, AfterAnOptionCommandFillsTheTicketTheWindowFollowsItsGroupAgain) {
  nbcommands::QVConfigCommands commands(&config);
  nbcommands::OL2CommandDef fill;
  fill.name = "Fill Ticket";
  fill.side = 'B';
  fill.route = "CBOE";
  fill.orderType = "Limit";
  fill.priceBase = 1;
  fill.openingAmount = 3;
  fill.action = 'T';
  commands.UserOptCommandStrings.Set({{"Fill Ticket", fill}}, true);
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  QVOptionsQuoteImpl& m = *w->impl;
  auto chain = Chain("XYZ");
  const std::string grouped = chain->options[0]->symbol, own = chain->options[2]->symbol;
  ASSERT_NE(w->GetGroup(), nullptr);
  w->GetGroup()->SetSymbol("XYZ", w->GetGroupIndex(), grouped, {});
  ASSERT_TRUE(rt_test::PumpUntil([&] { return m.underlierSymbol == "XYZ" && m.optionSymbol == grouped; }));
  m.OnChainReceived(chain);
  const std::shared_ptr<const SymData> ownData =
      SymbolDataTable::AddOrUpdate(chain->options[2], std::make_shared<SymData>("XYZ"), 1.0);
  ASSERT_TRUE(ownData);
  m.SetOptionSymbol(own);
  ASSERT_EQ(m.optionSymbol, own);
  std::shared_ptr<Quote> q = nbmarketdata::NoSessionMarketData().Quotes().Get(own, true);
  q->symData = ownData;
  q->l1Valid = true;
  q->bid = 1.10;
  q->ask = 1.30;
  w->pendingCommand = std::make_shared<CommandOptions>("Fill Ticket");
  w->OnRunOptionCommand();
  EXPECT_EQ(w->pendingCommand, nullptr) << "the command ran";
  EXPECT_EQ(m.optionSymbol, grouped);
}

// A hot button's command is posted again by each change of the option's data until it runs:
// the post that comes after it filled the ticket finds nothing pending, and Enter still sends
// the side the command chose.
TEST_F(OptionsQuoteWndTest, ACommandPostFindingNothingPendingLeavesTheFilledTicketToEnter) {
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  QVOptionsQuoteImpl& m = *w->impl;
  m.SetSymbolImpl("XYZ", true);
  auto chain = Chain("XYZ");
  m.OnChainReceived(chain);
  m.SelectStrike("50.00");
  m.SelectExpiration(FormatExpiryDate(chain->options[0]->expiry));
  ASSERT_EQ(m.optionSymbol, chain->options[2]->symbol);
  ASSERT_TRUE(SymbolDataTable::AddOrUpdate(chain->options[2], std::make_shared<SymData>("XYZ"), 1.0));
  // As the command's terms fill it: price, quantity, the side Enter sends.
  m.ticket.SetPrice("1.25");
  m.ticket.SetQuantity("2");
  m.ticket.pickSideBuy = true;
  m.ticket.layoutPending = true;
  m.sendEnabled = m.ticket.CanSend();
  w->OnRunOptionCommand();
  EXPECT_TRUE(m.ticket.layoutPending);
  MSG enter{};
  enter.hwnd = w->GetSafeHwnd();
  enter.message = WM_KEYDOWN;
  enter.wParam = VK_RETURN;
  EXPECT_TRUE(w->PreTranslateMessage(&enter));
  ASSERT_TRUE(sent.sent);
  EXPECT_EQ(sent.side, 'B');
  EXPECT_EQ(sent.quantity, 2);
  EXPECT_DOUBLE_EQ(sent.price, 1.25);
  EXPECT_EQ(sent.leg, m.optionSymbol);
}

TEST_F(OptionsQuoteWndTest, ABookClickFillsTheTicketAndTheLevel2MessageStartsAtItsDefaults) {
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  w->bookArea = RECT{0, 100, 400, 200};
  w->rowHeight = 10;
  w->clickMode = 5;  // price and quantity
  w->bidLines = optionsquote::BuildBookLines({{1.10, 20, "CBOE"}, {1.05, 30, "ISE"}}, {}, true);
  w->askLines = optionsquote::BuildBookLines({{1.20, 40, "PHLX"}}, {}, false);
  w->OnBookClick(POINT{50, 115});  // the second bid line
  EXPECT_EQ(w->impl->ticket.priceText, "1.05");
  EXPECT_EQ(w->impl->ticket.quantity, 30);
  w->OnBookClick(POINT{250, 101});  // the ask line
  EXPECT_EQ(w->impl->ticket.priceText, "1.20");
  w->OnBookClick(POINT{250, 125});  // below the ask side's lines
  EXPECT_EQ(w->impl->ticket.priceText, "1.20");

  NBPtr::buffer_ptr item = GroupMessages::OptionLevel2Selected::Create();
  const auto* m = GroupMessages::OptionLevel2Selected::Of(item);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->type, GroupMessages::kOptionLevel2Selected);
  EXPECT_TRUE(m->bidSide);
  EXPECT_EQ(m->callPut, 'C');
  EXPECT_TRUE(m->extraFlag);
  EXPECT_EQ(m->size, 0);
}

TEST_F(OptionsQuoteWndTest, SavedSectionFlagsAndSideComeBackCompleted) {
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_NE(w->Write().find("OL2:+1+1+0+0+1"), std::string::npos) << w->Write();
  // A text saved with four flags and the put side.
  w->SetEmbedString(20, "V1:OL2:+0+0+1+1,DCP:P");
  w->OnEmbedApply();
  EXPECT_EQ(w->viewSettingsValue.value, "+0+0+1+1+0") << "completed with the hot button bar hidden";
  EXPECT_FALSE(w->ticketVisible);
  EXPECT_FALSE(w->impl->printsVisible);
  EXPECT_FALSE(w->impl->greeksVisible) << "no greeks without the entitlement";
  EXPECT_TRUE(w->impl->positionsVisible);
  EXPECT_FALSE(w->impl->hotButtonsVisible);
  EXPECT_EQ(w->impl->callPut, 'P');
  // The ticket comes back with its toggle.
  w->OnToggle(QVOptionsQuote::kCmdToggleTicket);
  EXPECT_TRUE(w->ticketVisible);
  EXPECT_EQ(w->viewSettingsValue.value, "+1+0+1+1+0");
}

// Showing the ticket again empties its price and keeps everything else the trader chose.
TEST_F(OptionsQuoteWndTest, ShowingTheTicketAgainEmptiesOnlyItsPrice) {
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  QVOptionsQuoteImpl& m = *w->impl;
  ASSERT_TRUE(w->ticketVisible);
  m.ticket.SetPrice("1.25");
  m.ticket.SetQuantity("7");
  if (m.ticket.tifNames.size() > 1) m.ticket.tifIndex = static_cast<int>(m.ticket.tifNames.size()) - 1;
  const std::string tif = m.ticket.TifText(), type = m.ticket.OrderTypeText();
  w->OnToggle(QVOptionsQuote::kCmdToggleTicket);
  ASSERT_FALSE(w->ticketVisible);
  w->OnToggle(QVOptionsQuote::kCmdToggleTicket);
  ASSERT_TRUE(w->ticketVisible);
  EXPECT_EQ(m.ticket.priceText, "");
  EXPECT_EQ(m.ticket.quantity, 7);
  EXPECT_EQ(m.ticket.TifText(), tif);
  EXPECT_EQ(m.ticket.OrderTypeText(), type);
}

TEST_F(OptionsQuoteWndTest, SettingsMakeTheHotButtonBarAndSetTheFontColoursOnce) {
  QVConfigOptionDefaults& o = *config.OptionDefaults();
  config.QuoteSettings().fonts["Q2L1SYMBOL"] = "Arial,18,B,N,N,65535";
  o.OpLvl2HotBtnBar.value = "BuyAsk,SellBid,BuyMid,SellMid,BuyLast,SellLast,Close";
  o.OpLvl2HotBtnVisNames.value = "BuyAsk~Buy Ask,SellBid~Sell Bid";
  o.OpLvl2HotBtnColors.value = "BuyAsk~255~65280";
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  w->SetEmbedString(20, "V1:OL2:+1+1+0+0+1");
  w->OnEmbedApply();
  QVOptionsQuoteImpl& m = *w->impl;
  ASSERT_EQ(m.hotButtons.size(), 7u);
  for (uint32_t bits : m.hotButtonRegistration) EXPECT_TRUE(bits & QVOptionsQuoteImpl::kHotButtonShown);
  EXPECT_EQ(m.GetHotButton("BuyAsk")->Label(), "Buy Ask") << "the display name";
  EXPECT_EQ(m.GetHotButton("Close")->Label(), "Close");
  EXPECT_EQ(m.GetHotButton("Nothing"), nullptr);
  // A command's colour entry gives its button's face (the first colour) and text (0.9 of the
  // second into black); a command without an entry is black on black.
  struct Look {
    const char* caption;
    COLORREF text, face;
  };
  for (const Look& l : {Look{"BuyAsk", InterpolateColor(0.9, 65280, 0), 255}, Look{"Close", 0, 0}}) {
    const auto b = m.GetHotButton(l.caption);
    ASSERT_NE(b, nullptr) << l.caption;
    EXPECT_EQ(b->colour, l.text) << l.caption;
    EXPECT_EQ(b->pictureColour, l.face) << l.caption;
  }

  // The first application gave the picker font the level 1 symbol colour, once.
  EXPECT_EQ(o.OpLvl2FontPicker.value, "Arial,10.000,normal,normal,65535");
  EXPECT_TRUE(o.OpLvl2DefaultColorsWereSet.value);
  EXPECT_EQ(w->roleFonts[QVOptionsQuote::kPicker].colour, 65535u);
  o.OpLvl2FontPicker.value = "Tahoma,9.000,Italic,bold,255";
  w->ApplySettings();
  EXPECT_EQ(w->roleFonts[QVOptionsQuote::kPicker].colour, 255u) << "the trader's colour stays";
  EXPECT_FALSE(w->roleFonts[QVOptionsQuote::kPicker].italic) << "only \"italic\" is italic";
  EXPECT_TRUE(w->roleFonts[QVOptionsQuote::kPicker].bold);

  // Unchanged settings make no new button; a shorter bar takes the others off the window.
  const auto first = m.GetHotButton("BuyAsk");
  QVQuoteWnd::ReapplyAllSettings();
  EXPECT_EQ(m.GetHotButton("BuyAsk"), first);
  EXPECT_EQ(m.hotButtons.size(), 7u);
  o.OpLvl2HotBtnBar.value = "BuyAsk,Close";
  w->ApplySettings();
  EXPECT_TRUE(m.hotButtonRegistration[0] & QVOptionsQuoteImpl::kHotButtonShown);
  EXPECT_FALSE(m.hotButtonRegistration[1] & QVOptionsQuoteImpl::kHotButtonShown);
  EXPECT_TRUE(m.hotButtonRegistration[6] & QVOptionsQuoteImpl::kHotButtonShown);
  // Both buttons share one row at the window's foot, below the ticket.
  const RECT a = m.GetHotButton("BuyAsk")->Rect(), b = m.GetHotButton("Close")->Rect();
  EXPECT_EQ(a.top, b.top);
  EXPECT_EQ(a.right, b.left);
  EXPECT_GE(a.top, w->ticketArea.bottom);

  // A click nominates this window as the option command's target.
  CommandOptions::SetPendingTarget(nullptr);
  EXPECT_TRUE(m.OnHotButtonClick(m.GetHotButton("BuyAsk").get()));
  EXPECT_EQ(CommandOptions::PendingTarget(), static_cast<OptionCommandWindow*>(w));
  CommandOptions::SetPendingTarget(nullptr);

  // Hidden by its section flag, the bar leaves the window.
  w->OnToggle(QVOptionsQuote::kCmdToggleTicket + 4);
  EXPECT_FALSE(m.hotButtonsVisible);
  EXPECT_EQ(m.GetHotButton("BuyAsk")->Rect().right, -10);
}

TEST_F(OptionsQuoteWndTest, ShiftCommaAndPeriodStepTheQuantityInContracts) {
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  QVOptionsQuoteImpl& m = *w->impl;
  m.ticket.SetQuantity("5");
  m.contractSize = 100;
  auto key = [&](UINT vk, bool shift) {
    plat::KeyState::SetDown(VK_SHIFT, shift);
    MSG msg{};
    msg.hwnd = w->GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = vk;
    const BOOL taken = w->PreTranslateMessage(&msg);
    plat::KeyState::SetDown(VK_SHIFT, false);
    return taken;
  };
  // The default share steps are 100 (one contract).
  EXPECT_TRUE(key(VK_OEM_PERIOD, true));
  EXPECT_EQ(m.ticket.quantity, 6);
  EXPECT_TRUE(key(VK_OEM_COMMA, true));
  EXPECT_TRUE(key(VK_OEM_COMMA, true));
  EXPECT_EQ(m.ticket.quantity, 4);
  // Without a modifier the comma and the letters type into the symbol box.
  EXPECT_TRUE(key(VK_OEM_COMMA, false));
  EXPECT_EQ(m.ticket.quantity, 4);
  EXPECT_TRUE(key('X', true));
  EXPECT_TRUE(key('Y', false));
  ASSERT_TRUE(m.underlierBox->Impl().edit && m.underlierBox->Impl().edit->GetSafeHwnd());
  EXPECT_EQ(m.underlierBox->Impl().edit->GetWindowTextString(), ",XY") << "symbols in capitals";
}

// A key typed into an open box of the window is that box's: a period in a price being typed
// stays in the price, and the symbol box neither opens nor takes it.
TEST_F(OptionsQuoteWndTest, APeriodTypedIntoTheOpenPriceBoxIsNotTheSymbolBoxs) {
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  QVOptionsQuoteImpl& m = *w->impl;
  ASSERT_TRUE(m.priceSpin && m.underlierBox);
  m.priceSpin->Impl().StartEditing();
  ASSERT_TRUE(m.priceSpin->Impl().editing && m.priceSpin->Impl().edit);
  for (UINT vk : {UINT{VK_OEM_PERIOD}, UINT{VK_OEM_COMMA}, UINT{'A'}}) {
    MSG msg{};
    msg.hwnd = m.priceSpin->Impl().edit->GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = vk;
    EXPECT_FALSE(w->PreTranslateMessage(&msg)) << vk;
  }
  EXPECT_FALSE(m.underlierBox->Impl().edit && m.underlierBox->Impl().edit->GetSafeHwnd() &&
               !m.underlierBox->Impl().edit->GetWindowTextString().empty());
}

// The ticket's steps with Shift held: Shift's, Shift+Ctrl's, and nothing with all three.
TEST_F(OptionsQuoteWndTest, TicketStepsWithShiftCtrlAndAltHeldStepByNothing) {
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  QVOptionsQuoteImpl& m = *w->impl;
  optionsquote::Ticket& t = m.ticket;
  m.contractSize = 100;
  auto& cs = *config.CommandSettings();
  cs.priceIncr[1].Set(0.10, false);
  cs.priceIncr[3].Set(0.25, false);
  config.ApplyPriceIncrementPreset(1);
  config.ApplyPriceIncrementPreset(3);
  cs.sizeIncr[1].Set(100u, false);
  cs.sizeIncr[3].Set(300u, false);
  const auto key = [&](UINT vk, bool ctrl, bool alt) {
    plat::KeyState::SetDown(VK_SHIFT, true);
    plat::KeyState::SetDown(VK_CONTROL, ctrl);
    plat::KeyState::SetDown(VK_MENU, alt);
    MSG msg{};
    msg.hwnd = w->GetSafeHwnd();
    msg.message = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    msg.wParam = vk;
    const BOOL taken = w->PreTranslateMessage(&msg);
    plat::KeyState::Clear();
    return taken;
  };
  const struct {
    const char* name;
    bool ctrl, alt;
    double price;
    int32_t quantity;
  } cases[] = {
      {"Shift", false, false, 1.10, 6},
      {"Shift+Ctrl", true, false, 1.25, 8},
      {"Shift+Ctrl+Alt", true, true, 1.00, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t.SetPrice("1.00");
    t.SetQuantity("5");
    EXPECT_TRUE(key(VK_RIGHT, c.ctrl, c.alt));
    EXPECT_NEAR(t.price, c.price, 1e-9);
    EXPECT_TRUE(key(VK_OEM_PERIOD, c.ctrl, c.alt));
    EXPECT_EQ(t.quantity, c.quantity);
  }
}

// The ticket steps its price by the increments of the configuration its window was made with,
// whichever configuration is the process-wide one.
TEST_F(OptionsQuoteWndTest, TheTicketStepsByTheIncrementsOfItsWindowsConfiguration) {
  // A whole configuration (made as the current one), then the fixture's is current again.
  QVConfig handed{"other", true, nbtest::QuietSectionHosts()};
  QVConfig::current = &config;
  handed.Rights().MarketPerm.value.insert("OPTIONS");
  config.CommandSettings()->priceIncr[0].Set(0.05, false);
  config.ApplyPriceIncrementPreset(0);
  handed.CommandSettings()->priceIncr[0].Set(0.25, false);
  handed.ApplyPriceIncrementPreset(0);
  config.CommandSettings()->sizeIncr[1].Set(100u, false);
  handed.CommandSettings()->sizeIncr[1].Set(300u, false);
  ASSERT_EQ(QVConfig::current, &config);
  manager.context = manager.context.WithConfig(&handed);
  std::shared_ptr<Layout> layout = CreateLayoutForType("Option Level 2", manager.UserConfig().Get());
  ASSERT_TRUE(layout);
  manager.OpenDetachedWindow(layout, POINT{0, 0});
  auto* w = manager.windows.empty() ? nullptr : dynamic_cast<QVOptionsQuote*>(manager.windows.back());
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->Config(), &handed);
  optionsquote::Ticket& t = w->impl->ticket;
  auto key = [&](UINT vk) {
    MSG msg{};
    msg.hwnd = w->GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = vk;
    return w->PreTranslateMessage(&msg);
  };
  t.SetPrice("1.00");
  ASSERT_TRUE(key(VK_RIGHT));
  EXPECT_NEAR(t.price, 1.25, 1e-9);
  ASSERT_TRUE(key(VK_LEFT));
  ASSERT_TRUE(key(VK_LEFT));
  EXPECT_NEAR(t.price, 0.75, 1e-9);
  // The quantity by its Shift size step: 300 shares are three contracts.
  w->impl->contractSize = 100;
  t.SetQuantity("5");
  plat::KeyState::SetDown(VK_SHIFT, true);
  const BOOL stepped = key(VK_OEM_PERIOD);
  plat::KeyState::Clear();
  ASSERT_TRUE(stepped);
  EXPECT_EQ(t.quantity, 8);
}

TEST_F(OptionsQuoteWndTest, ArrowsStepThePriceAndWrapThroughTheTicketLists) {
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  optionsquote::Ticket& t = w->impl->ticket;
  auto key = [&](UINT vk, UINT modifier = 0) {
    if (modifier) plat::KeyState::SetDown(modifier, true);
    MSG msg{};
    msg.hwnd = w->GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = vk;
    const BOOL taken = w->PreTranslateMessage(&msg);
    if (modifier) plat::KeyState::SetDown(modifier, false);
    return taken;
  };
  // The trader's price steps: 0.05 without a modifier, 0.10 with Shift, made effective as the
  // arrived configuration makes them.
  config.CommandSettings()->priceIncr[0].Set(0.05, false);
  config.CommandSettings()->priceIncr[1].Set(0.10, false);
  config.ApplyPriceIncrementPreset(0);
  config.ApplyPriceIncrementPreset(1);
  t.SetPrice("1.00");
  ASSERT_TRUE(key(VK_RIGHT));
  EXPECT_NEAR(t.price, 1.05, 1e-9);
  ASSERT_TRUE(key(VK_LEFT, VK_SHIFT));
  EXPECT_NEAR(t.price, 0.95, 1e-9);
  // Ctrl+Up on the first time in force selects the last; Shift+Down steps the order type;
  // a plain Down the route, wrapping after the last.
  t.ChooseTimeInForce(0);
  t.layoutPending = true;
  ASSERT_TRUE(key(VK_UP, VK_CONTROL));
  EXPECT_EQ(t.tifIndex, static_cast<int>(t.tifNames.size()) - 1);
  EXPECT_TRUE(t.layoutPending) << "kept as it was";
  t.layoutPending = false;
  ASSERT_TRUE(key(VK_DOWN, VK_SHIFT));
  EXPECT_EQ(t.orderTypeIndex, 1);
  ASSERT_GE(t.routes.size(), 2u);
  t.ChooseRoute(static_cast<int>(t.routes.size()) - 1);
  ASSERT_TRUE(key(VK_DOWN));
  EXPECT_EQ(t.routeIndex, 0);
}

}  // namespace

// The prints list: a print of the option quote, newest first in the quote's ring.
Trade Print(double price, int32_t size, int32_t tick, int64_t time, const std::string& market = "CBOE") {
  Trade t;
  t.price = price;
  t.size = size;
  t.insidePosition = tick;
  t.time = time;
  t.market = market;
  return t;
}

std::vector<std::pair<double, int32_t>> Listed(QVOptionsQuote& w) {
  std::vector<std::pair<double, int32_t>> out;
  for (int i = 0; i < w.printsList->GetCount(); ++i)
    out.emplace_back(w.printsList->TradeAt(i)->price, w.printsList->TradeAt(i)->insidePosition);
  return out;
}

TEST_F(OptionsQuoteWndTest, ThePrintsListRefillsFullHeightNewestOnTopAndKeepsOnlyWhatFits) {
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->printsList, nullptr) << "prints are shown by default";
  ASSERT_GT(w->printsMaxLines, 2);
  // The list asks the window to fill it once it is made.
  rt_test::PumpUntil([&] { return w->printsList->GetCount() == w->printsMaxLines; });
  EXPECT_EQ(w->printsList->TradeAt(0)->price, 0) << "blank lines keep the list full height";

  const std::string symbol = "!XYZ/261218C50.00";
  std::shared_ptr<Quote> q = nbmarketdata::NoSessionMarketData().Quotes().Get(symbol, true);
  q->trades.clear();
  for (int i = 0; i < 3; ++i) q->AddPrint(Print(1.0 + i / 10.0, 5, 0, i + 1));
  w->impl->SetOptionSymbol(symbol);
  ASSERT_EQ(w->printsList->GetCount(), w->printsMaxLines);
  EXPECT_DOUBLE_EQ(w->printsList->TradeAt(0)->price, 1.2);
  EXPECT_DOUBLE_EQ(w->printsList->TradeAt(2)->price, 1.0);
  EXPECT_EQ(w->printsList->TradeAt(3)->price, 0);

  // Live prints past the capacity push the oldest out; a scrolled list comes back to the top.
  w->printsList->SetTopIndex(2);
  for (int i = 0; i < w->printsMaxLines + 5; ++i) w->AddPrint(Print(2.0, 1, 0, 100 + i));
  EXPECT_EQ(w->printsList->GetCount(), w->printsMaxLines);
  EXPECT_EQ(w->printsList->GetTopIndex(), 0);

  // Hiding the prints takes the list away; showing them makes it again from the quote's prints.
  w->OnToggle(QVOptionsQuote::kCmdTogglePrints);
  EXPECT_EQ(w->printsList, nullptr);
  w->OnToggle(QVOptionsQuote::kCmdTogglePrints);
  ASSERT_NE(w->printsList, nullptr);
  rt_test::PumpUntil([&] { return w->printsList->GetCount() == w->printsMaxLines; });
  EXPECT_DOUBLE_EQ(w->printsList->TradeAt(0)->price, 1.2);
}

TEST_F(OptionsQuoteWndTest, RefilledPrintsTakeTheirColourFromThePriceBeforeWhenHistoryIsColourised) {
  config.MMBoxes()->MMB_ColorizePrintsHistory.value = true;
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->printsList, nullptr);
  const std::string symbol = "!XYZ/261218P45.00";
  std::shared_ptr<Quote> q = nbmarketdata::NoSessionMarketData().Quotes().Get(symbol, true);
  q->trades.clear();
  // Oldest first: 1.10 (its own class 2), 1.15, 1.15 (own classes -2).
  q->AddPrint(Print(1.10, 5, 2, 1));
  q->AddPrint(Print(1.15, 5, -2, 2));
  q->AddPrint(Print(1.15, 5, -2, 3));
  w->impl->SetOptionSymbol(symbol);
  std::vector<std::pair<double, int32_t>> listed = Listed(*w);
  listed.resize(3);
  EXPECT_EQ(listed, (std::vector<std::pair<double, int32_t>>{{1.15, 1}, {1.15, 1}, {1.10, 2}}));
  w->AddPrint(Print(1.05, 5, -2, 4));
  EXPECT_EQ(w->printsList->TradeAt(0)->insidePosition, -2) << "a live print keeps its own class";
}

TEST_F(OptionsQuoteWndTest, APrintUpdateListsTheStoredPrintItMatchesOnce) {
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->printsList, nullptr);
  const std::string symbol = "!XYZ/261218C55.00";
  std::shared_ptr<Quote> q = nbmarketdata::NoSessionMarketData().Quotes().Get(symbol, true);
  q->trades.clear();
  w->impl->SetOptionSymbol(symbol);
  q->AddPrint(Print(1.30, 7, 1, 50, "ISE"));
  auto update = [&](double price, int32_t size) {
    NBPtr::buffer_ptr p = QuoteMessages::MsgRspOptionTradeUpdate::New(nullptr);
    auto* m = EditMessage<QuoteMessages::MsgRspOptionTradeUpdate>(p);
    m->text = symbol;
    m->price = price;
    m->size = size;
    m->time = 50;
    m->market = "ISE";
    return p;
  };
  NBPtr::buffer_ptr miss = update(1.30, 8);
  w->impl->HandleMessage(MessageOf(miss));
  EXPECT_EQ(w->printsList->TradeAt(0)->price, 0) << "no stored print of that size";
  // The quote and the market data both pass the same message on.
  NBPtr::buffer_ptr hit = update(1.30, 7);
  w->impl->HandleMessage(MessageOf(hit));
  w->impl->HandleMessage(MessageOf(hit));
  EXPECT_DOUBLE_EQ(w->printsList->TradeAt(0)->price, 1.30);
  EXPECT_EQ(w->printsList->TradeAt(1)->price, 0);

  // A snapshot of the option's prints, in either form, lists the stored prints again.
  for (uint32_t type : {uint32_t{QuoteMessages::kRspOptionTradeStatic}, uint32_t{QuoteMessages::kRspTRADE}}) {
    q->AddPrint(Print(1.40, 2, 0, 60, "ISE"));
    NBPtr::buffer_ptr p = type == QuoteMessages::kRspTRADE ? QuoteMessages::MsgRspTRADE::New(nullptr)
                                                           : QuoteMessages::MsgRspOptionTradeStatic::New(nullptr);
    EditMessage<Message>(p)->text = symbol;
    w->impl->HandleMessage(MessageOf(p));
    EXPECT_DOUBLE_EQ(w->printsList->TradeAt(0)->price, 1.40) << type;
    EXPECT_EQ(w->printsList->GetCount(), w->printsMaxLines) << type;
    q->trades.pop_front();
  }
}

// The window's menu: the quoted option first, the section toggles by the rights and what is
// shown, then the settings items with the quote windows' two dialogs.
TEST_F(OptionsQuoteWndTest, TheMenuOffersTheQuotedOptionAndTheSectionsByRightsAndState) {
  const auto itemsOf = [](QVOptionsQuote& w) {
    CMenu menu;
    menu.CreatePopupMenu();
    w.AppendSettingsMenu(menu, 0, POINT{0, 0});
    std::vector<MenuItem> items;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
      std::string text;
      menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
      items.push_back({menu.GetMenuItemID(i), text, (menu.GetMenuState(i, MF_BYPOSITION) & MF_GRAYED) != 0});
    }
    return items;
  };
  const std::vector<MenuItem> settings = [&] {
    std::vector<MenuItem> base;
    QVOptionsQuote* w = Open();
    CMenu menu;
    menu.CreatePopupMenu();
    w->QVBaseWnd2::AppendSettingsMenu(menu, 0, POINT{0, 0});
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
      std::string text;
      menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
      base.push_back({menu.GetMenuItemID(i), text, (menu.GetMenuState(i, MF_BYPOSITION) & MF_GRAYED) != 0});
    }
    for (const MenuItem& i : std::vector<MenuItem>{{31693, "Order Entry Settings", false},
                                                   {31687, "Style", false},
                                                   {31517, "Level 1 Fonts and Colors", false},
                                                   {31518, "Level 2 Design, Fonts and Colors", false},
                                                   {31692, "[Level 1] Layout", false},
                                                   {31695, "Hot Buttons", false},
                                                   {31697, "Commands", false}})
      base.push_back(i);
    return base;
  }();
  const MenuItem none{30651, "No option quoted", true}, separator{0, "", false};
  struct Case {
    bool shortSaleRight, greeks;
    std::vector<MenuItem> sections;
  } cases[] = {
      {true, true,
       {{31683, "Hide Order Ticket", false}, {31684, "Hide Prints", false}, {31685, "Show Greeks", false},
        {31686, "Show Positions", false}, {31696, "Hide Hot Button Bar", false}}},
      {false, true,
       {{31684, "Hide Prints", false}, {31685, "Show Greeks", false}, {31686, "Show Positions", false},
        {31696, "Hide Hot Button Bar", false}}},
      {true, false,
       {{31683, "Hide Order Ticket", false}, {31684, "Hide Prints", false}, {31686, "Show Positions", false},
        {31696, "Hide Hot Button Bar", false}}},
  };
  for (const Case& c : cases) {
    config.Rights().UserRightsShortSaleManagement.value = c.shortSaleRight;
    if (c.greeks)
      config.Rights().MarketPerm.value.insert("GREEKS");
    else
      config.Rights().MarketPerm.value.erase("GREEKS");
    QVOptionsQuote* w = Open();
    ASSERT_NE(w, nullptr);
    std::vector<MenuItem> expected{none, separator};
    expected.insert(expected.end(), c.sections.begin(), c.sections.end());
    expected.push_back(separator);
    expected.insert(expected.end(), settings.begin(), settings.end());
    EXPECT_EQ(itemsOf(*w), expected) << c.shortSaleRight << c.greeks;
  }
  config.Rights().UserRightsShortSaleManagement.value = true;
  config.Rights().MarketPerm.value.insert("GREEKS");

  // A toggle changes its own character of the "OL2" text and the item's word.
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  const std::string before = w->viewSettingsValue.value;
  w->SendMessage(WM_COMMAND, QVOptionsQuote::kCmdTogglePrints, 0);
  std::string flipped = before;
  flipped[3] = flipped[3] == '1' ? '0' : '1';
  EXPECT_EQ(w->viewSettingsValue.value, flipped);
  w->SendMessage(WM_COMMAND, QVOptionsQuote::kCmdToggleHotButtons, 0);
  EXPECT_FALSE(w->impl->hotButtonsVisible);
  EXPECT_EQ(w->viewSettingsValue.value[9], '0');
  std::vector<MenuItem> items = itemsOf(*w);
  ASSERT_GE(items.size(), 7u);
  EXPECT_EQ(items[3], (MenuItem{31684, "Show Prints", false}));
  EXPECT_EQ(items[6], (MenuItem{31696, "Show Hot Button Bar", false}));

  // With an option quoted the first item hands it over.
  QVOptionsQuoteImpl& m = *w->impl;
  m.SetSymbolImpl("MNQ", true);
  auto chain = optiontest::Chain("MNQ");
  m.OnChainReceived(chain);
  m.SelectStrike("50.00");
  m.SelectExpiration(FormatExpiryDate(chain->options[0]->expiry));
  ASSERT_TRUE(m.optionQuote);
  // Quotes are process-wide: the option's level 1 is made valid here and taken back at the end.
  m.optionQuote->l1Valid = false;
  EXPECT_EQ(itemsOf(*w)[0], none) << "no level 1 yet";
  m.optionQuote->symData = SymbolDataTable::AddOrUpdate(chain->options[2], std::make_shared<SymData>("MNQ"), 1.0);
  m.optionQuote->l1Valid = true;
  const MenuItem option = itemsOf(*w)[0];
  m.optionQuote->l1Valid = false;
  EXPECT_EQ(option.id, 30651u);
  EXPECT_FALSE(option.greyed);
  EXPECT_EQ(option.text, "Add option '" + OptionDescription(*chain->options[2], nullptr) + "' to COE");
}

// The quoted option goes to the group's complex order window, which is opened when none is.
TEST_F(OptionsQuoteWndTest, AddingTheOptionToComplexOrderEntryOpensItsWindowAndTellsTheGroup) {
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  QVOptionsQuoteImpl& m = *w->impl;
  m.SetSymbolImpl("MNR", true);
  auto chain = optiontest::Chain("MNR");
  m.OnChainReceived(chain);
  m.SelectStrike("55.00");
  m.SelectExpiration(FormatExpiryDate(chain->options[0]->expiry));
  ASSERT_FALSE(m.optionSymbol.empty());
  OptionListener listener;
  std::shared_ptr<Group> group = w->GetGroup();
  ASSERT_TRUE(group);
  group->AddMember(&listener);
  manager.page = 2;
  manager.layouts.clear();
  // The second hand-over finds the window open.
  for (const bool currentPage : {true, false}) {
    config.OptionDefaults()->OpLvl2AddToCOECurrentPage.value = currentPage;
    listener.selected.clear();
    w->SendMessage(WM_COMMAND, QVOptionsQuote::kCmdAddToComplexOrder, 0);
    rt_test::PumpUntil([&] { return !listener.selected.empty(); });
    EXPECT_EQ(manager.layouts.size(), 1u) << currentPage;
    EXPECT_TRUE(!manager.layouts.empty() && manager.layouts[0] && nb_adt::is<LayoutCOE>(*manager.layouts[0]));
    EXPECT_EQ(listener.selected.size(), 1u);
    EXPECT_EQ(listener.selected[0], "MNR|" + std::to_string(currentPage ? 2 : -1) + "|" +
                                        std::to_string(GroupMessages::OptionSymbolSelected::kComplexOrderEntry));
    EXPECT_EQ(listener.options, std::vector<std::string>{m.optionSymbol});
    EXPECT_EQ(listener.quantities, std::vector<int32_t>{0});
  }
  manager.page = 0;
  group->RemoveMember(&listener);
}

// The click modes set the window's mode and, when it differs, the trading setting.
TEST_F(OptionsQuoteWndTest, TheClickModeCommandsSetTheWindowAndTheSetting) {
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  ConfigValueUInt& setting = config.OptionDefaults()->OpLvl2SetOnClick;
  const std::pair<UINT, uint32_t> modes[] = {{QVOptionsQuote::kCmdClickMode2, 2}, {QVOptionsQuote::kCmdClickMode3, 3},
                                             {QVOptionsQuote::kCmdClickMode0, 0}, {QVOptionsQuote::kCmdClickMode1, 1},
                                             {QVOptionsQuote::kCmdClickMode1, 1}};
  for (const auto& [id, mode] : modes) {
    w->SendMessage(WM_COMMAND, id, 0);
    EXPECT_EQ(w->clickMode, mode) << id;
    EXPECT_EQ(setting.value, mode) << id;
  }
}

// Child controls' colours: the prints list on the prints background; an edit on 0.4 of the
// controls colour into the window background, its text 0.9 of white into the controls colour.
TEST_F(OptionsQuoteWndTest, ThePrintsListAndTheEditsTakeTheWindowsColours) {
  config.OptionDefaults()->OpLvl2ControlsBGColor.value = rgb_color(RGB(40, 80, 120));
  rgb_color entry;
  ASSERT_TRUE(config.Settings().Q2BgColors.GetAt(1, entry));
  const COLORREF windowBack = static_cast<COLORREF>(entry.value);
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  w->printsBackground = RGB(5, 6, 7);
  const COLORREF face = InterpolateColor(0.4, RGB(40, 80, 120), windowBack);
  const COLORREF text = InterpolateColor(0.9, 0xFFFFFF, RGB(40, 80, 120));
  struct Case {
    UINT kind;
    COLORREF brush;
    COLORREF text;  // 0x010203: left as it was
  } cases[] = {{CTLCOLOR_LISTBOX, RGB(5, 6, 7), 0x010203}, {CTLCOLOR_EDIT, face, text}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    dc.SetTextColor(0x010203);
    EXPECT_EQ(w->OnCtlColor(&dc, w, c.kind), static_cast<HBRUSH>(*QVResources::Get().GetBrush(c.brush)));
    EXPECT_EQ(dc.GetTextColor(), c.text);
  }
}

TEST_F(OptionsQuoteWndTest, TheSettingsDialogListsTheBasePagesThenTheWindowsOwnAndItsCommandsOpenThem) {
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  std::vector<std::string> names;
  std::string opened;
  SettingsWindowEnvironment::Instance().runDialog = [&](QVBaseWnd2&, const SettingsPageList& pages,
                                                        const std::string& page) {
    names.clear();
    for (const auto& [name, p] : pages) names.push_back(name);
    opened = page;
  };
  // The window's own pages first, then the base pages.
  std::vector<std::string> expected{"Settings", "OE Settings", "Style", "Layout", "Hot Buttons", "Commands"};
  for (const auto& [name, p] : w->QVBaseWnd2::CreateSettingsForm()) expected.push_back(name);
  const std::pair<UINT, const char*> commands[] = {{QVOptionsQuote::kCmdOrderEntryPage, "OE Settings"},
                                                   {QVOptionsQuote::kCmdStylePage, "Style"},
                                                   {QVOptionsQuote::kCmdLayoutPage, "Layout"},
                                                   {QVOptionsQuote::kCmdHotButtonsPage, "Hot Buttons"},
                                                   {QVOptionsQuote::kCmdCommandsPage, "Commands"}};
  for (const auto& [id, page] : commands) {
    opened.clear();
    w->SendMessage(WM_COMMAND, id, 0);
    EXPECT_EQ(opened, page) << id;
    EXPECT_EQ(names, expected) << id;
  }
  SettingsWindowEnvironment::Instance().runDialog = nullptr;
}

TEST_F(OptionsQuoteWndTest, RecentOptionsAreListedAndSteppedBothWaysThroughTheGroup) {
  PseudoSymbolRegistry& recent = PseudoSymbolRegistry::Instance();
  recent.bangNames.clear();
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  QVOptionsQuoteImpl& m = *w->impl;
  // Nothing recent: a step does nothing and the list stays as it was.
  m.historySymbols = {"kept"};
  EXPECT_FALSE(m.StepHistory(true));
  EXPECT_EQ(m.historySymbols, std::vector<std::string>{"kept"});

  const std::string a = "!XYZ/261218C50.00", b = "!XYZ/261218P45.00", c = "!XYZ/261218C55.00";
  for (const std::string& s : {a, b, c}) m.SetOptionSymbol(s);
  m.SetOptionSymbol(b);  // quoted again: most recent once
  m.BuildHistoryList();
  EXPECT_EQ(m.historySymbols, (std::vector<std::string>{b, c, a}));
  ASSERT_NE(w->GetGroup(), nullptr);

  // Forward takes the first and moves it last; backward the last and moves it first.
  struct Step {
    bool forward;
    std::string quoted;
    std::vector<std::string> listed;
  };
  const Step steps[] = {{true, b, {c, a, b}}, {true, c, {a, b, c}}, {false, c, {c, a, b}}, {false, b, {b, c, a}}};
  // (Back after forth gives the option quoted already.)
  for (const Step& s : steps) {
    ASSERT_TRUE(m.StepHistory(s.forward));
    EXPECT_EQ(m.historySymbols, s.listed);
    EXPECT_TRUE(rt_test::PumpUntil([&] { return m.optionSymbol == s.quoted; })) << s.quoted;
    EXPECT_EQ(w->GetGroup()->GetSymbol(), "XYZ");
  }
  // An entry chosen from the list goes the same way.
  m.OnHistoryChosen(2);
  EXPECT_TRUE(rt_test::PumpUntil([&] { return m.optionSymbol == a; }));
  recent.bangNames.clear();
}

// A recent option's entry carries its root's caption from the root list cut to the contract
// type: none for the underlier's own root name, whatever its type; the type's text for another
// root; the root itself when its type has no text.
TEST_F(OptionsQuoteWndTest, RecentOptionEntriesNameTheRootAsTheRootListDoes) {
  PseudoSymbolRegistry& recent = PseudoSymbolRegistry::Instance();
  recent.bangNames.clear();
  NameContractTypes({{7, "Mini"}});
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  QVOptionsQuoteImpl& m = *w->impl;
  const struct {
    const char* root;
    int32_t type;
    const char* caption;
  } cases[] = {{"XYZ", 0, ""}, {"XYZ", 7, ""}, {"XYZ7", 7, " (Mini)"}, {"XYZ1", 3, " (XYZ1)"}};
  auto chain = std::make_shared<FullOptionChain>();
  chain->underlier = "XYZ";
  for (const auto& c : cases) {
    auto root = std::make_shared<RootInfo>();
    root->root = c.root;
    root->underlying = "XYZ";
    root->contractTypeCode = c.type;
    auto info = std::make_shared<OptionInfo>();
    info->root = root;
    info->underlierSymbol = "XYZ";
    info->expiry = MarketMidnight(2026, 12, 18);
    info->strike = 50 + static_cast<double>(chain->options.size());
    info->putCall = 'C';
    info->symbol = "!" + std::string(c.root) + "/261218C" + StrikeText2(info->strike);
    chain->options.push_back(info);
  }
  m.SetSymbolImpl("XYZ", true);
  m.OnChainReceived(chain);
  for (const auto& o : chain->options) recent.Add(o->symbol);
  m.BuildHistoryList();
  const auto& entries = m.historyBox->Impl().itemOrder;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const OptionInfo& o = *chain->options[i];
    auto e = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.key == o.symbol; });
    ASSERT_NE(e, entries.end()) << o.symbol;
    EXPECT_EQ(e->caption, OptionInfoTexts::GetDisplayName(o, master_.get()) + cases[i].caption) << o.symbol;
  }
  recent.bangNames.clear();
}

TEST_F(OptionsQuoteWndTest, SwitchingTheAccountTwiceLeavesTheWindowSubscribedToTheLastOnly) {
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  Account first(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 1, "A1", false), second(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 1, "A2", false);
  const size_t base1 = first.Set()->SlotCount(), base2 = second.Set()->SlotCount();
  Account* before = w->account;
  w->OnAccountChanged(&first, before);
  w->OnAccountChanged(&second, &first);
  EXPECT_TRUE(rt_test::PumpUntil([&] {
    return first.Set()->SlotCount() == base1 && second.Set()->SlotCount() == base2 + 1;
  }));
  w->OnAccountChanged(before, &second);
  EXPECT_TRUE(rt_test::PumpUntil([&] { return second.Set()->SlotCount() == base2; }));
}

// Each market data message does what the window needs of it and nothing else: the underlier's
// level 1 (not an index's, not another symbol's), its update from the group's quote, an
// index's figures, the option's trade snapshot (open interest) and information, and the
// option's level 1 filling the default price from the bid.
TEST_F(OptionsQuoteWndTest, EachMessageTakesOnlyWhatBelongsToTheWindow) {
  config.OptionDefaults()->OpLvl2DefaultToBid.value = true;
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  QVOptionsQuoteImpl& m = *w->impl;
  m.SetSymbolImpl("XYZ", true);
  auto l1 = [](const std::string& symbol, double last) {
    NBPtr::buffer_ptr p = QuoteMessages::MsgRspL1::New(nullptr);
    auto* x = EditMessage<QuoteMessages::MsgRspL1>(p);
    x->text = symbol;
    x->last = last;
    x->prevClose = 50;
    x->high = 51;
    x->low = 49;
    x->open = 49.5;
    x->volume = 1200;
    return p;
  };
  auto message = [](uint32_t type, const std::string& symbol) {
    NBPtr::buffer_ptr p = type == QuoteMessages::kRspL1Update          ? QuoteMessages::MsgRspL1Update::New(nullptr)
                          : type == QuoteMessages::kRspIndex           ? QuoteMessages::MsgRspIndex::New(nullptr)
                          : type == QuoteMessages::kRspOptionInfo      ? QuoteMessages::MsgRspOptionInfo::New(nullptr)
                          : type == QuoteMessages::kRspOptionLevel1Static
                              ? QuoteMessages::MsgRspOptionLevel1Static::New(nullptr)
                              : QuoteMessages::MsgRspOptionTradeStatic::New(nullptr);
    EditMessage<Message>(p)->text = symbol;
    return p;
  };
  const auto& u = m.underlierFigures;
  struct Case {
    const char* what;
    std::function<NBPtr::buffer_ptr()> make;
    double last;  // the underlier's last afterwards
  };
  std::shared_ptr<Quote> underlier = nbmarketdata::NoSessionMarketData().Quotes().Get("XYZ", true);
  const Case cases[] = {
      {"the underlier's level 1", [&] { return l1("XYZ", 50.5); }, 50.5},
      {"another symbol's level 1", [&] { return l1("ABC", 70); }, 50.5},
      {"an update, from the group's quote",
       [&] {
         underlier->last = 52;
         underlier->previousClose = 50;
         return message(QuoteMessages::kRspL1Update, "XYZ");
       },
       52},
      {"another symbol's update", [&] { return message(QuoteMessages::kRspL1Update, "ABC"); }, 52},
      {"an index message for a stock underlier", [&] { return message(QuoteMessages::kRspIndex, "XYZ"); }, 52},
  };
  for (const Case& c : cases) {
    NBPtr::buffer_ptr p = c.make();
    m.HandleMessage(MessageOf(p));
    EXPECT_DOUBLE_EQ(u.last, c.last) << c.what;
  }
  EXPECT_DOUBLE_EQ(u.change, 2) << "from the quote's last and close";
  EXPECT_DOUBLE_EQ(u.high, 0) << "the quote's own high";

  // An index underlier takes its figures from its market data; level 1 is not for it.
  m.SetSymbolImpl(".SPX", true);
  m.underlierData->impl->last = 4010;
  m.underlierData->impl->previousClose = 4000;
  m.underlierData->impl->high = 4020;
  NBPtr::buffer_ptr l1Index = l1(".SPX", 10);
  m.HandleMessage(MessageOf(l1Index));
  EXPECT_DOUBLE_EQ(u.last, 52) << "level 1 while the underlier is an index";
  NBPtr::buffer_ptr index = message(QuoteMessages::kRspIndex, ".SPX");
  m.HandleMessage(MessageOf(index));
  EXPECT_DOUBLE_EQ(u.last, 4010);
  EXPECT_DOUBLE_EQ(u.change, 10);
  EXPECT_DOUBLE_EQ(u.high, 4020);
  EXPECT_EQ(u.volume, 0);

  // The option: its trade snapshot carries the open interest, another option's does not.
  auto chain = optiontest::Chain("XYZ");
  auto underlierData = std::make_shared<SymData>("XYZ");
  const std::shared_ptr<const SymData> optionData = SymbolDataTable::AddOrUpdate(chain->options[2], underlierData, 1.0);
  ASSERT_NE(optionData, nullptr);
  const std::string symbol = chain->options[2]->symbol;
  std::shared_ptr<Quote> q = nbmarketdata::NoSessionMarketData().Quotes().Get(symbol, true);
  m.requestedOptionSymbol = symbol;
  m.SetOptionSymbol(symbol);
  for (const auto& [text, interest] : {std::pair<std::string, int32_t>{"!XYZ/261218P55.00", 0}, {symbol, 1234}}) {
    NBPtr::buffer_ptr p = message(QuoteMessages::kRspOptionTradeStatic, text);
    EditMessage<QuoteMessages::MsgRspOptionTradeStatic>(p)->number1 = 1234;
    m.HandleMessage(MessageOf(p));
    EXPECT_EQ(m.openInterest, interest) << text;
  }
  // Its information: the choice, the contract texts and size.
  m.expirationText.clear();
  m.strikeText.clear();
  q->symData = optionData;
  NBPtr::buffer_ptr info = message(QuoteMessages::kRspOptionInfo, symbol);
  m.HandleMessage(MessageOf(info));
  EXPECT_EQ(m.strikeText, "50.00");
  EXPECT_EQ(m.callPutSelection, 'C');
  EXPECT_FALSE(m.expirationText.empty());
  EXPECT_EQ(m.contractTypeText, "Standard");
  EXPECT_EQ(m.expirationTypeText, "0");
  // Its level 1 with a book in fills the empty price from the bid.
  q->bid = 1.25;
  q->ask = 1.35;
  q->l1Valid = true;
  q->bids.clear();
  q->bids.push_back(MMQuote{});
  q->bookValid = true;
  m.ticket.SetPrice("");
  NBPtr::buffer_ptr level1 = message(QuoteMessages::kRspOptionLevel1Static, symbol);
  m.HandleMessage(MessageOf(level1));
  EXPECT_EQ(m.ticket.priceText, "1.25");
  EXPECT_FALSE(m.priceFillPending);
  q->bids.clear();
  q->symData.reset();
}

// The default price is the option's bid only once the quote holds the option's information and
// a valid book; after a reset of the ticket it comes a tenth of a second later.
TEST_F(OptionsQuoteWndTest, TheDefaultPriceWaitsForTheOptionsInformationAndAValidBook) {
  config.OptionDefaults()->OpLvl2DefaultToBid.value = true;
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  QVOptionsQuoteImpl& m = *w->impl;
  auto chain = optiontest::Chain("XYZ");
  auto underlierData = std::make_shared<SymData>("XYZ");
  const std::shared_ptr<const SymData> optionData = SymbolDataTable::AddOrUpdate(chain->options[2], underlierData, 1.0);
  ASSERT_NE(optionData, nullptr);
  const std::string symbol = chain->options[2]->symbol;
  std::shared_ptr<Quote> q = nbmarketdata::NoSessionMarketData().Quotes().Get(symbol, true);
  // The option through the window's group, as the program quotes one.
  ASSERT_NE(w->GetGroup(), nullptr);
  w->GetGroup()->SetSymbol("XYZ", w->GetGroupIndex(), symbol, {});
  ASSERT_TRUE(rt_test::PumpUntil([&] { return m.optionSymbol == symbol && m.optionQuote == q; }));
  q->bid = 1.25;
  q->ask = 1.35;
  q->l1Valid = true;
  q->bids.assign(1, MMQuote{});
  struct Case {
    const char* what;
    bool information, bookValid, filled;
  } cases[] = {
      {"without the option's information", false, true, false},
      {"with a book not yet valid", true, false, false},
      {"with both", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    q->symData = c.information ? optionData : std::make_shared<SymData>(symbol);
    q->bookValid = c.bookValid;
    m.ticket.SetPrice("");
    m.priceFillPending = false;
    m.RequestDefaultPriceFill();
    EXPECT_EQ(m.ticket.priceText, c.filled ? "1.25" : "");
    EXPECT_FALSE(m.priceFillPending);
  }
  m.ResetOrderTicket();
  EXPECT_EQ(m.ticket.priceText, "") << "not at once";
  EXPECT_TRUE(rt_test::PumpUntil([&] { return m.ticket.priceText == "1.25"; }));
  // A choice of the order type the ticket already has fills the default price again.
  ASSERT_EQ(m.ticket.orderTypeIndex, 0);
  m.ticket.SetPrice("1.30");
  m.OnListEntry(181, 0);
  EXPECT_EQ(m.ticket.priceText, "1.30") << "not at once";
  EXPECT_TRUE(rt_test::PumpUntil([&] { return m.ticket.priceText == "1.25"; }));
  q->bids.clear();
  q->bookValid = false;
  q->symData.reset();
}

// A paint shows the book only once it is valid and keeps the option's contract size either way.
TEST_F(OptionsQuoteWndTest, APaintCopiesTheBookOnlyOnceItIsValid) {
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  QVOptionsQuoteImpl& m = *w->impl;
  auto chain = optiontest::Chain("XYZ");
  const std::string symbol = chain->options[2]->symbol;
  std::shared_ptr<Quote> q = nbmarketdata::NoSessionMarketData().Quotes().Get(symbol, true);
  w->GetGroup()->SetSymbol("XYZ", w->GetGroupIndex(), symbol, {});
  ASSERT_TRUE(rt_test::PumpUntil([&] { return m.optionSymbol == symbol && m.optionQuote == q; }));
  MMQuote entry;
  entry.price = 1.20;
  entry.size = 5;
  entry.mmid = "CBOE";
  q->bids.assign(1, entry);
  m.contractSize = 10;  // a mini option's
  CRect client;
  w->CWnd::GetClientRect(&client);
  nbui::draw::Canvas canvas(RECT{0, 0, client.Width(), client.Height()});
  for (bool valid : {false, true}) {
    SCOPED_TRACE(valid ? "valid" : "not yet valid");
    q->bookValid = valid;
    w->bidRows.clear();
    w->PaintContent(canvas);
    EXPECT_EQ(w->bidRows.size(), valid ? 1u : 0u);
    EXPECT_EQ(m.contractSize, 10);
  }
  q->bids.clear();
  q->bookValid = false;
}

// The cancel mark of an own order is the close cross over the centred half of its square:
// pixels clear of the two diagonals by more than half the line and the blend band stay
// transparent, those on them take the colour.
TEST(OptionsQuoteCancelMark, TheCrossSpansTheCentredHalfOfTheLine) {
  for (int h : {16, 20, 24, 40}) {
    const nbui::draw::BitmapBits& mark = optionsquote::CancelMark(RGB(255, 0, 0), h);
    ASSERT_EQ(mark.GetWidth(), h);
    ASSERT_EQ(mark.GetHeight(), h);
    ASSERT_NE(mark.pixels, nullptr);
    const double lo = h / 4.0, hi = h - h / 4.0, half = h / 16.0;
    const auto distance = [&](double x, double y) {
      const auto toSegment = [&](double ax, double ay, double bx, double by) {
        const double dx = bx - ax, dy = by - ay;
        const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::hypot(x - ax - t * dx, y - ay - t * dy);
      };
      return std::min(toSegment(lo, lo, hi, hi), toSegment(lo, hi, hi, lo));
    };
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < h; ++x) {
        const double d = distance(x, y);
        const uint32_t p = mark.pixels[y * h + x];
        if (d > half + 0.71) EXPECT_EQ(p, 0u) << h << ": " << x << "," << y;
        if (d < half - 0.75) EXPECT_EQ(p, 0xFFFF0000u) << h << ": " << x << "," << y;
      }
  }
}

// With the trader's own "Cancel Order" command configured, an own order's mark runs that
// command (from the orders window) on the order.
TEST_F(OptionsQuoteWndTest, AnOwnOrdersMarkRunsTheTradersCancelOrderCommand) {
  nbcommands::QVConfigCommands commands(&config);
  auto configured = std::make_shared<CommandCancel>("Cancel Order");
  configured->SetDescription("Cancel Mine");
  commands.UserCommands.Set({{"Cancel Order", configured}}, true);
  std::vector<std::string> traced;
  groups_.Output().log = [&](const std::string& category, const std::string& text) {
    if (category == "COMMAND") traced.push_back(text);
  };
  bool ownCancel = false;
  QVQuoteWnd::CancelRunner() = [&](const std::string&, const std::shared_ptr<CommandCancel>&) { ownCancel = true; };
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  OrderArgs args;
  args.symbol = "!XYZ 250117C00050000";
  args.side = 'S';
  args.price = 1.30;
  args.shares = 2;
  auto order = std::make_shared<Order>(args);
  order->activeShares = 2;
  w->bookArea = RECT{0, 100, 400, 200};
  w->rowHeight = 10;
  w->bidLines = optionsquote::BuildBookLines({{1.10, 20, "CBOE"}}, {}, true);
  w->askLines = optionsquote::BuildBookLines({{1.20, 40, "PHLX"}, {1.35, 10, "ISE"}}, {order}, false);
  ASSERT_EQ(w->askLines[1].order, order);
  w->OnBookClick(POINT{205, 115});
  EXPECT_FALSE(ownCancel);
  ASSERT_EQ(traced.size(), 1u);
  EXPECT_EQ(traced[0].rfind("Orders Window Cancel Order/Cancel Mine", 0), 0u) << traced[0];
  QVQuoteWnd::CancelRunner() = nullptr;
  groups_.Output().Reset();
}

// An own order's line in the book cancels the order from its mark at the line's left edge
// only; a quote line at its price is highlighted; the position cell puts the position's size
// into the ticket.
TEST_F(OptionsQuoteWndTest, AnOwnOrderCancelsFromItsMarkAndThePositionCellFillsTheQuantity) {
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  auto chain = optiontest::Chain("XYZ");
  const std::shared_ptr<const SymData> option =
      SymbolDataTable::AddOrUpdate(chain->options[2], std::make_shared<SymData>("XYZ"), 1.0);
  ASSERT_NE(option, nullptr);
  w->impl->SetOptionSymbol(option->symbol);
  OrderArgs args;
  args.symbol = option->symbol;
  args.side = 'S';
  args.price = 1.30;
  args.shares = 2;
  args.orderType = "Limit";
  args.market = "ISE";
  auto order = std::make_shared<Order>(args);
  order->activeShares = 2;
  w->bookArea = RECT{0, 100, 400, 200};
  w->rowHeight = 10;
  w->bidLines = optionsquote::BuildBookLines({{1.10, 20, "CBOE"}}, {}, true);
  w->askLines = optionsquote::BuildBookLines({{1.20, 40, "PHLX"}, {1.35, 10, "ISE"}}, {order}, false);
  ASSERT_EQ(w->askLines[1].order, order);
  std::vector<std::shared_ptr<CommandCancel>> cancels;
  QVQuoteWnd::CancelRunner() = [&](const std::string& source, const std::shared_ptr<CommandCancel>& c) {
    EXPECT_EQ(source, "Orders Window");
    cancels.push_back(c);
  };
  struct Click {
    POINT at;
    size_t cancels;
    const char* what;
  };
  const Click clicks[] = {{{260, 115}, 0, "on the order's line past its mark"},
                          {{205, 115}, 1, "on the mark"},
                          {{5, 115}, 1, "the bid side's mark column, no order there"},
                          {{205, 105}, 1, "the mark column of a quote line"}};
  for (const Click& c : clicks) {
    w->OnBookClick(c.at);
    EXPECT_EQ(cancels.size(), c.cancels) << c.what;
  }
  ASSERT_FALSE(cancels.empty());
  EXPECT_EQ(cancels[0]->CancelKind(), option_l2_showown);
  EXPECT_EQ(cancels[0]->ExplicitOrders(), CommandCancel::OrderSet{order});
  order->activeShares = 0;
  w->OnBookClick(POINT{205, 115});
  EXPECT_EQ(cancels.size(), 1u) << "an order no longer open";
  QVQuoteWnd::CancelRunner() = nullptr;

  // A quote line at an own order's price is highlighted: same side, equal at the tick.
  const struct {
    double price;
    bool bidSide;
    bool own;
  } lines[] = {{1.30, false, true}, {1.30, true, false}, {1.3000000001, false, true}, {1.35, false, false}};
  order->activeShares = 2;
  for (const auto& l : lines)
    EXPECT_EQ(optionsquote::OwnOrderAtPrice({order}, l.price, l.bidSide, 100), l.own) << l.price << " " << l.bidSide;

  // The position cell: the size without its sign, only with the setting on.
  Account account(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 1, "A1", false);
  w->account = &account;
  account.GetOrCreatePosition(option)->shares = -3;
  w->positionCellRect = RECT{0, 60, 100, 70};
  config.OptionDefaults()->OpLvl2PositionClick.value = false;
  w->OnBookClick(POINT{10, 65});
  EXPECT_EQ(w->impl->ticket.quantity, 1);
  config.OptionDefaults()->OpLvl2PositionClick.value = true;
  w->OnBookClick(POINT{10, 65});
  EXPECT_EQ(w->impl->ticket.quantity, 3);
  w->account = nullptr;
}

namespace {
using optiontest::ScreenDpi;
int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }
}  // namespace

// The layout measures its fonts: at 144 DPI every measured length is about half again its
// 96 DPI length; the ticket is five columns of two rows, its second row ending at
// the ticket's foot, the stop limit price shown for a stop limit only; with the prints hidden
// the book sides halve the band and the market maker and price columns are 19 % of it.
TEST_F(OptionsQuoteWndTest, TheLayoutScalesWithTheScreenAndPlacesTheTicketGrid) {
  nbui::draw::TextRenderer::SetFactory([] { return std::make_unique<nbui::draw::FixedAdvanceTextRenderer>(); });
  struct Shape {
    int picker = 0, ticketCellWidth = 0, ticketCellHeight = 0, bookRow = 0, levelOneRow = 0;
  };
  auto shapeAt = [&](int dpi) {
    ScreenDpi screen(dpi);
    QVOptionsQuote* w = Open();
    EXPECT_NE(w, nullptr);
    Shape s;
    if (!w) return s;
    w->MoveWindow(0, 0, 600 * dpi / 96, 460 * dpi / 96);
    w->ApplySettings();
    w->RecalcLayout();
    s = {w->pickerRowHeight, Width(w->ticketCells[0]), Height(w->ticketCells[0]), w->bookRowHeight, w->levelOneRowHeight};
    // Row 1: quantity, price, order type, route side by side at one height; row 2 under
    // them ends at the ticket's foot.
    for (int i = 1; i < 4; ++i) {
      EXPECT_EQ(w->ticketCells[i].top, w->ticketCells[0].top) << i;
      EXPECT_GT(w->ticketCells[i].left, w->ticketCells[i - 1].right - 1) << i;
    }
    EXPECT_EQ(w->ticketCells[5].left, w->ticketCells[1].left);
    EXPECT_GT(w->ticketCells[5].top, w->ticketCells[0].bottom);
    EXPECT_EQ(w->impl->sellButton->Rect().left, w->ticketCells[0].left) << "sell left, buy right";
    EXPECT_EQ(w->impl->buyButton->Rect().left, w->ticketCells[3].left);
    EXPECT_EQ(w->impl->stopPriceSpin->GetRect().left, -1) << "no second price before a stop limit";
    w->impl->OnListEntry(181, 3);
    EXPECT_EQ(w->impl->stopPriceSpin->GetRect().left, w->ticketCells[6].left) << "row 2, column 3";
    EXPECT_LE(w->levelOneArea.bottom, w->bookArea.top);
    EXPECT_LE(w->bookArea.bottom, w->ticketArea.top);
    // Prints hidden: two halves, 19 % columns.
    w->OnToggle(QVOptionsQuote::kCmdTogglePrints);
    const int band = Width(w->levelOneArea);
    EXPECT_EQ(Width(w->bidSideRect), band / 2);
    EXPECT_EQ(Width(w->bidColumnRects[0]), static_cast<int>(0.19 * band));
    EXPECT_EQ(Width(w->bidColumnRects[1]), static_cast<int>(0.19 * band));
    EXPECT_EQ(w->askSideRect.left, w->bidSideRect.right);
    manager.CloseAll();
    manager.windows.clear();
    return s;
  };
  const Shape at96 = shapeAt(96), at144 = shapeAt(144);
  nbui::draw::TextRenderer::SetFactory(nullptr);
  // Fonts come in whole pixels, so a length follows the screen within a few per cent.
  auto scaled = [](int small, int large) { return std::abs(large - small * 1.5) <= 0.06 * large + 2; };
  EXPECT_TRUE(scaled(at96.picker, at144.picker)) << at96.picker << " " << at144.picker;
  EXPECT_TRUE(scaled(at96.ticketCellWidth, at144.ticketCellWidth)) << at96.ticketCellWidth << " " << at144.ticketCellWidth;
  EXPECT_TRUE(scaled(at96.ticketCellHeight, at144.ticketCellHeight));
  EXPECT_TRUE(scaled(at96.bookRow, at144.bookRow));
  EXPECT_TRUE(scaled(at96.levelOneRow, at144.levelOneRow));
  EXPECT_GT(at96.picker, 0);
  EXPECT_GT(at96.bookRow, 0);
}

// The book's header row is a white bar with black rules along its top and bottom and at the
// right edge of each caption cell.
TEST_F(OptionsQuoteWndTest, TheBookHeaderHasBlackRulesAroundItsCaptions) {
  config.QuoteSettings().level2Flags[0] = true;
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  w->RecalcLayout();
  ASSERT_TRUE(w->bookHeaderRow);
  CRect client;
  w->CWnd::GetClientRect(&client);
  nbui::draw::Canvas canvas(RECT{0, 0, client.Width(), client.Height()});
  w->PaintContent(canvas);
  const nbui::draw::BitsView v = canvas.GetView();
  const uint32_t black = GraphicsUnits::ToArgb(0), white = GraphicsUnits::ToArgb(0xFFFFFF);
  const int pt = nbui::controls::PointsToPixels(1);
  const RECT cell = w->bidColumnRects[0];
  const int top = w->bookArea.top - nbrt::DpiPoints::ToPixels(6) - w->roleFonts[QVOptionsQuote::kTicketLabels].pixels;
  const int x = w->bookArea.left + 1;
  EXPECT_EQ(v.At(x, top), black) << "the top rule";
  EXPECT_EQ(v.At(x, w->bookArea.top - 1), black) << "the bottom rule";
  EXPECT_EQ(v.At(cell.right - pt, top + pt + 1), black) << "the cell's right edge";
  EXPECT_EQ(v.At(cell.right - pt - 1, top + pt + 1), white);
}

// A price differential draws a rule over the line whose price jumps by more than the setting
// from the one before, once a side unless several are asked for.
TEST_F(OptionsQuoteWndTest, APriceJumpOverTheDifferentialDrawsItsRule) {
  config.MMBoxes()->MMB_PriceDifferential.value = 0.04;
  config.MMBoxes()->MMB_PriceDiffLineColor.value = rgb_color(0x0000FF);
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  w->RecalcLayout();
  w->bidRows = {{1.30, 10, "CBOE"}, {1.25, 5, "ISE"}, {1.25, 5, "PHLX"}, {1.10, 5, "AMEX"}, {1.00, 5, "BOX"}};
  auto ruled = [&] {
    CRect client;
    w->CWnd::GetClientRect(&client);
    nbui::draw::Canvas canvas(RECT{0, 0, client.Width(), client.Height()});
    w->PaintContent(canvas);
    std::vector<int> lines;
    for (int i = 0; i < static_cast<int>(w->bidRows.size()); ++i)
      if (canvas.GetView().At(w->bidSideRect.left + 2, w->bidSideRect.top + i * w->bookRowHeight) ==
          GraphicsUnits::ToArgb(0x0000FF))
        lines.push_back(i);
    return lines;
  };
  EXPECT_EQ(ruled(), std::vector<int>{1}) << "the first jump only";
  config.MMBoxes()->MMB_ShowMultiDiffLines.value = true;
  EXPECT_EQ(ruled(), (std::vector<int>{1, 3, 4}));
}

// A sent ticket order flashes the ticket area in its side's colour until a call posted by the
// first paint that showed it, 75 ms later, ends it; paints meanwhile post no other.
TEST_F(OptionsQuoteWndTest, ASentOrderFlashesTheTicketUntilThePostedEnd) {
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->ticketVisible);
  w->RecalcLayout();
  OL2CommandCheck terms;
  terms.valid = true;
  terms.buy = false;
  terms.quantity = 1;
  terms.price = 1.0;
  w->impl->SendTicketOrder(terms);
  ASSERT_TRUE(w->flash);
  auto ticketColour = [&] {
    CRect client;
    w->CWnd::GetClientRect(&client);
    nbui::draw::Canvas canvas(RECT{0, 0, client.Width(), client.Height()});
    w->PaintContent(canvas);
    return canvas.GetView().At(client.Width() / 2, client.Height() - 2 - w->margin);
  };
  EXPECT_EQ(ticketColour(), GraphicsUnits::ToArgb(RGB(160, 0, 0)));
  EXPECT_TRUE(w->flash) << "the first paint leaves the flash to its posted end";
  EXPECT_TRUE(w->flashTimerPending);
  EXPECT_EQ(ticketColour(), GraphicsUnits::ToArgb(RGB(160, 0, 0))) << "a second paint still flashes";
  ASSERT_TRUE(rt_test::PumpUntil([&] { return !w->flash; }));
  EXPECT_FALSE(w->flashTimerPending);
  EXPECT_NE(ticketColour(), GraphicsUnits::ToArgb(RGB(160, 0, 0)));
}

// With "MMB_Q2HiliteActive" the window is framed: gold in group zero or the focus group,
// grey-green in another group, which also paints with the inactive level colours.
TEST_F(OptionsQuoteWndTest, TheHighlightFrameTellsTheFocusGroup) {
  config.MMBoxes()->MMB_Q2HiliteActive.value = true;
  config.Settings().Q2BgColors.SetAt(1, rgb_color(0x101010), false);
  config.Settings().Q2BgInactiveColors.SetAt(1, rgb_color(0x202020), false);
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  w->RecalcLayout();
  ASSERT_GT(w->margin, 0);
  auto paint = [&](int x, int y) {
    CRect client;
    w->CWnd::GetClientRect(&client);
    nbui::draw::Canvas canvas(RECT{0, 0, client.Width(), client.Height()});
    w->PaintContent(canvas);
    return canvas.GetView().At(x < 0 ? client.Width() + x : x, y < 0 ? client.Height() + y : y);
  };
  ASSERT_NE(w->GetGroup(), nullptr);
  const bool focus = w->GetGroup() == manager.Groups().GetGroupZero() ||
                     w->GetGroup() == manager.Groups().GetFocusGroup();
  ASSERT_TRUE(focus) << "a new window's group is group zero";
  EXPECT_EQ(paint(0, -1), GraphicsUnits::ToArgb(RGB(251, 204, 76)));
  EXPECT_EQ(paint(w->margin + 1, w->pickerRowHeight / 2 + 1), GraphicsUnits::ToArgb(0x101010));
  w->SetGroup(manager.Groups().NewGroup());
  EXPECT_EQ(paint(-1, -1), GraphicsUnits::ToArgb(RGB(112, 144, 112)));
  EXPECT_EQ(paint(w->margin + 1, w->pickerRowHeight / 2 + 1), GraphicsUnits::ToArgb(0x202020));
}

// At the catalogue's size a new window shows its whole picker row in the default fonts, the
// call/put choice included.
TEST_F(OptionsQuoteWndTest, ANewWindowAtTheCataloguesSizeShowsTheWholePickerRow) {
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  w->ApplySettings();
  w->RecalcLayout();
  CRect client;
  w->CWnd::GetClientRect(&client);
  const EditRadioImpl& radio = w->impl->callPutRadio->Impl();
  EXPECT_GT(radio.width, 0);
  EXPECT_LE(radio.left + radio.width, client.right) << "client " << client.Width();
}

// The ticket's buttons stand on faces of the controls colour in their side's colour; the
// send rule greys BUY and SELL, the cancel mark is red only over open orders; over the
// prints list a strip in the list's colour is painted before the lines that cross it.
TEST_F(OptionsQuoteWndTest, TheTicketButtonsStandOnTheControlsColourAndAStripTopsThePrints) {
  config.OptionDefaults()->OpLvl2ControlsBGColor.value = rgb_color(0x203040);
  config.Settings().Q2BgColors.SetAt(1, rgb_color(0x101010), false);
  config.Settings().Q2BgColors.SetAt(20, rgb_color(0x405060), false);
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  w->ApplySettings();
  w->RecalcLayout();
  QVOptionsQuoteImpl& m = *w->impl;
  for (ClickText* b : {m.buyButton.get(), m.sellButton.get(), m.cancelOrdersButton.get()})
    EXPECT_EQ(b->pictureColour, 0x203040u) << b->Label();
  EXPECT_EQ(m.buyButton->colour, 0x00FF00u);
  EXPECT_EQ(m.sellButton->colour, static_cast<COLORREF>(RGB(255, 0, 0)));
  CRect client;
  w->CWnd::GetClientRect(&client);
  auto paint = [&](POINT at) {
    nbui::draw::Canvas canvas(RECT{0, 0, client.Width(), client.Height()});
    w->PaintContent(canvas);
    return canvas.GetView().At(at.x, at.y);
  };
  ASSERT_NE(w->printsList, nullptr);
  const uint32_t strip = GraphicsUnits::ToArgb(w->printsBackground);
  ASSERT_NE(strip, GraphicsUnits::ToArgb(0x101010));
  // Right in the list's width, where no greek's text reaches; rules may cross the strip.
  const int x = w->printsArea.right - 2;
  const int stripTop = w->printsArea.top - w->printsRowHeight - PointsToPixels(10);
  auto stripRows = [&] {
    int rows = 0;
    for (int y = stripTop; y < w->printsArea.top; ++y) rows += paint(POINT{x, y}) == strip;
    return rows;
  };
  paint(POINT{x, stripTop});
  EXPECT_EQ(m.buyButton->colour, 0x808080u) << "no price: nothing to send";
  EXPECT_EQ(m.sellButton->colour, 0x808080u);
  EXPECT_EQ(m.cancelOrdersButton->colour, 0x606060u) << "no open orders";
  m.ticket.SetPrice("1.30");
  EXPECT_EQ(stripRows(), 0) << "no strip before an option is quoted";
  EXPECT_EQ(m.buyButton->colour, 0x00FF00u);
  EXPECT_EQ(m.sellButton->colour, static_cast<COLORREF>(RGB(255, 0, 0)));
  EXPECT_EQ(m.buyButton->pictureColour, 0x203040u) << "the send state leaves the faces";
  // Without an option route the ticket may still send (the send then says why nothing went);
  // the colours follow the send state while the ticket's layout is pending too.
  const std::vector<std::string> routes = m.ticket.routes;
  m.ticket.routes.clear();
  paint(POINT{x, stripTop});
  EXPECT_TRUE(m.sendEnabled);
  EXPECT_EQ(m.buyButton->colour, 0x00FF00u) << "no route";
  m.ticket.routes = routes;
  paint(POINT{x, stripTop});
  ASSERT_EQ(m.buyButton->colour, 0x00FF00u);
  m.ticket.SetPrice("");
  m.ticket.layoutPending = true;
  paint(POINT{x, stripTop});
  EXPECT_FALSE(m.sendEnabled);
  EXPECT_EQ(m.buyButton->colour, 0x808080u) << "layout pending";
  m.ticket.layoutPending = false;
  m.ticket.SetPrice("1.30");

  w->impl->SetOptionSymbol("!XYZ/261218C50.00");
  w->RecalcLayout();
  EXPECT_GT(stripRows(), (w->printsArea.top - stripTop) / 2);
  EXPECT_NE(paint(POINT{x, stripTop - 1}), strip) << "the strip ends above";
  EXPECT_NE(paint(POINT{w->printsArea.left - 2, w->printsArea.top - 1}), strip) << "only over the list's width";
}

// A window handed a configuration reads its rights there, with no logged-in trader's to fall
// back on; handed none, it reads the trader's again.
TEST_F(OptionsQuoteWndTest, AHandedConfigurationDecidesTheGreeks) {
  const auto offersGreeks = [](QVOptionsQuote& w) {
    CMenu menu;
    menu.CreatePopupMenu();
    w.AppendSettingsMenu(menu, 0, POINT{0, 0});
    for (int i = 0; i < menu.GetMenuItemCount(); ++i)
      if (menu.GetMenuItemID(i) == QVOptionsQuote::kCmdToggleGreeks) return true;
    return false;
  };
  QVOptionsQuote* w = Open();
  ASSERT_NE(w, nullptr);
  w->viewSettingsValue.value = "+1+1+1+1+1";  // every section asked for, greeks among them
  struct Case {
    bool handed, entitled;
  } cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
  for (const Case& c : cases) {
    if (c.entitled)
      config.Rights().MarketPerm.value.insert("GREEKS");
    else
      config.Rights().MarketPerm.value.erase("GREEKS");
    // Handed, the window alone knows the configuration: a read of the global sees none and
    // offers the greeks unchecked.
    std::optional<nbtest::NoCurrentConfig> none;
    if (c.handed) none.emplace();
    EXPECT_EQ(w->Config(), &config);
    EXPECT_EQ(offersGreeks(*w), c.entitled) << c.handed << c.entitled;
    w->ApplyViewSettings();
    EXPECT_EQ(w->impl->greeksVisible, c.entitled) << c.handed << c.entitled;
  }
}

// The window's group record for outside programs follows the group it is in as its symbol
// changes, written only when it changes.
TEST_F(OptionsQuoteWndTest, TheGroupsRecordIsPublishedAsTheSymbolChanges) {
  namespace fs = std::filesystem;
  using nbui::frame::GroupMemberWindowImpl;
  using nbui::frame::PublishedRecords;
  const fs::path folder = fs::temp_directory_path() / ("nboptrecords_" + std::to_string(::getpid())) / "Nimbrel";
  fs::create_directories(folder.parent_path());
  PublishedRecords& records = PublishedRecords::Instance();
  records.SetFolder(folder);
  GroupMemberWindowImpl::UserNameOverride() = "trader";
  const auto read = [&] {
    std::ifstream in(records.FilePath());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  {
    QVOptionsQuote* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->GetGroup(), nullptr);
    auto chain = optiontest::Chain("XYZ");
    w->GetGroup()->SetSymbol("XYZ", w->GetGroupIndex(), chain->options[0]->symbol, {});
    ASSERT_TRUE(rt_test::PumpUntil([&] { return !read().empty(); }));
    const std::string line = read();
    const std::string kind = w->IsUnderlierMember() ? "underlier" : "option";
    const std::string index = w->IsUnderlierMember() ? "" : std::to_string(w->GetGroupIndex());
    EXPECT_EQ(line.substr(line.find(' ')), " " + kind + ",trader," + std::to_string(w->GetGroup()->GetNumber()) +
                                               "," + index + "\n");
    const int writes = records.Writes();
    w->GetGroup()->SetSymbol("TUV", w->GetGroupIndex(), "", {});
    ASSERT_TRUE(rt_test::PumpUntil([&] { return w->impl->underlierSymbol == "TUV"; }));
    EXPECT_EQ(records.Writes(), writes) << "the same group: the record stands";
    manager.CloseAll();
  }
  EXPECT_TRUE(read().empty());
  records.RemoveAll();
  records.SetFolder(PublishedRecords::DefaultFolder());
  GroupMemberWindowImpl::UserNameOverride().clear();
  std::error_code ec;
  fs::remove_all(folder.parent_path(), ec);
}
