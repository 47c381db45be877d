// The Risers && Fallers tab against the simulated configuration server: the price selects by
// table and saved as shown, the 64-bit minimum volume, market boxes by entitlement,
// the symbol lists, the font written only after a confirmed choice, and the open risers and
// fallers windows asking the simulated risers-and-fallers server again after a save.
#include "config/QVConfig.h"
#include "ui/scanner/RisersAndFallersPage.h"

#include <gtest/gtest.h>

#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/SettingsPageFixture.h"
#include "tests/ui/scanner/SimRandFService.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/scanner/QVRandFWnd.h"
#include "tests/support/TestWindowContext.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::Layout;
using nbui::frame::QVRandFWndKind;
using nbui::frame::QVWnd;
using nbui::frame::SetRandFWndCreator;

using nbconfig::QVConfig;
using nbconfig::QVConfigRights;
using nbconfig::QVConfigSettings;
using nbconfig::Value;
using plat::LOGFONTW;
using plat::RECT;
using nbui::html::ComPtr;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElementCollection;
using nbui::html::QVFormWindowsHtml;
using nbui::scanner::InstallRandFWnd;
using nbui::scanner::QVFormRisersAndFallersHTML;
using nbui::scanner::QVRandFWnd;
using nbui::scanner::RnFMaximumOption;
using nbui::scanner::RnFMinimumOption;
using nbui::settings::QVOptionsDlg;
namespace HtmlText = nbui::html::HtmlText;

namespace {

using settingstest::SettingsPageFixture;

TEST(RnFPriceOptions, TheFirstOptionNotBelowTheWholePrice) {
  struct Case {
    double price;
    long minimum, maximum;
  };
  // Both lists agree up to 500 and part above it: 600 stays at 500 as a minimum but moves up to
  // 1000 as a maximum. 1000.5 still gives 1000 because it counts as 1000, and 1001 goes on to
  // 9999.
  const Case cases[] = {{0, 0, 0},       {0.9, 0, 0},        {2.5, 3, 3},       {250, 500, 500},
                        {600, 500, 1000}, {1000.5, 500, 1000}, {1001, 500, 9999}, {9999, 500, 9999}};
  for (const Case& c : cases) {
    EXPECT_EQ(RnFMinimumOption(c.price), c.minimum) << c.price;
    EXPECT_EQ(RnFMaximumOption(c.price), c.maximum) << c.price;
  }
}

class RisersAndFallersPage : public SettingsPageFixture {
 protected:
  void SetUp() override {
    SettingsPageFixture::SetUp();
    QVFormRisersAndFallersHTML::Register();
  }
  // The page registration is static and outlives the fixture, so it is taken back by hand, after
  // the base has done its own teardown.
  void TearDown() override {
    SettingsPageFixture::TearDown();
    QVOptionsDlg::RegisterPage(QVOptionsDlg::kRisersFallers, nullptr);
  }
  // The rights belong to the configuration that is current after LogIn, so they can be set only
  // then. The markets passed here decide which market boxes the page displays.
  void LogInEntitled(const std::set<std::string>& markets = {"NYSE", "NASDAQ", "AMEX"}) {
    LogIn();
    QVConfigRights& rights = QVConfig::current->Rights();
    rights.UserRightsRandF.Set(true, false);
    rights.UserRightsRandFNew.Set(false, false);
    rights.MarketPerm.Set(markets, false);
  }
  // The checks are EXPECT because gtest's ASSERT macros cannot be used in a function that returns
  // a value. The reference is to the dialog's current page, so each opening needs a fresh call.
  QVFormRisersAndFallersHTML& OpenPage() {
    OpenDialog(QVOptionsDlg::kRisersFallers);
    auto* page = dynamic_cast<QVFormRisersAndFallersHTML*>(dialog_->currentPage);
    EXPECT_NE(page, nullptr);
    EXPECT_TRUE(WaitLoaded(*page));
    return *page;
  }
  QVConfigSettings& S() { return QVConfig::current->Settings(); }
  std::string Display(QVFormWindowsHtml& page, const char* id) {
    auto e = El(page, id);
    return e ? HtmlText::WideToUtf8(e->GetStyle("display")) : "<none>";
  }
};

TEST_F(RisersAndFallersPage, LoadShowsTheSettingsAndAnUntouchedOKStoresThePricesShown) {
  LogInEntitled();
  // Neither price is one of the options, so the page has to show a neighbour: 3 for 2.5 and 1000
  // for 1000.5.
  S().RANDF_MinPrice.Set(2.5, true);
  S().RANDF_MaxPrice.Set(1000.5, true);
  // Five billion does not fit in 32 bits, so a narrowing anywhere between the setting, the input
  // and the save would change the number.
  S().RANDF_MinVolume.Set(5'000'000'000LL, true);
  S().RANDF_Bats.Set(false, true);
  S().RnF_Refresh.Set(30, true);
  S().RANDF_StocksAlways.Set({"IBM", "MSFT"}, true);
  S().RNFColumnHeaders.Set(false, true);
  S().RNFVolumeVisible.Set(false, true);
  // Takes away the requests caused by the setup above, so that the list read after OK holds the
  // page's own writes alone.
  SettledRequests();
  QVFormRisersAndFallersHTML& page = OpenPage();
  EXPECT_EQ(Chosen(page, "minimum-select"), "3");
  EXPECT_EQ(Chosen(page, "maximum-select"), "1000");
  EXPECT_EQ(Value(page, "minimum-value"), "5000000000");
  EXPECT_FALSE(IsChecked(page, "marketbats"));
  EXPECT_TRUE(IsChecked(page, "marketnyse"));
  EXPECT_EQ(Chosen(page, "refresh-interval"), "30");
  EXPECT_FALSE(IsChecked(page, "show-col-headings"));
  EXPECT_EQ(Display(page, "rnf-font-heading"), "none");
  EXPECT_FALSE(IsChecked(page, "show-volume"));
  auto always = El(page, "always-display-list");
  ASSERT_TRUE(always);
  EXPECT_EQ(always->Children().size(), 2u);
  PressOK();
  const std::vector<std::string> sent = SettledRequests();
  // Only the two prices differ from what was stored. The volume, the market flags, the refresh
  // interval and the lists are saved with equal values and send nothing.
  EXPECT_EQ(sent, (std::vector<std::string>{"pages|RANDF_MinPrice|3.00", "pages|RANDF_MaxPrice|1000.00"}));
  EXPECT_EQ(S().RANDF_MinPrice.value, 3) << "2.5 shows, and is saved, as 3";
  EXPECT_EQ(S().RANDF_MaxPrice.value, 1000);
  EXPECT_EQ(S().RANDF_MinVolume.value, 5'000'000'000LL) << "the volume is kept whole";
  EXPECT_EQ(S().RNFUseFont.value, "Courier New,14,B,N,N,0") << "no font chosen";
}

TEST_F(RisersAndFallersPage, EditsReachTheServerAndHiddenMarketsStillSave) {
  LogInEntitled({"NYSE", "NASDAQ"});
  SettledRequests();
  QVFormRisersAndFallersHTML& page = OpenPage();
  for (const char* id : {"amex_display", "bats_display", "arca_display", "iexg_display"})
    EXPECT_EQ(Display(page, id), "none") << id;
  EXPECT_NE(Display(page, "nyse_display"), "none");
  EXPECT_NE(Display(page, "preferred_display"), "none");
  Choose(page, "minimum-select", "5");
  SetValue(page, "minimum-value", "6000000000");
  Click(page, "marketarca");  // hidden, still read
  Choose(page, "refresh-interval", "60");
  // The lists as the page's script leaves them: one symbol added twice.
  ComPtr<HtmlElementCollection> all;
  ASSERT_TRUE(page.GetAllElements(all));
  HtmlDoc(all).FillTextList("never-display-list", {"XYZ", "ABC", "XYZ"}, "sellistitem", "li");
  PressOK();
  EXPECT_EQ(S().RANDF_MinPrice.value, 5);
  EXPECT_EQ(S().RANDF_MinVolume.value, 6'000'000'000LL);
  EXPECT_FALSE(S().RANDF_Arca.value);
  EXPECT_EQ(S().RnF_Refresh.value, 60u);
  // The list goes through a set: XYZ, ABC, XYZ is stored as ABC and XYZ, and the server gets one
  // request per symbol in that sorted order, not two for XYZ.
  EXPECT_EQ(S().RANDF_StocksNever.value, (std::set<std::string>{"ABC", "XYZ"}));
  EXPECT_EQ(SettledRequests(), (std::vector<std::string>{
                                   "pages|RANDF_MinPrice|5.00", "pages|RANDF_MinVolume|6000000000", "pages|RANDF_Arca|0",
                                   "pages|RnF_Refresh|60", "pages|RANDF_StocksNever|ABC|1", "pages|RANDF_StocksNever|XYZ|1"}));
}

TEST_F(RisersAndFallersPage, TheFontIsWrittenOnlyAfterAConfirmedChoice) {
  LogInEntitled();
  struct Case {
    bool confirmed;
    const char* stored;
  };
  // The refused choice must come first. Both rounds share one configuration, so after the
  // confirmed round the stored font would no longer be the default.
  const Case cases[] = {{false, "Courier New,14,B,N,N,0"}, {true, "Arial,10,B,I,N,16777215"}};
  for (const Case& c : cases) {
    QVFormRisersAndFallersHTML& page = OpenPage();
    // Stands in for the font dialog: false means the user cancelled, and the page then leaves the
    // stored font alone even though OK follows.
    page.chooseFont = [&](LOGFONTW& font) {
      if (!c.confirmed) return false;
      font = LOGFONTW{};
      // At 96 dpi 14 pixels are 14 * 72 / 96 = 10.5 points, which the stored text holds as 10. The
      // weight of 700 becomes its "B" and the italic flag its "I".
      font.lfHeight = -14;  // 10.5 points
      font.lfWeight = 700;
      font.lfItalic = 1;
      const std::u16string face = u"Arial";
      // The literal is char16_t and the field wchar_t, so the name is copied one character at a
      // time. The terminating zero comes from the LOGFONTW{} assigned above.
      for (size_t i = 0; i < face.size(); ++i) font.lfFaceName[i] = static_cast<wchar_t>(face[i]);
      return true;
    };
    Click(page, "rnf-font-sample");
    PressOK();
    EXPECT_EQ(S().RNFUseFont.value, c.stored) << c.confirmed;
  }
}

using RnFPageHost = nbtest::HostFrameWnd;

// Two open windows ask the simulated risers-and-fallers server again after every save, also
// when the page is left before its document is ready.
TEST_F(RisersAndFallersPage, EverySaveMakesTheOpenWindowsAskAgain) {
  LogInEntitled();
  // Declared before the host and the windows, so it is destroyed after them and the service
  // outlives its users.
  randftest::SimRandFService rnf;
  rnf.Start();
  // A failed ASSERT inside Start returns from Start alone, so this test has to look for the
  // failure and stop itself.
  if (HasFatalFailure()) return;
  InstallRandFWnd();
  RnFPageHost host;
  host.CWnd::Create(nullptr, "host", WS_POPUP | WS_VISIBLE, RECT{0, 0, 900, 400}, nullptr, 0);
  std::vector<std::unique_ptr<QVWnd>> windows;
  for (int i = 0; i < 2; ++i) {
    nbui::frame::WindowContext& context = nbtest::TestContext();
    std::shared_ptr<Layout> layout = CreateLayoutForType("Risers and Fallers", context.Config().Get());
    ASSERT_TRUE(layout);
    layout->parentWindow = &host;
    windows.emplace_back(layout->creator(context));
    ASSERT_TRUE(windows.back()->Create(layout));
    QVWnd::Register(windows.back().get());  // as the program's window tree does
  }
  ASSERT_EQ(QVWnd::CountWindowsOfKind(QVRandFWndKind()), 2);
  const auto asked = [&] { return rnf.sim.CountRequests("BN0|0"); };
  ASSERT_TRUE(apptest::PumpUntil([&] { return asked() >= 2; }));
  // The count is taken before the page opens. With two windows each asking once more, a count of 2
  // must reach at least 4.
  size_t before = asked();
  OpenPage();
  PressOK();
  EXPECT_TRUE(apptest::PumpUntil([&] { return asked() >= before + 2; })) << asked() << " after " << before;
  before = asked();
  // There is no wait for loading here, so OK meets a page without a finished document, and the
  // windows must still be told.
  OpenDialog(QVOptionsDlg::kRisersFallers);  // left at once
  PressOK();
  EXPECT_TRUE(apptest::PumpUntil([&] { return asked() >= before + 2; })) << asked() << " after " << before;
  // A confirmed font reaches the open windows' lines with the save.
  QVFormRisersAndFallersHTML& page = OpenPage();
  page.chooseFont = [](LOGFONTW& font) {
    font = LOGFONTW{};
    font.lfHeight = -16;
    font.lfWeight = 400;
    const std::u16string face = u"Arial";
    for (size_t i = 0; i < face.size(); ++i) font.lfFaceName[i] = static_cast<wchar_t>(face[i]);
    return true;
  };
  Click(page, "rnf-font-sample");
  PressOK();
  for (auto& w : windows) {
    const auto& font = dynamic_cast<QVRandFWnd&>(*w).LineFont();
    EXPECT_EQ(font.face, "Arial");
    EXPECT_EQ(font.weight, 400);
  }
  // The windows are destroyed before their objects are freed, and the host goes after its
  // children. Pumping then handles the messages still queued, and the static creator is cleared
  // for later tests.
  for (auto& w : windows) w->GetCWnd()->DestroyWindow();
  windows.clear();
  host.DestroyWindow();
  apptest::PumpPending();
  SetRandFWndCreator(nullptr);
}

}  // namespace
