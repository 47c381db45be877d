// The ECN Orders tab against the simulated configuration server: shave rows per market by
// their digits, the through panel and its keys, the spins' texts and keys, and saves that write
// what the page shows and drop markets without a row.
#include "config/QVConfig.h"
#include "ui/settings/QVFormECNOrders.h"

#include <gtest/gtest.h>

#include "Business/marketdata/GlobalQuoteData.h"
#include "commands/CommandsSection.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfigCommandSettings.h"
#include "config/QVConfigQuotes.h"
#include "platform/gui/KeyState.h"
#include "tests/support/SettingsPageFixture.h"
#include "ui/settings/PageParts.h"

using nbconfig::ConfigRows;
using nbconfig::QVConfig;
using nbconfig::QVConfigCommandSettings;
using nbconfig::QVKeyStroke;

using plat::CWnd;
using plat::RECT;
using plat::SIZE;
using nbui::draw::DEText;
using nbui::controls::QVResources;
using nbcommands::CommandsSectionOf;

namespace EcnOrdersText = nbui::settings::EcnOrdersText;
using nbui::settings::PagePart;
using nbui::settings::QVFormECNOrders;
using nbui::settings::QVOptionsDlg;
using nbui::settings::ShaveItem;
namespace pageparts = nbui::settings::pageparts;

using nbmarketdata::GlobalQuoteData;

namespace {

using settingstest::SettingsPageFixture;

TEST(EcnOrdersText, FractionsAndDecimalsByTable) {
  const std::pair<int, const char*> fractions[] = {{0, "0"},   {1, "1/128"},   {5, "3/64"}, {50, "1/2"},
                                                   {100, "1"}, {150, "1 1/2"}, {200, "2"}, {13, "17/128"}};
  for (const auto& [p, text] : fractions) EXPECT_EQ(EcnOrdersText::Fraction(p), text) << p;
  EXPECT_EQ(EcnOrdersText::Decimal(5), "0.05");
  EXPECT_EQ(EcnOrdersText::Decimal(150), "1.50");
  EXPECT_EQ(EcnOrdersText::Decimal(0), "0.00");
}

TEST(ShaveItem, TextsAndRangesByDigits) {
  struct Case {
    int digits, maximum, multiplier;
    const char* two;
  };
  const Case cases[] = {{3, 99, 10, ".002"}, {4, 999, 100, ".0002"}, {5, 9999, 1000, ".00002"}, {6, 99999, 10000, ".000002"}};
  for (const Case& c : cases) {
    ShaveItem item("X", c.digits);
    EXPECT_EQ(item.ValueText(), c.two) << c.digits;
    EXPECT_EQ(item.maximum, c.maximum);
    EXPECT_EQ(item.multiplier, c.multiplier);
    EXPECT_TRUE(item.checked);
    item.value = 25;
    EXPECT_EQ(item.ValueText().size(), static_cast<size_t>(c.digits + 1));
  }
  ShaveItem four("X", 4);
  four.value = 25;
  EXPECT_EQ(four.ValueText(), ".0025");
}

class EcnOrders : public SettingsPageFixture {
 protected:
  void SetUp() override {
    UseCommandsSection();
    SettingsPageFixture::SetUp();
    QVFormECNOrders::Register();
    saved_ = QuoteData();
    auto quotes = std::make_shared<GlobalQuoteData>();
    quotes->directBookNames = {"ARCA", "BATS", "EDGX", "GBEX", "NSDQ", "ODD"};
    SetQuoteData(quotes);
  }
  void TearDown() override {
    SettingsPageFixture::TearDown();
    SetQuoteData(saved_);
    QVOptionsDlg::RegisterPage(QVOptionsDlg::kECNOrders, nullptr);
    plat::KeyState::Clear();
  }
  // Logs in with the rows, the digits ("ODD" outside 3 to 6) and these keys.
  void Start(const ConfigRows& rows, std::map<QVKeyStroke, std::string> keys = {}) {
    LogIn(rows);
    QVConfig::current->Quotes()->ECNDigits.value = {{"BATS", 4}, {"ODD", 7}};
    auto* commands = CommandsSectionOf(QVConfig::current);
    ASSERT_NE(commands, nullptr);
    commands->CommandMap.Set(std::move(keys), false);
    commands->RebuildKeyTables();
    SettledRequests();
  }
  static bool Shown(CWnd& control) { return (control.GetStyle() & WS_VISIBLE) != 0; }
  QVFormECNOrders& Open() {
    OpenDialog(QVOptionsDlg::kECNOrders);
    auto* page = dynamic_cast<QVFormECNOrders*>(dialog_->currentPage);
    EXPECT_NE(page, nullptr);
    return *page;
  }
  static std::string Rows(QVFormECNOrders& page) {
    std::string out;
    for (int i = 0; i < page.shaveList.GetCount(); ++i) {
      ShaveItem* row = page.Row(i);
      out += (out.empty() ? "" : ",") + row->text + (row->checked ? " " : " -") + row->ValueText();
    }
    return out;
  }
  static std::string Text(CWnd& control) { return control.GetWindowTextString(); }
  int RowOf(QVFormECNOrders& page, const std::string& name) {
    for (int i = 0; i < page.shaveList.GetCount(); ++i)
      if (page.Row(i)->text == name) return i;
    return -1;
  }
  QVConfigCommandSettings& Commands() { return *QVConfig::current->CommandSettings(); }
  std::shared_ptr<const GlobalQuoteData> saved_;
};

TEST_F(EcnOrders, LoadShowsRowsAndTextsAndAnUntouchedSaveWritesWhatThePageShows) {
  Start({{"Through_Isld_Adj", "0.125"},
         {"Through_Isld_Adj2", "2.5"},
         {"Through_Isld_Tiers", "3"},
         {"Through_Isld_OrderSizeHidden", "0"},
         {"ECNOrdersAddOnly", "1"},
         {"ShaveAmounts", "ARCA", "-0.0"},
         {"ShaveAmounts", "BATS", "2.5"},
         {"ShaveAmounts", "EDGX", "-7"},
         {"ShaveAmounts", "GONE", "3"}});
  QVFormECNOrders& page = Open();
  EXPECT_EQ(Rows(page), "ARCA .000,BATS .0025,EDGX -.007,NSDQ .002,NYSE .002")
      << "GBEX and a market of 7 digits are not listed, NYSE is added";
  EXPECT_FALSE(page.throughPanel);
  EXPECT_FALSE(Shown(page.amount1Spin));
  EXPECT_FALSE(Shown(page.tiers1Text));
  EXPECT_EQ(page.amount1Spin.GetPos32(), 13);
  EXPECT_EQ(Text(page.amount1Fraction), "17/128");
  EXPECT_EQ(Text(page.amount1Decimal), "0.13");
  EXPECT_EQ(page.amount2Spin.GetPos32(), 200) << "clamped";
  EXPECT_EQ(Text(page.tiers1Text), "3");
  EXPECT_EQ(Text(page.hiddenSizeText), "Closeout");
  EXPECT_TRUE(page.addOnlyBox.checked);
  EXPECT_FALSE(page.hideAllBox.checked);
  PressOK();
  SettledRequests();
  EXPECT_DOUBLE_EQ(Commands().Through_Isld_Adj.value, 0.13) << "saved back as shown";
  EXPECT_DOUBLE_EQ(Commands().Through_Isld_Adj2.value, 2.0) << "saved back clamped";
  auto& shave = QVConfig::current->Settings().ShaveAmounts;
  EXPECT_EQ(shave.Find("GONE"), nullptr) << "a market no longer listed is removed";
  ASSERT_NE(shave.Find("NSDQ"), nullptr) << "every listed row is stored";
  EXPECT_DOUBLE_EQ(shave.Find("NSDQ")->value, 2.0);
  ASSERT_NE(shave.Find("BATS"), nullptr);
  EXPECT_DOUBLE_EQ(shave.Find("BATS")->value, 2.5);
  ASSERT_NE(shave.Find("EDGX"), nullptr);
  EXPECT_DOUBLE_EQ(shave.Find("EDGX")->value, -7.0);
}

TEST_F(EcnOrders, EditsReachTheServerSignedAndScaledByDigits) {
  Start({{"ShaveAmounts", "ARCA", "2"}, {"ShaveAmounts", "BATS", "2.5"}, {"Through_Isld_Adj2", "0.125"}});
  QVFormECNOrders& page = Open();
  page.shaveList.ToggleItem(RowOf(page, "ARCA"));  // unchecked: stored negative
  page.shaveList.SpinItem(RowOf(page, "BATS"), 1);
  page.shaveList.SpinItem(RowOf(page, "NSDQ"), -1);
  page.hideAllBox.checked = true;
  page.SetSpin(page.tiers2Spin, 4);
  PressOK();
  const std::vector<std::string> sent = SettledRequests();
  EXPECT_EQ(sent, (std::vector<std::string>{"pages|Through_Isld_Adj2|0.13", "pages|Through_Isld_Adj_Tiers2|4",
                                            "pages|Isld_HideAllOrders|1", "pages|ShaveAmounts|ARCA|-2.00",
                                            "pages|ShaveAmounts|BATS|2.60", "pages|ShaveAmounts|EDGX|2.00",
                                            "pages|ShaveAmounts|NSDQ|1.00", "pages|ShaveAmounts|NYSE|2.00"}));
  EXPECT_DOUBLE_EQ(Commands().Through_Isld_Adj2.value, 0.13) << "a spin not moved is written as it reads";
}

TEST_F(EcnOrders, ShaveSpinStepsAccelerateAndWrap) {
  Start({});
  QVFormECNOrders& page = Open();
  const int row = RowOf(page, "NSDQ");
  ShaveItem* item = page.Row(row);
  std::vector<int> up, down;
  item->value = 8;
  for (int i = 0; i < 4; ++i) {
    page.shaveList.SpinItem(row, 1);
    up.push_back(item->value);
  }
  item->value = 90;
  page.shaveList.SpinItem(row, 1);
  up.push_back(item->value);
  for (int i = 0; i < 3; ++i) {
    page.shaveList.SpinItem(row, -1);
    down.push_back(item->value);
  }
  item->value = 19;
  page.shaveList.SpinItem(row, -1);
  down.push_back(item->value);
  page.shaveList.SpinItem(row, -1);
  down.push_back(item->value);
  EXPECT_EQ(up, (std::vector<int>{9, 10, 20, 30, 0}));
  EXPECT_EQ(down, (std::vector<int>{99, 89, 79, 9, 8}));
}

TEST_F(EcnOrders, ThroughPanelKeyTextsAndShortcuts) {
  constexpr uint32_t kF5 = 0x74, kF6 = 0x75;
  Start({}, {{QVKeyStroke::Of(kF5, 0), "ISLDSellThrough"}, {QVKeyStroke::Of(kF6, 0), "ISLDHiddenBidThrough"}});
  QVFormECNOrders& page = Open();
  EXPECT_TRUE(page.throughPanel);
  EXPECT_TRUE(Shown(page.amount1Spin));
  auto& optional = page.Layout()->optionalElements;
  const auto text = [&](size_t i) { return dynamic_cast<DEText&>(*optional.at(i)).text; };
  EXPECT_EQ(text(5), "(?? & F5)");
  EXPECT_EQ(text(6), "(?? & ??)");
  EXPECT_EQ(text(8), "(F6 & ??)");
  EXPECT_TRUE(page.Layout()->optionalAppended);
  EXPECT_FALSE(QVResources::Get().GetFormLayout("QVFormECNOrders")->optionalAppended) << "the shared layout stays";

  // Keys as the trader presses them, with the list focused; arrows there stay the list's.
  page.shaveList.SetFocus();
  const auto press = [&](UINT vk, std::initializer_list<UINT> modifiers = {}) {
    for (UINT m : modifiers) fake_.KeyDown(m);
    fake_.KeyDown(vk);
    fake_.KeyUp(vk);
    for (UINT m : modifiers) fake_.KeyUp(m);
    apptest::PumpPending();
  };
  press('T');
  EXPECT_EQ(Text(page.hiddenSizeText), "Tier");
  press('C');
  EXPECT_EQ(Text(page.hiddenSizeText), "Closeout");
  press(VK_RIGHT);
  EXPECT_EQ(page.amount2Spin.GetPos32(), 0) << "the list steps its row";
  EXPECT_EQ(page.Row(0)->value, 3);
  page.hideAllBox.SetFocus();
  press(VK_RIGHT);
  press(VK_RIGHT, {VK_SHIFT});
  press(VK_RIGHT, {VK_CONTROL});
  press(VK_RIGHT, {VK_CONTROL});
  press(VK_UP, {VK_SHIFT});
  press(VK_DOWN);
  EXPECT_EQ(page.amount2Spin.GetPos32(), 1);
  EXPECT_EQ(Text(page.amount2Fraction), "1/128");
  EXPECT_EQ(page.amount1Spin.GetPos32(), 1);
  EXPECT_EQ(page.hiddenSpin.GetPos32(), 2);
  EXPECT_EQ(Text(page.hiddenDecimal), "0.02");
  EXPECT_EQ(Text(page.tiers1Text), "2");
  EXPECT_EQ(page.tiers2Spin.GetPos32(), 1) << "clamped at its lower end";
  PressOK();
  EXPECT_EQ(SettledRequests(), (std::vector<std::string>{"pages|Through_Isld_Adj|0.01", "pages|Through_Isld_Tiers|2",
                                                         "pages|Through_Isld_Adj2|0.01",
                                                         "pages|Through_Isld_AdjHidden|0.02",
                                                         "pages|Through_Isld_OrderSizeHidden|0",
                                                         "pages|ShaveAmounts|ARCA|3.00",
                                                         // listed rows without an entry, as shown
                                                         "pages|ShaveAmounts|BATS|0.20", "pages|ShaveAmounts|EDGX|2.00",
                                                         "pages|ShaveAmounts|NSDQ|2.00", "pages|ShaveAmounts|NYSE|2.00"}));
}

// The through boxes' captions fit beside their boxes in the boxes' own face.
TEST_F(EcnOrders, TheThroughBoxCaptionsFit) {
  Start({});
  QVFormECNOrders& page = Open();
  dialog_->ShowWindow(SW_SHOW);
  RECT client{};
  page.GetClientRect(&client);
  const SIZE size{client.right, client.bottom};
  const std::vector<PagePart> parts = pageparts::Of(page);
  int boxes = 0;
  for (const PagePart& p : parts) boxes += p.name.find("eligible ECN orders") != std::string::npos;
  EXPECT_GE(boxes, 3) << pageparts::Describe(parts, size);
  EXPECT_EQ(pageparts::Faults(parts, size), std::vector<std::string>{}) << pageparts::Describe(parts, size);
}

}  // namespace
