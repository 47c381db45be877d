// The Design tab against the simulated configuration server: the UI versions offered, the
// refresh period in seconds, the news sources, the styles applied to every open window and
// put back by Cancel, and saves that send only what changed.
#include "config/QVConfig.h"
#include "ui/settingspages/DesignPage.h"

#include <gtest/gtest.h>

#include "config/QVConfigLayout.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTrading.h"
#include "ui/frame/base/ConfigEmbed.h"
#include "ui/frame/base/PlaceholderWnd.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "tests/support/SettingsPageFixture.h"
#include "tests/support/TestFrameEnvironment.h"

using nbui::frame::ConfigEmbed;

using nbconfig::ConfigRows;
using nbconfig::MillisecondsSetting;
using nbconfig::QVConfig;
using nbconfig::QVConfigQuotes;
using nbconfig::QVConfigStyle;
using nbconfig::StyleSpec;
using nbconfig::Value;
using nbui::html::ComVariant;
using nbui::html::HtmlElement;
using nbui::settings::QVOptionsDlg;
using nbui::settingspages::DesignUiVersions;
using nbui::settingspages::QVFormDesign;
namespace HtmlText = nbui::html::HtmlText;

namespace {

using settingstest::SettingsPageFixture;

// Tests the Design tab from stored rows to the requests a save sends. A test logs in with seeded
// rows, opens the dialog, edits the page through its HTML elements and presses OK or Cancel, then
// compares the settled requests, the configuration and the hook counters. Requests caused by the
// set-up have to be drained before the page opens, or they would show up in the expected list.
// This first test needs no page: it checks the list of UI versions as a plain function of the
// right and the stored value.
TEST(DesignUiVersions, OfferedByRightAndStoredValue) {
  struct Case {
    bool right;
    int32_t stored;
    std::vector<std::pair<std::string, int32_t>> offered;
  };
  // The stored value can widen the list without the right: 3 brings in its own entry, and 5 brings
  // in that entry plus one named after the number. A stored 2 adds nothing, so it has no entry of
  // its own.
  const Case cases[] = {
      {false, 1, {{"8.0", 0}, {"8.1", 1}}},
      {false, 2, {{"8.0", 0}, {"8.1", 1}}},
      {true, 1, {{"8.0", 0}, {"8.1", 1}, {"Nimbrel Pro", 3}}},
      {false, 3, {{"8.0", 0}, {"8.1", 1}, {"Nimbrel Pro", 3}}},
      {false, 5, {{"8.0", 0}, {"8.1", 1}, {"Nimbrel Pro", 3}, {"Unrecognized_5", 5}}},
  };
  // The right and the stored value are printed on failure to tell which row it was.
  for (const Case& c : cases) EXPECT_EQ(DesignUiVersions(c.right, c.stored), c.offered) << c.right << " " << c.stored;
}

// A window of the main frame that keeps a style.
struct StyledWindow : ConfigEmbed {
  // The pointer is untyped, so caller and window must agree that it points to a StyleSpec; the
  // whole style is copied, not shared.
  void ReadStyle(void* out) override { *static_cast<StyleSpec*>(out) = style; }
  void WriteStyle(const void* in) override { style = *static_cast<const StyleSpec*>(in); }
  StyleSpec style;
};

// A tool window of a main frame's detached frame that keeps a style.
struct StyledToolWnd : nbui::frame::PlaceholderWnd {
  using PlaceholderWnd::PlaceholderWnd;
  // Same untyped contract as StyledWindow, but on a window the frame itself can create and find.
  void ReadStyle(void* out) override { *static_cast<StyleSpec*>(out) = style; }
  void WriteStyle(const void* in) override { style = *static_cast<const StyleSpec*>(in); }
  StyleSpec style;
};

// Fixture that owns the windows and counters the page's hooks refer to, so a page with those hooks
// must not outlive it.
class Design : public SettingsPageFixture {
 protected:
  void SetUp() override {
    SettingsPageFixture::SetUp();
    QVFormDesign::Register();
  }
  void TearDown() override {
    // The base closes down first; then the maker is removed, since the one set by OpenWithHooks
    // captures this fixture and must not be called after it.
    SettingsPageFixture::TearDown();
    QVOptionsDlg::RegisterPage(QVOptionsDlg::kDesign, nullptr);
  }
  void Start(const ConfigRows& rows = {}) {
    LogIn(rows);
    // The result is dropped on purpose: it empties the log of what the login sent, so later checks
    // see only newer requests.
    SettledRequests();
  }
  // The page with the program's hooks replaced by counters and the test windows.
  QVFormDesign& Open() {
    OpenDialog(QVOptionsDlg::kDesign);
    auto* page = dynamic_cast<QVFormDesign*>(dialog_->currentPage);
    EXPECT_NE(page, nullptr);
    return *page;
  }
  QVFormDesign& OpenLoaded() {
    // Closes any earlier dialog, so the new page reads the settings afresh. A page reference from
    // a previous call is invalid from here on.
    dialog_.reset();
    auto& page = OpenWithHooks();
    EXPECT_TRUE(WaitLoaded(page));
    return page;
  }
  QVFormDesign& OpenWithHooks() {
    // The page is made on the tab's first show: hooks go in through the maker.
    QVOptionsDlg::RegisterPage(QVOptionsDlg::kDesign, [this](QVOptionsDlg* d) {
      auto* page = new QVFormDesign(d);
      // Hands out pointers to the fixture's own windows, so Apply All and Cancel act on styles the
      // tests can read directly.
      page->frameWindows = [this] {
        std::vector<ConfigEmbed*> out;
        for (auto& w : windows_) out.push_back(&w);
        return out;
      };
      page->refreshFrames = [this] { ++refreshes_; };
      page->rebuildFrame = [this] { ++rebuilds_; };
      page->rebuildForBarStyle = [this] { ++barRebuilds_; };
      // Records the period in milliseconds, one entry per call, so a test can check both the value
      // and the number of saves.
      page->updateRefreshRate = [this](int64_t ms) { rates_.push_back(ms); };
      return page;
    });
    return Open();
  }
  // Selects the named styles in the list (none: every one off) and clicks it.
  void PickStyle(QVFormDesign& page, const std::string& name) {
    auto list = El(page, "StyleNames");
    ASSERT_TRUE(list);
    HtmlElement::Ptr picked;
    for (const auto& item : list->Children()) {
      // Only an exact name match is selected, and every other item is switched off, so an earlier
      // selection never lingers.
      const bool on = HtmlText::WideToUtf8(item->InnerText().value_or(u"")) == name;
      item->SetAttributeValue("selected", ComVariant::FromBool(on));
      // The first item is the fallback, because something must be clicked even when no name
      // matches; a later match replaces it.
      if (on || !picked) picked = item;
    }
    ASSERT_TRUE(picked);
    // The click comes after all the attributes are set, so the page's handler finds the finished
    // selection.
    page.control.Document()->Click(picked);
  }
  QVConfigStyle& Styles() { return *QVConfig::current->Style(); }
  QVConfigQuotes& Quotes() { return *QVConfig::current->Quotes(); }

  StyledWindow windows_[3];
  int refreshes_ = 0, rebuilds_ = 0, barRebuilds_ = 0;
  std::vector<int64_t> rates_;
};

TEST_F(Design, LoadShowsTheSettingsAndAnUntouchedOKStoresWhatItShows) {
  // PLAlg 2 fits neither check box and bar style 5 is not a regular version, so the page has to
  // show two values it has no normal choice for.
  Start({{"NewIndexBarStyle", "5"}, {"PLAlg", "2"}, {"PLBaseRate", "0.125"}, {"NewsSource", "Wire"},
         {"NewsURLs", "Wire", "https://wire.example/q="}, {"NewsURLs", "Alpha", "https://alpha.example/"}});
  // 15000 ms is 15 seconds, which the select does not offer; the save below therefore falls back
  // to 5 seconds, sent as 5000.
  Quotes().RnFMostActivesPeriod.Set(MillisecondsSetting(15000), true);
  SettledRequests();
  QVFormDesign& page = OpenLoaded();
  std::vector<std::string> options;
  for (const auto& o : El(page, "status-indices-bars")->Children()) options.push_back(HtmlText::WideToUtf8(o->InnerText().value_or(u"")));
  EXPECT_EQ(options, (std::vector<std::string>{"8.0", "8.1", "Nimbrel Pro", "Unrecognized_5"}));
  EXPECT_EQ(Chosen(page, "status-indices-bars"), "5");
  EXPECT_FALSE(IsChecked(page, "traditional-checkbox"));
  EXPECT_FALSE(IsChecked(page, "average-checkbox"));
  EXPECT_EQ(Value(page, "base-rate"), "0.125");
  // The option's value is the address, while the label below shows the source's name.
  EXPECT_EQ(Chosen(page, "news-source"), "https://wire.example/q=");
  EXPECT_EQ(Value(page, "selected-news-label"), "Wire");
  // The first custom address is locked while a named source is in use.
  EXPECT_TRUE(El(page, "custom-url-1")->Disabled());
  PressOK();
  // A method neither box shows is saved as 0 (average unchecked), a period the select lacks
  // as its first option.
  EXPECT_EQ(SettledRequests(), (std::vector<std::string>{"pages|RnFMostActivesPeriod|5000", "pages|PLAlg|0"}));
  EXPECT_EQ(QVConfig::current->Layout()->PLAlg.value, 0);
  EXPECT_EQ(Quotes().RnFMostActivesPeriod.value.count(), 5000);
  EXPECT_EQ(rates_, std::vector<int64_t>{5000}) << "every save passes the period on";
  // The unrecognized bar style 5 is kept as it was, so it does not count as a change.
  EXPECT_EQ(barRebuilds_, 0);
  // The first save replaced the odd values with ones the page can show, so a second untouched OK
  // has nothing to send.
  OpenLoaded();
  PressOK();
  EXPECT_EQ(SettledRequests(), std::vector<std::string>{}) << "saved again unchanged";
}

TEST_F(Design, OfTwoSourcesSharingAnAddressTheOneInUseIsShown) {
  Start({{"NewsSource", "Wire"}, {"NewsURLs", "Alpha", "https://same.example/"},
         {"NewsURLs", "Wire", "https://same.example/"}});
  QVFormDesign& page = OpenLoaded();
  auto select = El(page, "news-source");
  ASSERT_TRUE(select);
  // The index is compared because both options have the same address as value, and that alone
  // could not tell them apart.
  EXPECT_EQ(select->SelectedIndex(), 1) << "Alpha, Wire by name";
  EXPECT_EQ(Value(page, "selected-news-label"), "Wire");
}

TEST_F(Design, EditsReachTheServerAndOnlyANewBarStyleRebuildsTheFrame) {
  Start();
  {
    // The block ends this reference's life before the next OpenLoaded destroys its dialog.
    QVFormDesign& page = OpenLoaded();
    EXPECT_EQ(Chosen(page, "rnfmostactives-interval"), "10");
    // The select counts in seconds and the setting in milliseconds, so 300 is sent as 300000.
    Choose(page, "rnfmostactives-interval", "300");
    Choose(page, "pl-select", "1");
    Click(page, "average-checkbox");
    SetValue(page, "opt-add-rate", "0.25");
    PressOK();
    // The comparison is order-sensitive and follows the order in which the page saves, not the
    // order of the edits: PNLMode comes first though the interval was chosen first.
    EXPECT_EQ(SettledRequests(), (std::vector<std::string>{"pages|PNLMode|1", "pages|RnFMostActivesPeriod|300000",
                                                           "pages|PLAlg|1", "pages|PLAddRateOpt|0.25"}));
    EXPECT_EQ(barRebuilds_, 0);
  }
  QVFormDesign& page = OpenLoaded();
  Choose(page, "status-indices-bars", "0");
  PressOK();
  EXPECT_EQ(SettledRequests(), std::vector<std::string>{"pages|NewIndexBarStyle|0"});
  EXPECT_EQ(barRebuilds_, 1);
  // Two saves give two entries, although the second one changed only the bar style.
  EXPECT_EQ(rates_.size(), 2u);
}

TEST_F(Design, TheRightOffersTheNewestVersionAndAStoredTwoSavesAsIt) {
  Start({{"NewIndexBarStyle", "2"}});
  // Set after the login and drained on the next line, so the right's own change cannot appear
  // among the page's requests.
  QVConfig::current->Rights().UserRightNewUICapable.Set(true, false);
  SettledRequests();
  QVFormDesign& page = OpenLoaded();
  // With the right the list holds 0, 1 and 3, so a stored 2 is shown as 3. An untouched OK then
  // saves 3, which counts as a new bar style and rebuilds the frame.
  EXPECT_EQ(Chosen(page, "status-indices-bars"), "3");
  PressOK();
  EXPECT_EQ(SettledRequests(), std::vector<std::string>{"pages|NewIndexBarStyle|3"});
  EXPECT_EQ(barRebuilds_, 1);
}

TEST_F(Design, ApplyAllKeepsEachChartsStudiesAndCancelPutsEverythingBack) {
  Start();
  const std::set<std::string> names = Styles().GetStyleNames();
  ASSERT_GE(names.size(), 2u);
  // The set is sorted and has at least two names, so this is the second one and differs from the
  // starting default.
  const std::string other = *std::next(names.begin());
  Styles().SetWindowDefaultStyle(*names.begin());
  // Each window gets its own values (studies st0 to st2, label sizes 20 to 22), so a mix-up
  // between windows would show.
  for (int i = 0; i < 3; ++i) {
    windows_[i].style.chart.SetStudiesFromString("st" + std::to_string(i));
    windows_[i].style.orderEntry.labelSize = 20 + i;
  }
  QVConfig::current->Settings().IndexWindowStyle.Set(*names.begin(), false);
  QVFormDesign& page = OpenLoaded();
  PickStyle(page, other);
  // Picking a style changes the default at once, before Apply All or OK; Cancel has to undo this
  // too.
  EXPECT_EQ(Styles().GetWindowDefaultStyleName(), other);
  Click(page, "ButtonApplyStyleName");
  const StyleSpec applied = Styles().GetStyleSpec(other);
  // Apply All overwrites the label size with the style's but leaves each window its own studies.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(windows_[i].style.chart.GetStudiesString(), "st" + std::to_string(i)) << i;
    EXPECT_EQ(windows_[i].style.orderEntry.labelSize, applied.orderEntry.labelSize) << i;
  }
  EXPECT_EQ(QVConfig::current->Settings().IndexWindowStyle.value, other);
  EXPECT_EQ(rebuilds_, 1);
  PressCancel();
  // The sizes come back as 20, 21 and 22, so Cancel restores each window's own former style rather
  // than one common style.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(windows_[i].style.orderEntry.labelSize, 20 + i) << i;
  EXPECT_EQ(Styles().GetWindowDefaultStyleName(), *names.begin());
  EXPECT_EQ(QVConfig::current->Settings().IndexWindowStyle.value, *names.begin());
  // One rebuild came from Apply All and the second from Cancel.
  EXPECT_EQ(rebuilds_, 2);
}

// Apply All restyles the windows of the main frame the dialog opened over, though another
// main frame was made after it.
TEST_F(Design, ApplyAllRestylesTheWindowsOfTheMainFrameTheDialogOpenedOver) {
  Start();
  const std::set<std::string> names = Styles().GetStyleNames();
  ASSERT_GE(names.size(), 2u);
  const std::string other = *std::next(names.begin());
  const StyleSpec applied = Styles().GetStyleSpec(other);
  nbui::frame::QVFrameWnd frame{nbtest::TestFrameEnvironment(config_.get())};
  ASSERT_TRUE(frame.CreateMainWindow());
  auto layout = std::make_shared<nbui::frame::LayoutTestWnd2>();
  layout->windowTypeName = "Test-Base2";
  // The creator makes the detached frame's window a StyledToolWnd, which the cast below relies on.
  layout->creator = [](nbui::frame::WindowContext& context) {
    return static_cast<nbui::frame::QVWnd*>(new StyledToolWnd(context));
  };
  layout->rect = plat::RECT{0, 0, 192, 172};
  auto* window = dynamic_cast<StyledToolWnd*>(frame.OpenDetachedWindow(layout, plat::POINT{400, 300}).window);
  ASSERT_NE(window, nullptr);
  // Seven more than the style's size guarantees a difference, so the equality at the end can only
  // come from Apply All.
  window->style.orderEntry.labelSize = applied.orderEntry.labelSize + 7;
  nbui::frame::QVFrameWnd later{nbtest::TestFrameEnvironment(config_.get())};
  ASSERT_TRUE(later.CreateMainWindow());
  // The dialog is built by hand with the first frame as parent and without the test hooks, so the
  // page finds the windows through its own default lookup.
  dialog_ = std::make_unique<QVOptionsDlg>(QVOptionsDlg::kDesign, &frame, config_.get(), app_.get());
  ASSERT_TRUE(dialog_->Create(QVOptionsDlg::kTemplate, &frame));
  auto* page = dynamic_cast<QVFormDesign*>(dialog_->currentPage);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(WaitLoaded(*page));
  PickStyle(*page, other);
  Click(*page, "ButtonApplyStyleName");
  EXPECT_EQ(window->style.orderEntry.labelSize, applied.orderEntry.labelSize);
  // The dialog goes first because its parent is a local frame, while the fixture member would
  // otherwise outlive both frames.
  dialog_.reset();
  later.DestroyWindow();
  frame.DestroyWindow();
}

TEST_F(Design, NoStyleChosenDisablesApplyAllAndClearsTheDefault) {
  Start();
  QVFormDesign& page = OpenLoaded();
  // No item has this name, so PickStyle switches all of them off and clicks the first one.
  PickStyle(page, "<none>");
  EXPECT_TRUE(El(page, "ButtonApplyStyleName")->Disabled());
  EXPECT_EQ(Styles().GetWindowDefaultStyleName(), "");
}

TEST_F(Design, ACustomNewsSourceEnablesTheFirstAddress) {
  Start({{"NewsSource", "<Custom>"}, {"CustomNewsURL", "https://mine.example/"},
         {"NewsURLs", "Wire", "https://wire.example/q="}});
  QVFormDesign& page = OpenLoaded();
  // For a custom source the option's value is the stored custom address, not the marker text.
  EXPECT_EQ(Chosen(page, "news-source"), "https://mine.example/");
  EXPECT_FALSE(El(page, "custom-url-1")->Disabled());
  EXPECT_EQ(Value(page, "custom-feed-label"), "<Custom>");
  SetValue(page, "custom-url-1", "https://other.example/");
  PressOK();
  // Only the address is sent: the source is still the custom one, so its own setting has not
  // changed.
  EXPECT_EQ(SettledRequests(), std::vector<std::string>{"pages|CustomNewsURL|https://other.example/"});
  EXPECT_EQ(QVConfig::current->Settings().NewsSource.value, "<Custom>");
}

}  // namespace
