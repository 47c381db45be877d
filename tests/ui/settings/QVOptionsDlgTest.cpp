// The settings dialog: which tabs a user is offered, the initial-tab fallbacks, the tab rows
// and their widths, switching pages, next and previous with wrap-around, the OK and Cancel
// checks over every page, page replacement, the caption while an alert is open and one
// dialog at a time.
#include "ui/settings/QVOptionsDlg.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <QTimer>
#include <algorithm>
#include <numeric>

#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTest.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/QtWindowBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/support/BareSession.h"
#include "tests/support/NoCurrentConfig.h"
#include "tests/support/TestWindowContext.h"
#include "ui/frame/base/PlaceholderWnd.h"
#include "ui/settings/PageParts.h"
#include "ui/settings/QVTabFormWithTabs.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::DetachedWindowState;
using nbconfig::QVConfig;
using nbconfig::UIVersion;

using plat::CButton;
using plat::CRect;
using plat::CWnd;
using plat::DS_CONTROL;
using plat::DialogTemplate;
using plat::IDCANCEL;
using plat::IDOK;
using plat::RECT;
using nbui::controls::QVTabButton;

using nbui::settings::OptionsDialogEnvironment;
using nbui::settings::QVOptionsDlg;
using nbui::settings::QVTabForm;
using nbui::settings::QVTabFormWithTabs2;
namespace pageparts = nbui::settings::pageparts;

namespace DpiPoints = nbrt::DpiPoints;

namespace {

constexpr UINT kOptionsPageTemplate = 29412;

// One instance serves every page of a world, so the log shows the order of calls across pages and
// not just within one.
struct Calls {
  std::vector<std::string> log;
  std::vector<const QVConfig*> configs;  // what each fill, save and refresh was given
};

// Each entry is a verb and the tab id. The two lists in Calls do not run in parallel: the close
// and cancel questions add to the log but not to the configurations, so an index into one does not
// fit the other.
struct RecordingPage : QVTabForm {
  RecordingPage(CWnd* parent, UINT id, Calls& calls)
      : QVTabForm(kOptionsPageTemplate, nullptr, parent), id(id), calls(calls) {}
  void InitValues(QVConfig* c) override {
    calls.log.push_back("init " + std::to_string(id));
    calls.configs.push_back(c);
  }
  void PassValues(QVConfig* c) override {
    calls.log.push_back("pass " + std::to_string(id));
    calls.configs.push_back(c);
  }
  void RefreshPage(QVConfig* c) override {
    calls.log.push_back("refresh " + std::to_string(id));
    calls.configs.push_back(c);
  }
  // The answer is a plain field, so a test can make a page that is already open refuse; by default
  // a page agrees.
  bool OKToCloseOut() override {
    calls.log.push_back("close? " + std::to_string(id));
    return closeOK;
  }
  bool OKToCancel() override {
    calls.log.push_back("cancel? " + std::to_string(id));
    return cancelOK;
  }
  // A copy shares the id and the log but starts with default switches. Its own copies flag is
  // false, so it returns null in turn until a test sets it.
  QVTabForm* CreateCopy(QVOptionsDlg* dialog) override {
    return copies ? new RecordingPage(dialog, id, calls) : nullptr;
  }
  UINT id;
  // Refers into the OptionsWorld that made the page, so no page may be called once that world is
  // gone.
  Calls& calls;
  bool closeOK = true, cancelOK = true, copies = false;
};

// kQuotes is left out on purpose of the table test, which expects it never to be offered. The
// order counts too: EveryTabLiesInsideTheDialogWhateverTheirNumber gives pages to the first so
// many entries, and About, the tab it opens on, is second and so always among them.
const std::vector<UINT> kAllTabs{QVOptionsDlg::kAdmin,      QVOptionsDlg::kAbout,         QVOptionsDlg::kAccounts,
                                 QVOptionsDlg::kAlerts,     QVOptionsDlg::kCustomOrders,  QVOptionsDlg::kDesign,
                                 QVOptionsDlg::kECNOrders,  QVOptionsDlg::kIndex,         QVOptionsDlg::kKeyboard,
                                 QVOptionsDlg::kLinking,    QVOptionsDlg::kMMBoxes,       QVOptionsDlg::kOrderPopup,
                                 QVOptionsDlg::kReserve,    QVOptionsDlg::kRisersFallers, QVOptionsDlg::kSmartOrders,
                                 QVOptionsDlg::kSuperSmart, QVOptionsDlg::kTierSizes,     QVOptionsDlg::kTrading,
                                 QVOptionsDlg::kWindows};

// A page with a control lower than the page area reaches (a template's lines grow with its
// font, a layout's pixels do not).
struct TallPage : RecordingPage {
  TallPage(CWnd* parent, UINT id, Calls& calls, int controlTop) : RecordingPage(parent, id, calls), top(controlTop) {}
  // The base runs first and the button needs the page's window as its parent. Adding it during
  // initialisation means it is there by the time the dialog has opened, when the test expects the
  // growth. It is 20 pixels high, so its lower edge is at top + 20.
  BOOL OnInitDialog() override {
    const BOOL result = RecordingPage::OnInitDialog();
    low.Create("Low", WS_CHILD | WS_VISIBLE, CRect(10, top, 60, top + 20), this, 4001);
    return result;
  }
  int top;
  CButton low;
};

// Members are destroyed in reverse order, so the parent window goes before the log and the
// configuration, and the session goes last. The lambdas registered by the constructor capture
// this, so a world must not be copied or moved.
struct OptionsWorld {
  nbtest::BareSession session;  // the dialog's session: its debug log holds the dialog's lines
  // How many lines of the session's log are already dealt with; LogLines starts reading here.
  size_t logSeen = 0;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  Calls calls;
  // Names of the commands that count as having a key; the commandMapped callback looks them up
  // here.
  std::set<std::string> mapped;
  int alerts = 0;
  CWnd parent;
  std::map<UINT, QVOptionsDlg::PageMaker> saved;

  OptionsWorld() {
    EnsureGuiTestApp();
    DialogTemplate t;
    t.style = WS_CHILD | DS_CONTROL;
    t.cx = 200;
    t.cy = 100;
    plat::RegisterDialogTemplate(kOptionsPageTemplate, t);
    // The id is captured by value because each maker outlives its turn of the loop. The log is
    // reached through this when a page is made.
    for (UINT id : kAllTabs)
      QVOptionsDlg::RegisterPage(id, [this, id](QVOptionsDlg* d) { return new RecordingPage(d, id, calls); });
    // Both callbacks read the world's fields when they are called, so a test may change mapped or
    // alerts after construction, even with a dialog open.
    auto& env = OptionsDialogEnvironment::Instance();
    env.commandMapped = [this](nbconfig::QVConfig*, const std::string& name) { return mapped.count(name) != 0; };
    env.openAlertPopups = [this] { return alerts; };
    parent.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 200), nullptr, 0);
  }
  // Makers and environment are process-wide and capture this world. Left in place, they would
  // point at a destroyed object in the next test, so each maker is set to null and the environment
  // is reset.
  ~OptionsWorld() {
    parent.DestroyWindow();
    for (UINT id : kAllTabs) QVOptionsDlg::RegisterPage(id, nullptr);
    OptionsDialogEnvironment::Instance() = {};
  }

  // The dialog's lines in the session's debug log since the last ClearLog.
  std::vector<std::string> LogLines() {
    // Works on the whole log each time and does not move the mark, so a second call returns the
    // same lines again until ClearLog. Searching backwards from position 0 can match only at the
    // start of a line, which makes the rfind a prefix test.
    const std::vector<std::string> all = session.DebugLines();
    std::vector<std::string> lines;
    for (size_t i = logSeen; i < all.size(); ++i)
      if (all[i].rfind("CONFIG DLG: ", 0) == 0) lines.push_back(all[i]);
    return lines;
  }
  // Moves the mark to the end and leaves the session's log itself untouched.
  void ClearLog() { logSeen = session.DebugLines().size(); }

  // Opens the dialog modeless on a tab.
  std::unique_ptr<QVOptionsDlg> Open(UINT tab) {
    // A failed Create is reported but the dialog is still returned, since a fatal assertion cannot
    // be used in a function that returns a value. The caller owns the dialog and destroys its
    // window before letting go of it.
    auto dialog = std::make_unique<QVOptionsDlg>(tab, &parent, &config, &session.App());
    EXPECT_TRUE(dialog->Create(QVOptionsDlg::kTemplate, &parent));
    dialog->ShowWindow(SW_SHOW);
    return dialog;
  }
  static UINT CurrentId(QVOptionsDlg& d) { return static_cast<UINT>(d.currentButton->GetDlgCtrlID()); }
  // The index counts the offered tabs, not the entries of kAllTabs: Admin is not offered by
  // default, so 0 is About. The cast is unchecked and holds only while the tab's maker builds a
  // RecordingPage.
  static RecordingPage& Page(QVOptionsDlg& d, size_t i) { return *static_cast<RecordingPage*>(d.pages[i]); }
};

// A new fixture object is built for each test, so rights, log and registrations start afresh every
// time.
struct OptionsDlgTest : testing::Test, OptionsWorld {};

// Not a fixture test, because every row needs a world of its own: a right set or a page removed
// for one row must not reach the next.
TEST(OptionsDlg, TabsFollowRightsTestModeIndexStyleCommandsAndPages) {
  struct Row {
    const char* what;
    std::function<void(OptionsWorld&)> setUp;
    UINT tab;
    bool offered;
  };
  const std::vector<Row> rows{
      {"admin without rights or test mode", [](auto&) {}, QVOptionsDlg::kAdmin, false},
      {"admin by rights", [](auto& t) { t.config.Rights().UserRightsAdmin.Set(true); }, QVOptionsDlg::kAdmin, true},
      {"admin by test mode", [](auto& t) { t.config.Test().TestMode.Set(true); }, QVOptionsDlg::kAdmin, true},
      {"keyboard with mapping rights", [](auto&) {}, QVOptionsDlg::kKeyboard, true},
      {"keyboard without", [](auto& t) { t.config.Rights().UserRightsKeyboardMapping.Set(false); },
       QVOptionsDlg::kKeyboard, false},
      {"ECN orders without", [](auto& t) { t.config.Rights().UserRightsKeyboardMapping.Set(false); },
       QVOptionsDlg::kECNOrders, false},
      {"order popup without", [](auto& t) { t.config.Rights().UserRightsKeyboardMapping.Set(false); },
       QVOptionsDlg::kOrderPopup, false},
      {"tier sizes without", [](auto& t) { t.config.Rights().UserRightsKeyboardMapping.Set(false); },
       QVOptionsDlg::kTierSizes, false},
      {"index with the new bar style", [](auto&) {}, QVOptionsDlg::kIndex, true},
      {"index with style 0", [](auto& t) { t.config.Settings().NewIndexBarStyle.Set(UIVersion{0}); },
       QVOptionsDlg::kIndex, false},
      {"smart orders with no smart command mapped", [](auto& t) { t.mapped = {"BuyTier1"}; },
       QVOptionsDlg::kSmartOrders, false},
      {"smart orders with one mapped", [](auto& t) { t.mapped = {"SmartSellCloseoutFull2"}; },
       QVOptionsDlg::kSmartOrders, true},
      {"risers and fallers by rights", [](auto&) {}, QVOptionsDlg::kRisersFallers, true},
      {"risers and fallers with the new kind", [](auto& t) { t.config.Rights().UserRightsRandFNew.Set(true); },
       QVOptionsDlg::kRisersFallers, false},
      {"risers and fallers saved in a detached state",
       [](auto& t) {
         // The row above shows that this right alone takes the tab away, so the tab can come back
         // here only through the saved state named "Risers and Fallers".
         t.config.Rights().UserRightsRandFNew.Set(true);
         DetachedWindowState state;
         state.window.identity = "Risers and Fallers";
         t.config.Layout()->GetDetachedState(3)->Set(std::map<uint32_t, DetachedWindowState>{{7u, state}});
       },
       QVOptionsDlg::kRisersFallers, true},
      {"windows with no settings window open", [](auto&) {}, QVOptionsDlg::kWindows, false},
      {"about always", [](auto&) {}, QVOptionsDlg::kAbout, true},
      {"a tab without a page", [](auto&) { QVOptionsDlg::RegisterPage(QVOptionsDlg::kDesign, nullptr); },
       QVOptionsDlg::kDesign, false},
      {"quotes never", [](auto&) {}, QVOptionsDlg::kQuotes, false},
  };
  for (const auto& row : rows) {
    OptionsWorld t;
    row.setUp(t);
    EXPECT_EQ(QVOptionsDlg::IsTabAvailable(row.tab, &t.config), row.offered) << row.what;
    // The single question and the full list must agree. Counting rather than searching also
    // catches a tab that is listed twice.
    const auto tabs = QVOptionsDlg::AvailableTabs(&t.config);
    EXPECT_EQ(std::count(tabs.begin(), tabs.end(), row.tab), row.offered ? 1 : 0) << row.what;
  }
}

// The Windows tab has a page registered here, so its fallback comes from the tab not being
// available and not from a missing page. The id 12345 stands for a tab that does not exist at all.
TEST_F(OptionsDlgTest, InitialTabFallsBackToAbout) {
  struct Row {
    UINT asked;
    bool keyboardRights;
    UINT shown;
  };
  for (const Row& row : std::vector<Row>{{QVOptionsDlg::kMMBoxes, true, QVOptionsDlg::kMMBoxes},
                                         {QVOptionsDlg::kKeyboard, true, QVOptionsDlg::kKeyboard},
                                         {QVOptionsDlg::kKeyboard, false, QVOptionsDlg::kAbout},
                                         {QVOptionsDlg::kWindows, true, QVOptionsDlg::kAbout},
                                         {12345, true, QVOptionsDlg::kAbout}}) {
    // Set for every row because the rows share one configuration: the false of the third row would
    // otherwise still hold in the fourth.
    config.Rights().UserRightsKeyboardMapping.Set(row.keyboardRights);
    auto d = Open(row.asked);
    EXPECT_EQ(CurrentId(*d), row.shown) << row.asked;
    d->DestroyWindow();
  }
}

// The template's unused "Ticker Alert" control stays hidden on screen too: created without
// being shown, the window layer still showed it with the dialog, over the tab that came to its
// place (with seven tabs the middle of "Linking"), and it took that tab's clicks.
TEST_F(OptionsDlgTest, TheTemplatesUnusedControlStaysHiddenOnScreen) {
  plat::GuiApplication::EnsureCreated();
  plat::WindowBackend* previous = plat::CurrentBackend();
  // Visibility is read from real Qt widgets, so this backend has to be current before Open creates
  // the dialog's windows.
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  auto d = Open(QVOptionsDlg::kAbout);
  CWnd* unused = d->GetDlgItem(QVOptionsDlg::kUnusedTickerAlert);
  ASSERT_NE(unused, nullptr);
  // Checked first because a Qt widget inside a hidden window also reports that it is not visible,
  // and the next check would then pass for the wrong reason.
  ASSERT_TRUE(plat::QtWindowBackend::WidgetOf(*d)->isVisible());
  EXPECT_FALSE(plat::QtWindowBackend::WidgetOf(*unused)->isVisible());
  for (auto& b : d->tabButtons) EXPECT_TRUE(plat::QtWindowBackend::WidgetOf(*b)->isVisible()) << b->GetWindowTextString();
  d->DestroyWindow();
  // The dialog is released while the backend that made its windows is still current; only then is
  // the earlier one put back.
  d.reset();
  plat::SetBackend(previous);
}

TEST_F(OptionsDlgTest, TwoRowsLowerTheLayoutAndEachRowFillsTheWidth) {
  auto d = Open(QVOptionsDlg::kAbout);
  ASSERT_EQ(d->rowCount, 2) << "all tabs but Windows need two rows";
  const auto& layout = d->Layout();
  EXPECT_EQ(layout->count, 2);
  EXPECT_EQ(layout->background->height, DpiPoints::ToPixels(311) + DpiPoints::ToPixels(20));
  RECT page{};
  d->currentPage->GetWindowRect(&page);
  // GetWindowRect gives screen coordinates. Moved into the dialog's client area, the top can be
  // compared with 47 units: two tab rows of 20 and a gap of 7.
  d->ScreenToClient(&page);
  EXPECT_EQ(page.top, DpiPoints::ToPixels(47)) << "pages sit below both rows";
  // Laid out side by side, each row's tabs reach from 8 to 770 units.
  const int end = DpiPoints::ToPixels(770);
  for (int r = 0; r < 2; ++r) {
    int right = 0, n = 0;
    // The current tab is skipped, so the maximum reaches the row's end only as long as that tab is
    // not the last of its row. The count shows that the row had other tabs to measure.
    for (auto& b : d->tabButtons)
      if (b->row == r && b != d->currentButton) {
        right = std::max<int>(right, b->normalRect.right);
        ++n;
      }
    EXPECT_GT(n, 0);
    // The 2 units of tolerance leave room for the rounding of the single widths.
    EXPECT_NEAR(right, end, DpiPoints::ToPixels(2)) << "row " << r;
  }
  // The current tab's row lies next to the page; clicking a tab of the upper row swaps rows.
  const auto upper = std::find_if(d->tabButtons.begin(), d->tabButtons.end(), [](auto& b) { return b->row == 1; });
  ASSERT_NE(upper, d->tabButtons.end());
  // A copy of the pointer, because SelectTab makes another button the current one.
  const auto formerFront = d->currentButton;
  // SelectTab takes a position in tabButtons, hence the distance from the start. The iterator is
  // read again afterwards, which relies on the switch leaving that list's elements in place.
  d->SelectTab(static_cast<int>(upper - d->tabButtons.begin()));
  EXPECT_EQ((*upper)->row, 0);
  EXPECT_EQ(formerFront->row, 1);
  d->DestroyWindow();
}

TEST_F(OptionsDlgTest, EveryTabLiesInsideTheDialogWhateverTheirNumber) {
  const size_t all = std::size(kAllTabs);
  // Counts registered pages, not tabs shown: with 6, one of them is Admin, which this
  // configuration has no right to, so at most five tabs appear. The makers are set anew on each
  // pass, with null for the tabs beyond the count.
  for (size_t offered = 6; offered <= all; ++offered) {
    for (size_t k = 0; k < all; ++k) {
      const UINT id = kAllTabs[k];
      QVOptionsDlg::RegisterPage(id, k < offered ? QVOptionsDlg::PageMaker([this, id](QVOptionsDlg* d) {
        return new RecordingPage(d, id, calls);
      })
                                                 : nullptr);
    }
    auto d = Open(QVOptionsDlg::kAbout);
    RECT client{};
    d->GetClientRect(&client);
    for (size_t i = 0; i < d->tabButtons.size(); ++i) {
      d->SelectTab(static_cast<int>(i));  // a selected tab is a little wider
      // Every tab is checked after every selection, in both its normal and its selected rectangle,
      // because a selection can move tabs other than the one chosen.
      for (const auto& b : d->tabButtons)
        for (const RECT& r : {b->normalRect, b->currentRect}) {
          EXPECT_GE(r.left, 0) << offered << " tabs";
          EXPECT_LE(r.right, client.right) << offered << " tabs, " << d->rowCount << " rows";
        }
    }
    d->DestroyWindow();
  }
}

// A page whose control lies below the page area holds it, and the dialog grows with it: the
// page stays inside the dialog and off OK and Cancel, which move down; so does a sub-page in a
// page of sub-tabs, its holder growing too.
TEST_F(OptionsDlgTest, APageTallerThanThePageAreaGrowsTheDialogWithIt) {
  for (const bool nested : {false, true}) {
    // Measured from the top of the page. Pages start at 47 units below two rows, so the control
    // would begin at 377, past the 331 units of the two-row layout.
    const int top = DpiPoints::ToPixels(330);
    QVTabForm* tall = nullptr;
    // The maker refers to locals of this pass, so each pass replaces it before opening its dialog.
    // It also hands the tall page out through tall, which may be used only while the dialog keeps
    // that page.
    QVOptionsDlg::RegisterPage(QVOptionsDlg::kAbout, [&](QVOptionsDlg* d) -> QVTabForm* {
      if (!nested) return tall = new TallPage(d, QVOptionsDlg::kAbout, calls, top);
      auto* holder = new QVTabFormWithTabs2(kOptionsPageTemplate, nullptr, 0, d);
      auto sub = std::make_shared<TallPage>(holder, QVOptionsDlg::kAbout, calls, top);
      tall = sub.get();
      // Button and page are added as a pair, since the two lists of the holder belong together by
      // position. The list shares ownership of the sub-page, so it lives on after the local
      // pointer goes.
      holder->tabButtons.push_back(std::make_shared<QVTabButton>("Tall", nullptr, true));
      holder->pages.push_back(sub);
      return holder;
    });
    auto d = Open(QVOptionsDlg::kAbout);
    ASSERT_NE(tall, nullptr);
    ASSERT_TRUE(tall->GetSafeHwnd());
    RECT client{};
    tall->GetClientRect(&client);
    EXPECT_GE(client.bottom, top + 20) << nested << ": the page holds its control";
    // Without nesting both entries are the same page; with it, the holder is checked as well as
    // the sub-page inside it.
    for (CWnd* page : {static_cast<CWnd*>(tall), static_cast<CWnd*>(d->currentPage)})
      EXPECT_EQ(pageparts::PlaceFaults(*page), std::vector<std::string>{}) << nested;
    RECT page{}, ok{}, dialogClient{};
    d->currentPage->GetWindowRect(&page);
    d->okButton.GetWindowRect(&ok);
    // Both rectangles are in screen coordinates, so they compare without conversion.
    EXPECT_GE(ok.top, page.bottom) << nested << ": OK below the page";
    d->GetClientRect(&dialogClient);
    EXPECT_GT(dialogClient.bottom, DpiPoints::ToPixels(311 + 20)) << nested << ": the dialog grew";
    d->DestroyWindow();
  }
}

TEST_F(OptionsDlgTest, EqualisingGrowsTheNarrowestFirstAndEndsAtTheLimit) {
  struct Row {
    std::vector<int> widths;
    int space;
    std::vector<int> grown;
  };
  // In the third row 31 pixels are free: 10 lift the 30 to 40, 20 lift both 40s to 50, and the
  // last one goes to the middle tab, giving 50, 51, 50. With 60 and 60 in 125, five are free and
  // the odd one goes to the first tab.
  for (const Row& row : std::vector<Row>{
           {{50, 30, 40}, 120, {50, 30, 40}},  // no free space
           {{50, 30, 40}, 130, {50, 40, 40}},  // the narrowest reaches the next width
           {{50, 30, 40}, 151, {50, 51, 50}},  // all level, the rest one by one
           {{60, 60}, 125, {63, 62}},
           {{10, 80}, 40, {10, 80}},  // over-full rows stay as they are
       })
    EXPECT_EQ(QVOptionsDlg::EqualiseRow(row.widths, row.space), row.grown);
  // Rows close near the average width; the last row takes the rest.
  EXPECT_EQ(QVOptionsDlg::DistributeRows({100, 100, 100, 100}, 250, 2), (std::vector<int>{0, 0, 1, 1}));
  // With a single row there is nowhere else to go, so all three tabs stay in row 0 although their
  // 300 exceeds the space of 250. In the case above, 400 over two rows averages 200, which the
  // first two tabs reach exactly.
  EXPECT_EQ(QVOptionsDlg::DistributeRows({100, 100, 100}, 250, 1), (std::vector<int>{0, 0, 0}));
}

TEST_F(OptionsDlgTest, SwitchingSavesTheLeftPageAndNextAndPreviousWrap) {
  auto d = Open(QVOptionsDlg::kAbout);
  const int last = static_cast<int>(d->tabButtons.size()) - 1;
  ASSERT_EQ(d->currentIndex, 0);
  d->SelectTab(0);  // already selected: nothing
  // An index out of range is ignored as well. Neither call leaves a trace in the log checked
  // below, and the index stays 0, so the step back has to wrap.
  d->SelectTab(99);
  d->OnPrevTab();
  EXPECT_EQ(d->currentIndex, last);
  d->OnNextTab();
  EXPECT_EQ(d->currentIndex, 0);
  // The same step as OnNextTab, sent as a command with 1 in the high word; from index 0 it goes to
  // 1.
  d->SendMessage(WM_COMMAND, MAKEWPARAM(QVTabForm::kNextTabCommand, 1), 0);
  EXPECT_EQ(d->currentIndex, 1);
  const std::string about = std::to_string(QVOptionsDlg::kAbout), accounts = std::to_string(QVOptionsDlg::kAccounts),
                    trading = std::to_string(QVOptionsDlg::kTrading);
  // About is filled once: on the way back from Trading it is only refreshed. Each switch saves the
  // page being left before the new one is filled or refreshed.
  EXPECT_EQ(calls.log, (std::vector<std::string>{"init " + about, "refresh " + about, "pass " + about,
                                                 "init " + trading, "refresh " + trading, "pass " + trading,
                                                 "refresh " + about, "pass " + about, "init " + accounts,
                                                 "refresh " + accounts}));
  // The tab lines, the page-parts lines each shown page writes and the tab places aside.
  std::vector<std::string> tabLines;
  for (const std::string& line : LogLines())
    if (line.find("CONFIG DLG: Page ") != 0 && line.find("CONFIG DLG: Tab Places:") != 0) tabLines.push_back(line);
  // The first tab's line comes before the line for the dialog itself, so the initial page is shown
  // before the opening is logged. The Accounts tab is logged under the name Password Change.
  EXPECT_EQ(tabLines, (std::vector<std::string>{"CONFIG DLG: About Tab Opened", "CONFIG DLG: Open Config Dialog",
                                                "CONFIG DLG: Trading Tab Opened", "CONFIG DLG: About Tab Opened",
                                                "CONFIG DLG: Password Change Tab Opened"}));
  d->DestroyWindow();
}

// The dialog handed a configuration, or made with only a tool window for parent, offers the
// tabs of that configuration's rights and fills and saves every page in it, with no logged-in
// trader's to fall back on.
TEST_F(OptionsDlgTest, AHandedConfigurationDecidesTheTabsAndIsWhatEveryPageEdits) {
  QVConfig handed{"other", false, nbtest::QuietSectionHosts()};
  // The fixture's own configuration lacks this right, so landing on Admin shows that the handed
  // one was asked.
  handed.Rights().UserRightsAdmin.Set(true);
  nbtest::TestWindowContext context(&handed);
  nbui::frame::PlaceholderWnd window(context);
  ASSERT_TRUE(window.CWnd::CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  for (bool byParent : {false, true}) {
    SCOPED_TRACE(byParent ? "made with only the window for parent" : "handed");
    // Emptied so that the second pass cannot be satisfied by entries from the first.
    calls.configs.clear();
    CWnd* owner = byParent ? static_cast<CWnd*>(&window) : &parent;
    {
      // Holds for this block only. The dialog is declared after it and so is released first, which
      // keeps its whole life within the time without a current configuration.
      nbtest::NoCurrentConfig none;
      auto d = byParent ? std::make_unique<QVOptionsDlg>(QVOptionsDlg::kAdmin, owner, nbconfig::ConfigHandle(), nullptr)
                        : std::make_unique<QVOptionsDlg>(QVOptionsDlg::kAdmin, owner, &handed, nullptr);
      ASSERT_TRUE(d->Create(QVOptionsDlg::kTemplate, owner));
      d->ShowWindow(SW_SHOW);
      EXPECT_EQ(CurrentId(*d), QVOptionsDlg::kAdmin);
      d->OnNextTab();
      d->OnNextTab();
      d->DestroyWindow();
    }
    // Guards the loop below against passing on an empty list. Three pages are shown and two are
    // left by a switch, which makes six fills and refreshes and two saves, eight entries.
    ASSERT_GE(calls.configs.size(), 5u);  // filled, refreshed, saved; the next one too
    for (const QVConfig* c : calls.configs) EXPECT_EQ(c, &handed);
  }
  window.DestroyWindow();
}

TEST_F(OptionsDlgTest, OKAndCancelAskEveryPageAndStopAtARefusal) {
  auto d = Open(QVOptionsDlg::kAbout);
  Page(*d, 1).closeOK = false;
  calls.log.clear();
  // Opening the dialog has already written lines, which would hide whether the refused OK wrote
  // one.
  ClearLog();
  d->SendMessage(WM_COMMAND, QVOptionsDlg::kOK, 0);
  EXPECT_EQ(calls.log, (std::vector<std::string>{"close? " + std::to_string(Page(*d, 0).id),
                                                 "close? " + std::to_string(Page(*d, 1).id)}));
  EXPECT_TRUE(LogLines().empty());
  EXPECT_TRUE(d->IsWindowVisible());
  Page(*d, 1).closeOK = true;
  // Page 1 agrees again and page 2 now refuses, so the questions end one page later than before.
  Page(*d, 2).cancelOK = false;
  calls.log.clear();
  d->SendMessage(WM_COMMAND, QVOptionsDlg::kCancel, 0);
  EXPECT_EQ(calls.log.back(), "cancel? " + std::to_string(Page(*d, 2).id));
  EXPECT_TRUE(LogLines().empty());
  calls.log.clear();
  d->SendMessage(WM_COMMAND, IDOK, 0);  // Enter on a page
  // OK goes through although page 2 still refuses to cancel, because it asks only the close
  // question. Every page is asked once, shown or not, and then the current one alone is saved,
  // hence the extra entry.
  EXPECT_EQ(calls.log.size(), d->pages.size() + 1);
  EXPECT_EQ(calls.log.back(), "pass " + std::to_string(QVOptionsDlg::kAbout));
  // The log mark was not moved after the two refusals, so this single line also shows that neither
  // of them wrote anything.
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"CONFIG DLG: OK"}));
  d->DestroyWindow();
}

TEST_F(OptionsDlgTest, ALeftPageIsReplacedByItsCopyAndTheCaptionStaysActiveUnderAnAlert) {
  auto d = Open(QVOptionsDlg::kAbout);
  Page(*d, 1).copies = true;
  // Kept only to compare addresses and never followed, since the page may be gone after the
  // switch. The copy is made by the old page while it still exists, so the two addresses cannot be
  // equal.
  QVTabForm* before = d->pages[1];
  d->SelectTab(1);
  d->SelectTab(2);
  EXPECT_NE(d->pages[1], before);
  calls.log.clear();
  d->SelectTab(1);
  // Entry 0 is the save of the page just left. A page kept from its first show would have
  // "refresh" in entry 1.
  EXPECT_EQ(calls.log[1], "init " + std::to_string(QVOptionsDlg::kAccounts)) << "the copy loads afresh";

  alerts = 1;
  EXPECT_EQ(d->SendMessage(WM_NCACTIVATE, FALSE, 0), TRUE);
  d->DestroyWindow();
}

// A second open while the dialog runs (a key, a window's gear) makes no second dialog: the
// open one is brought forward and keeps the tab it shows.
TEST_F(OptionsDlgTest, ASecondOpenBringsTheOpenDialogForward) {
  QVOptionsDlg* running = nullptr;
  INT_PTR second = 0;
  size_t opensDuring = 0;
  UINT tabDuring = 0;
  // Run returns only when its dialog ends, so the checks are queued beforehand and run from the
  // dialog's own event loop. Results go into locals that are compared after Run has returned.
  QTimer::singleShot(0, [&] {
    running = QVOptionsDlg::OpenDialog();
    // Should a second dialog run after all, it is ended so that the test goes on.
    QTimer::singleShot(0, [&] {
      // Comparing with running keeps this from ending the first dialog when, as expected, there is
      // no second one.
      if (QVOptionsDlg* d = QVOptionsDlg::OpenDialog(); d != nullptr && d != running) d->EndDialog(IDCANCEL);
    });
    // Asks for a different tab than the open one, so tabDuring would show Trading if the second
    // request had changed the tab.
    second = QVOptionsDlg::Run(QVOptionsDlg::kTrading, &parent, {}, &config, &session.App());
    const std::vector<std::string> lines = LogLines();
    opensDuring = static_cast<size_t>(std::count(lines.begin(), lines.end(), "CONFIG DLG: Open Config Dialog"));
    if (running != nullptr) {
      tabDuring = CurrentId(*running);
      running->EndDialog(IDCANCEL);
    }
  });
  EXPECT_EQ(QVOptionsDlg::Run(QVOptionsDlg::kAbout, &parent, {}, &config, &session.App()), IDCANCEL);
  ASSERT_NE(running, nullptr);
  EXPECT_EQ(second, IDCANCEL);
  EXPECT_EQ(opensDuring, 1u);
  EXPECT_EQ(tabDuring, QVOptionsDlg::kAbout);
  EXPECT_EQ(QVOptionsDlg::OpenDialog(), nullptr);
  // Closed, the next open makes a dialog again.
  QTimer::singleShot(0, [&] {
    if (QVOptionsDlg* d = QVOptionsDlg::OpenDialog()) d->EndDialog(IDOK);
  });
  // Ended with IDOK, a result the refused second open does not give, so this call must have run a
  // dialog of its own. It also runs without a session.
  EXPECT_EQ(QVOptionsDlg::Run(QVOptionsDlg::kAbout, &parent, {}, &config, nullptr), IDOK);
}

}  // namespace
