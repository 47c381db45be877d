// The Reserve tab against the simulated configuration server: one box per venue of the
// reserve map with its alias, sizes and flags both ways, a size of the user's own kept, venue
// codes that cannot go into the page left out and kept, and saves that send only what changed.
#include "config/QVConfig.h"
#include "ui/settingspages/ReservePage.h"

#include <gtest/gtest.h>

#include "Business/orders/OrderSettings.h"
#include "config/QVConfigTrading.h"
#include "tests/support/SettingsPageFixture.h"

using nborders::OrderSettings;

using nbconfig::ConfigValueAtomic;
using nbconfig::NBReserve;
using nbconfig::QVConfig;
using nbui::html::QVFormWindowsHtml;
using nbui::settings::QVOptionsDlg;
using nbui::settingspages::IsReserveVenueCode;
using nbui::settingspages::QVFormReserve2;
using nbui::settingspages::ReserveBoxMarkup;
namespace HtmlText = nbui::html::HtmlText;

namespace {

using settingstest::SettingsPageFixture;

TEST(ReserveBox, CodesAndOptionsByTable) {
  struct Case {
    const char* code;
    bool shown;
  };
  // In these rows letters, digits, dot, hyphen and underscore pass, while the empty code, a blank,
  // angle brackets, a quote and a non-ASCII letter are turned down. The code becomes part of
  // element ids such as NSDQ-box and NSDQ-number, so a character that breaks an attribute would
  // break the page.
  const Case codes[] = {{"NSDQ", true}, {"BATS.Y", true}, {"my-venue_2", true}, {"", false},
                        {"A B", false}, {"<X>", false},   {"A\"B", false},       {"ÄRCA", false}};
  for (const Case& c : codes) EXPECT_EQ(IsReserveVenueCode(c.code), c.shown) << c.code;
  // The title is escaped; only the 24 choices are offered.
  const std::string box = ReserveBoxMarkup("NSDQ", "<b>Nasdaq</b>");
  EXPECT_EQ(box.find("<b>"), std::string::npos);
  // find() gives npos, the largest size_t, for missing text, so this fails when 1000 is absent as
  // well as when it stands after 1200.
  EXPECT_LT(box.find("value = \"1000\""), box.find("value = \"1200\""));
  EXPECT_EQ(box.find("value = \"1100\""), std::string::npos);
}

class Reserve : public SettingsPageFixture {
 protected:
  void SetUp() override {
    SettingsPageFixture::SetUp();
    QVFormReserve2::Register();
  }
  // The alias function sits in a singleton and the page registration is static, so both would
  // outlive this test if they were not reset here.
  void TearDown() override {
    OrderSettings::Instance().smartMarketTranslation = savedAliases_;
    SettingsPageFixture::TearDown();
    QVOptionsDlg::RegisterPage(QVOptionsDlg::kReserve, nullptr);
  }
  // The map as stored, set after the login (which completes it with the usual venues).
  void Store(std::map<std::string, NBReserve> map) {
    // Draining the requests here means that the next SettledRequests() in a test reports only what
    // the page sent.
    Reserves().Set(std::move(map), true);
    SettledRequests();
  }
  QVFormReserve2& OpenReserve() {
    OpenDialog(QVOptionsDlg::kReserve);
    auto* page = dynamic_cast<QVFormReserve2*>(dialog_->currentPage);
    // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
    // function that returns a reference.
    EXPECT_NE(page, nullptr);
    EXPECT_TRUE(WaitLoaded(*page));
    return *page;
  }
  ConfigValueAtomic<std::map<std::string, NBReserve>>& Reserves() { return QVConfig::current->Trading().MapReserve; }
  // The boxes' ids in page order.
  static std::string Boxes(QVFormWindowsHtml& page) {
    std::string out;
    auto list = El(page, "ECNS");
    if (!list) return "<none>";
    for (const auto& item : list->Children()) out += (out.empty() ? "" : ",") + HtmlText::WideToUtf8(item->Id());
    return out;
  }
  static std::string Title(QVFormWindowsHtml& page, const std::string& code) {
    auto box = El(page, code + "-box");
    if (!box) return "<none>";
    // The loop returns on its first pass: the title is the first child of the box.
    for (const auto& child : box->Children()) return HtmlText::WideToUtf8(child->InnerText().value_or(u""));
    return "<empty>";
  }
  // The initializer runs when the fixture is constructed, before the test body can replace the
  // alias function, so TearDown() has the earlier one to put back.
  std::function<std::map<std::string, std::string>()> savedAliases_ = OrderSettings::Instance().smartMarketTranslation;
};

TEST_F(Reserve, LoadShowsEveryVenueAndASaveStoresASizeOutsideTheChoicesAsZero) {
  LogIn();
  OrderSettings::Instance().smartMarketTranslation = [] {
    return std::map<std::string, std::string>{{"NSDQ", "Nasdaq <Q>"}};
  };
  // Each entry is size, reserve first, reprice: {200, true, false} must show as 200 with only the
  // first box checked.
  Store({{"NSDQ", {200, true, false}}, {"EDGX", {1100, false, true}}, {"ARCA", {0, false, false}}});
  QVFormReserve2& page = OpenReserve();
  // std::map keeps its keys sorted, so ARCA comes first although NSDQ was listed first.
  EXPECT_EQ(Boxes(page), "li-ecns-ARCA,li-ecns-EDGX,li-ecns-NSDQ");
  auto item = El(page, "li-ecns-NSDQ");
  ASSERT_TRUE(item);
  EXPECT_EQ(HtmlText::WideToUtf8(item->GetAttribute("class").value_or(u"")), "reserveitem");
  EXPECT_EQ(HtmlText::WideToUtf8(item->GetStyle("float")), "left");
  // The alias contains angle brackets; reading it back whole as inner text shows that it was
  // escaped and not taken for an element.
  EXPECT_EQ(Title(page, "NSDQ"), "Nasdaq <Q>");
  EXPECT_EQ(Title(page, "EDGX"), "EDGX") << "no alias: the code";
  EXPECT_EQ(Chosen(page, "NSDQ-number"), "200");
  EXPECT_EQ(Chosen(page, "EDGX-number"), "0") << "1100 is no choice: NONE";
  EXPECT_EQ(Chosen(page, "ARCA-number"), "0");
  EXPECT_TRUE(IsChecked(page, "NSDQ-check-reserve-first"));
  EXPECT_FALSE(IsChecked(page, "NSDQ-check-reprice"));
  EXPECT_TRUE(IsChecked(page, "EDGX-check-reprice"));
  PressOK();
  // The save reads the size from the list, where 1100 had become 0; the flags come back as they
  // were.
  EXPECT_EQ(Reserves().value.at("EDGX"), (NBReserve{0, false, true}));
  SettledRequests();
  OpenReserve();
  PressOK();
  EXPECT_TRUE(SettledRequests().empty()) << "saved again untouched";
}

TEST_F(Reserve, EditsReachTheServerAndCancelOnAnUnleftPageWritesNothing) {
  LogIn();
  Store({{"NSDQ", {200, true, false}}, {"EDGX", {1000, false, true}}});
  {
    QVFormReserve2& page = OpenReserve();
    Choose(page, "NSDQ-number", "5000");
    Click(page, "EDGX-check-reserve-first");
    // Both edits exist only in the page's elements at this point, and Cancel must drop them
    // without a request.
    PressCancel();
    EXPECT_TRUE(SettledRequests().empty());
  }
  QVFormReserve2& page = OpenReserve();
  Choose(page, "NSDQ-number", "5000");
  Click(page, "NSDQ-check-reprice");
  PressOK();
  EXPECT_EQ(Reserves().value.at("NSDQ"), (NBReserve{5000, true, true}));
  // EDGX still has its first flag off, so the click made before Cancel did not leak into this
  // save.
  EXPECT_EQ(Reserves().value.at("EDGX"), (NBReserve{1000, false, true}));
  const std::vector<std::string> sent = SettledRequests();
  // One request carries the whole map, including the unedited EDGX. Venues follow in key order,
  // joined by an asterisk, each as size and two flags: 5000, true, true becomes NSDQ:5000,1,1.
  EXPECT_EQ(sent, std::vector<std::string>{"pages|MapReserve|EDGX:1000,0,1*NSDQ:5000,1,1"});
}

TEST_F(Reserve, AnEmptyMapGivesAnEmptyPageAndCodesThatCannotBeShownAreKept) {
  LogIn();
  Store({});
  {
    QVFormReserve2& page = OpenReserve();
    EXPECT_EQ(Boxes(page), "");
    PressOK();
    EXPECT_TRUE(SettledRequests().empty());
    EXPECT_TRUE(Reserves().value.empty());
  }
  // A<B gets no box, so the save has no elements to read for it and must carry its stored entry
  // over unchanged.
  Store({{"A<B", {300, true, true}}, {"NSDQ", {100, false, false}}});
  QVFormReserve2& page = OpenReserve();
  EXPECT_EQ(Boxes(page), "li-ecns-NSDQ");
  Choose(page, "NSDQ-number", "0");
  PressOK();
  EXPECT_EQ(Reserves().value.at("A<B"), (NBReserve{300, true, true}));
  // Choosing 0 with both flags off leaves a default entry in the map; the venue itself is not
  // removed, or at() would throw.
  EXPECT_EQ(Reserves().value.at("NSDQ"), NBReserve{});
}

}  // namespace
