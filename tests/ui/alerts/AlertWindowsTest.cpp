// The alert windows on the fake window layer: the popup (its lines and height, cascade and
// the moved origin, a place off every monitor, blinking in virtual time, no focus taken, the
// "CloseAlertPopup" key and the main window's command closing the oldest); the Alerts window
// (pending and fired rows, the group's symbol, delete through the alert map); the add
// dialog's keys and controls.
#include <gtest/gtest.h>

#include <thread>

#include "tests/support/TestFrameEnvironment.h"
#include "Business/alerts/LiveAlert.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "config/QVConfigAlerts.h"
#include "platform/core/Clock.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "platform/gui/WndLayer.h"
#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/OneMonitor.h"
#include "tests/support/ParentWindowHost.h"
#include "tests/support/PressKey.h"
#include "tests/support/QueuePump.h"
#include "ui/alerts/AlertTexts.h"
#include "ui/alerts/InstallAlertWindows.h"
#include "ui/alerts/PAlertAddStockDlg.h"
#include "ui/alerts/QVAlertDlg.h"
#include "ui/alerts/QVAlertsWnd.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/EditRadio.h"
#include "ui/controls/EditSpin.h"
#include "ui/controls/StockInput.h"
#include "ui/settings/QVOptionsDlg.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/base/QVScreen.h"
#include "ui/grid/GridCells.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/DrawnBoxRecorder.h"
#include "tests/support/FakeMessageLog.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::QVFrameWnd;
using nbui::frame::SetLayoutTypeMaker;

using nbui::grid::StringCell;
using nbconfig::AddAlert;
using nbconfig::AddEntry;
using nbconfig::AlertLogEntry;
using nbconfig::AlertParams;
using nbconfig::QVConfig;
using nbconfig::QVConfigAlerts;
using nbconfig::QVKeyStroke;
using plat::CRect;
using plat::CWnd;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using plat::WndLayer;
using nbui::alerts::AlertRow;
using nbui::alerts::AlertsWndHooks;
using nbui::alerts::InstallAlertsWnd;
using nbui::alerts::PAlertAddStockDlg;
using nbui::alerts::QVAlertDlg;
using nbui::alerts::QVAlertsWnd;
using nbcommands::QVConfigCommands;
using nbcommands::RegisterCommandsLibrary;
namespace alertcols = nbui::alerts::alertcols;

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::SetScreenDpiProvider;

namespace alertwindows {
namespace {

struct AlertWindows : testing::Test {
  nbtest::TestCommandManager commands_;
  bool guiReady = (plat::GuiApplication::EnsureCreated(), rt_test::AttachMain(), RegisterCommandsLibrary(), true);
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  QVConfigAlerts& alerts = *config.Alerts();
  std::unique_ptr<QVFrameWnd> frame;

  AlertWindows() {
    SetScreenDpiProvider([] { return std::make_pair(96, 96); });
    nbtest::UseOneMonitor(fake, RECT{0, 0, 1920, 1080});
    QVConfig::current = &config;
    config.Init();
  }
  ~AlertWindows() override {
    for (CWnd* popup : std::vector<CWnd*>(frame ? frame->alertPopups : std::vector<CWnd*>{}))
      if (popup && popup->GetSafeHwnd()) popup->DestroyWindow();
    frame.reset();
    nbtest::PumpPending();
    QVConfig::current = nullptr;
    SetScreenDpiProvider(nullptr);
  }
  QVFrameWnd& Frame() {
    if (!frame) {
      frame = std::make_unique<QVFrameWnd>(nbtest::TestFrameEnvironment(&config));
      frame->postModifierText = [](const std::string&) {};
      EXPECT_TRUE(frame->CreateMainWindow());
    }
    return *frame;
  }
  QVAlertDlg* Popup(double price, uint64_t volume, const std::string& note = {}) {
    return new QVAlertDlg("IBM", price, 2, volume, note, 1, POINT{100, 200}, false, &Frame(), 1);
  }
  static RECT Place(CWnd* w) {
    RECT r{};
    w->GetWindowRect(&r);
    return r;
  }
};

TEST_F(AlertWindows, PopupLinesCascadeOriginAndBlink) {
  alerts.CascadeAlertPopups.Set(true, true);
  Frame();
  const HWND activeBefore = WndLayer::Active();
  QVAlertDlg* a = Popup(120.5, 0, "buy more when it gets there and sell the rest at noon");
  QVAlertDlg* b = Popup(0, 1000);
  QVAlertDlg* c = Popup(5, 0);
  EXPECT_EQ(QVAlertDlg::OpenCount(), 3);
  EXPECT_EQ(WndLayer::Active(), activeBefore) << "no popup takes the activation";
  // 0, 25 and 50 points right of and below the origin; two note lines make 34 points more.
  const LONG x[] = {100, 125, 150};
  QVAlertDlg* popups[] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Place(popups[i]).left, x[i]) << i;
    EXPECT_EQ(Place(popups[i]).top, 100 + x[i]) << i;
  }
  EXPECT_EQ(Place(a).bottom - Place(a).top, DpiPoints::ToPixels(50 + 34));
  EXPECT_EQ(Place(b).bottom - Place(b).top, DpiPoints::ToPixels(50));
  EXPECT_EQ(a->Layout()->secondText->text, "IBM $120.50");
  // The placements did not move the origin; a moved popup does.
  EXPECT_EQ(alerts.AlertDlgLeftOrigin.value, 0);
  b->SetWindowPos(static_cast<const CWnd*>(nullptr), 300, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(alerts.AlertDlgLeftOrigin.value, 300);
  EXPECT_EQ(alerts.AlertDlgTopOrigin.value, 400);
  // A price alert blinks every 0.75 s, a volume-only one every 1.5 s.
  fake.Advance(750);
  EXPECT_EQ(a->blinks, 1);
  EXPECT_EQ(b->blinks, 0);
  fake.Advance(750);
  EXPECT_EQ(a->blinks, 2);
  EXPECT_EQ(b->blinks, 1);
  // The main window's "CloseAlertPopup" closes the oldest first.
  Frame().SendMessage(WM_COMMAND, QVFrameWnd::kCmdCloseAlertPopup, 0);
  ASSERT_EQ(Frame().alertPopups.size(), 2u);
  EXPECT_EQ(Frame().alertPopups.front(), static_cast<CWnd*>(b));
  EXPECT_EQ(QVAlertDlg::OpenCount(), 2);
}

// Reads whether the symbol fields' flag is up each time the interface thread reads the time
// (the popup reads it for its title while it is made).
class FlagSampler final : public plat::UtcClock {
 public:
  int64_t NowTicks() override {
    if (std::this_thread::get_id() == main_) samples.push_back(nbui::controls::AlertDialogOpening());
    return 1'767'225'600LL * 10'000'000LL;
  }
  std::vector<bool> samples;

 private:
  std::thread::id main_ = std::this_thread::get_id();
};

// The program's popup, as a firing alert makes it, raises the symbol fields' flag while it is
// made and puts it back after; the settings dialog's caption stays active while popups are
// open on screen.
TEST_F(AlertWindows, APopupBeingMadeRaisesTheSymbolFieldsFlagAndOpenPopupsHoldTheCaption) {
  nbui::alerts::InstallAlertWindows();
  nbui::alerts::FrameAlertPopups popups(Frame());
  auto& options = nbui::settings::OptionsDialogEnvironment::Instance();
  ASSERT_TRUE(options.openAlertPopups);
  nbalerts::AlertPopupRequest request;
  request.symbol = "IBM";
  request.price = 12.5;
  request.left = 100;
  request.top = 200;
  for (const bool before : {false, true}) {
    SCOPED_TRACE(before);
    nbui::controls::AlertDialogOpening() = before;
    FlagSampler sampler;
    plat::SetUtcClock(&sampler);
    popups.Show(request);
    plat::SetUtcClock(nullptr);
    ASSERT_FALSE(sampler.samples.empty());
    EXPECT_TRUE(sampler.samples.front()) << "raised while the popup is made";
    EXPECT_EQ(nbui::controls::AlertDialogOpening(), before) << "put back as it was";
  }
  nbui::controls::AlertDialogOpening() = false;
  EXPECT_EQ(QVAlertDlg::OpenCount(), 2);
  EXPECT_EQ(options.openAlertPopups(), 2) << "the popups on screen hold the caption";
  for (HWND window : plat::TopLevelWindowsInZOrder())
    if (auto* shown = dynamic_cast<QVAlertDlg*>(plat::CWnd::FromHandle(window)))
      EXPECT_EQ(shown->owner, &Frame()) << "over the frame they were handed";
  options = {};
}

// With the main frame shown, a popup opens at its origin (the screen's corner at the first
// start) and the add dialog directly above its caller, left edges aligned, over the frame's
// strips when the caller lies right under them.
TEST_F(AlertWindows, PopupsOpenAtTheirOriginAndTheAddDialogRightAboveItsCaller) {
  Frame().ShowWindow(SW_SHOW);
  RECT strip{};
  Frame().GetWindowRect(&strip);
  ASSERT_GT(strip.bottom, strip.top);
  auto* popup = new QVAlertDlg("IBM", 1, 2, 0, "", 1, POINT{0, 0}, false, &Frame(), 0);
  EXPECT_EQ(Place(popup).left, 0);
  EXPECT_EQ(Place(popup).top, 0);
  const int callerTop = strip.bottom + 400;
  PAlertAddStockDlg dialog(&config, nullptr, "ABCD", 2, 21.5, RECT{100, callerTop, 400, callerTop + 300}, &Frame());
  ASSERT_TRUE(dialog.Create(PAlertAddStockDlg::kTemplate, &Frame()));
  const RECT r = Place(&dialog);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.bottom, callerTop) << "directly above the caller";
  dialog.DestroyWindow();
  // A caller right under the strips: the room above is too small, and the fitted rectangle
  // lies at the work area's top, over the strips.
  PAlertAddStockDlg under(&config, nullptr, "ABCD", 2, 21.5, RECT{100, strip.bottom, 400, strip.bottom + 300}, &Frame());
  ASSERT_TRUE(under.Create(PAlertAddStockDlg::kTemplate, &Frame()));
  EXPECT_EQ(Place(&under).left, 100);
  EXPECT_EQ(Place(&under).top, 0);
  under.DestroyWindow();
}

TEST_F(AlertWindows, APlaceOffEveryMonitorIsFittedAndTheKeyClosesThePopup) {
  auto* far = new QVAlertDlg("IBM", 1, 2, 0, "", 2, POINT{5000, 5000}, false, &Frame(), 0);
  const RECT r = Place(far);
  EXPECT_LE(r.right, 1920);
  EXPECT_LE(r.bottom, 1080);
  // Ctrl+F9 bound to "CloseAlertPopup" closes the popup that has the key.
  auto* commands = dynamic_cast<QVConfigCommands*>(config.Commands());
  ASSERT_NE(commands, nullptr);
  const QVKeyStroke key = QVKeyStroke::Of(VK_F9, QVKeyStroke::kCtrl);
  commands->CommandMap.Set({{key, "CloseAlertPopup"}}, true);
  EXPECT_EQ(far->CloseKey(), key.code);
  plat::KeyState::SetDown(VK_CONTROL, true);
  EXPECT_TRUE(nbtest::PressKey(*far, VK_F9));
  plat::KeyState::Clear();
  EXPECT_TRUE(Frame().alertPopups.empty());
}

TEST_F(AlertWindows, AlertsWindowRowsFollowTheGroupAndDeleteGoesThroughTheMap) {
  InstallAlertsWnd();
  AlertParams p;
  AddAlert(alerts.AlertMap, {"IBM", 12.5, 0, 0}, p);
  AddAlert(alerts.AlertMap, {"IBM", 12.5, 1000, 0}, p);
  AddAlert(alerts.AlertMap, {"MSFT", 30, 0, 0}, p);
  AlertLogEntry fired{"IBM", 11, 0, 1, "", "IBM reached $11.00", plat::UtcNowTicks(), 0xFF00FF, 0};
  AddEntry(alerts.AlertLog, 7, fired);
  CWnd host;
  host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0);
  nbtest::ParentWindowHost::Parent parent;
  parent.w = &host;
  auto layout = CreateLayoutForType("Alerts", &config);
  ASSERT_NE(layout, nullptr);
  layout->parentWindow = &parent;
  layout->rect = RECT{0, 0, 400, 300};
  auto* wnd = dynamic_cast<QVAlertsWnd*>(layout->creator(nbtest::TestContext()));
  ASSERT_NE(wnd, nullptr);
  ASSERT_TRUE(wnd->Create(layout));
  auto settle = [&] {
    nbtest::PumpPending();
    fake.Advance(100);
    nbtest::PumpPending();
  };
  settle();
  wnd->UpdateWnd();
  settle();
  auto texts = [&] {
    std::vector<std::string> out;
    for (const auto& row : wnd->GetShownRows())
      if (auto* a = dynamic_cast<AlertRow*>(row.second.get())) out.push_back(a->Message());
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(texts(), (std::vector<std::string>{"IBM reached $11.00", "Pending Price Alert IBM $12.50",
                                               "Pending Price Alert MSFT $30.00", "Pending Volume Alert IBM 1,000"}));
  for (const auto& row : wnd->GetShownRows())
    if (auto* a = dynamic_cast<AlertRow*>(row.second.get()))
      EXPECT_EQ(a->GetTextColor(), a->IsPending() ? 0xFFFFFFu : 0xFF00FFu) << a->Message();
  // The group's symbol filters; the rows interleave by their texts.
  wnd->symbolFilter.Set("MSFT", true);
  wnd->UpdateWnd();
  settle();
  EXPECT_EQ(texts(), std::vector<std::string>{"Pending Price Alert MSFT $30.00"});
  AlertRow a, b;
  a.SetCell(alertcols::COL_MESSAGE, std::make_shared<StringCell>("IBM reached"));
  b.SetCell(alertcols::COL_MESSAGE, std::make_shared<StringCell>("Pending Price Alert IBM"));
  EXPECT_LT(a.CompareSequence(b), 0);
  // Delete on a pending row after the question: the row leaves the map and the window.
  nbtest::DrawnBoxRecorder asked(VK_RETURN);  // answers Yes
  wnd->menuRow = wnd->GetShownRows().front().second;
  wnd->menuColumn = 0;
  wnd->DeleteAlert();
  EXPECT_TRUE(asked.Texts().empty()) << "a menu over the first column does nothing";
  wnd->menuColumn = 1;
  wnd->DeleteAlert();
  EXPECT_EQ(asked.Texts(), std::vector<std::string>{"Are you sure you want to delete the alert?"});
  EXPECT_EQ(alerts.AlertMap.Find({"MSFT", 30, 0, 0}), nullptr);
  settle();
  EXPECT_TRUE(texts().empty()) << "the window follows the map";
  // A fired row is neither edited nor deleted.
  wnd->symbolFilter.Set("", true);
  wnd->UpdateWnd();
  settle();
  for (const auto& row : wnd->GetShownRows())
    if (auto* r = dynamic_cast<AlertRow*>(row.second.get()); r && !r->IsPending()) wnd->menuRow = row.second;
  asked.Clear();
  wnd->DeleteAlert();
  EXPECT_TRUE(asked.Texts().empty());
  AlertsWndHooks::Instance() = AlertsWndHooks{};
  wnd->DestroyWindow();
  delete wnd;
  SetLayoutTypeMaker("Alerts", nullptr);
  SetLayoutTypeMaker("Alerts2", nullptr);
}

TEST_F(AlertWindows, AddDialogKeysControlsAndTheNoteFilter) {
  CWnd host;
  host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 600, 800, 900), nullptr, 0);
  nbtest::FakeMessageLog lines;  // the message log's lines
  PAlertAddStockDlg dialog(&config, &lines, "ABCD", 2, 21.5, RECT{100, 700, 400, 900}, &host);
  ASSERT_TRUE(dialog.Create(PAlertAddStockDlg::kTemplate, &host));
  // Above the caller, left edges aligned.
  RECT r{};
  dialog.GetWindowRect(&r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.bottom, 700);
  EXPECT_EQ(dialog.priceSpin->GetText(), "21.50");
  EXPECT_TRUE(dialog.okPicture->enabled);
  auto key = [&](UINT message, WPARAM code) {
    MSG m{};
    m.hwnd = dialog.GetSafeHwnd();
    m.message = message;
    m.wParam = code;
    return dialog.PreTranslateMessage(&m);
  };
  // Up at the dialog: the previous kind (Last -> Ask), Down the next.
  EXPECT_EQ(dialog.state.priceKind, 100);
  EXPECT_TRUE(key(WM_KEYDOWN, VK_UP));
  EXPECT_EQ(dialog.state.priceKind, 102);
  EXPECT_TRUE(key(WM_KEYDOWN, VK_DOWN));
  EXPECT_TRUE(key(WM_KEYDOWN, VK_DOWN));
  EXPECT_EQ(dialog.state.priceKind, 101);
  // Tab toggles price and volume.
  key(WM_KEYDOWN, VK_TAB);
  EXPECT_TRUE(dialog.state.volumeMode);
  EXPECT_EQ(dialog.volumeSpin->GetText(), "100");
  key(WM_KEYDOWN, VK_TAB);
  EXPECT_FALSE(dialog.state.volumeMode);
  // "|" and "@" never reach the note.
  EXPECT_TRUE(key(WM_CHAR, '|'));
  EXPECT_TRUE(key(WM_CHAR, '@'));
  // Swatch 1 selects pink.
  dialog.OnColorClicked(dialog.swatch[1].get());
  EXPECT_EQ(dialog.state.colour, 1);
  // A price of 0 cannot be stored: OK stays disabled and does nothing.
  dialog.state.price = 0;
  dialog.UpdateOk();
  EXPECT_FALSE(dialog.okPicture->enabled);
  dialog.OnOK();
  EXPECT_TRUE(lines.Texts().empty());
  EXPECT_EQ(alerts.AlertMap.Size(), 0u);
  dialog.state.price = 21.5;
  dialog.OnOK();
  EXPECT_EQ(lines.Texts(), std::vector<std::string>{"ABCD $21.50 added to alerts"});
}

// Return presses OK wherever the focus is in the dialog, as the keys come through the window
// layer: at the dialog as it opens, and after a note typed into the note box.
TEST_F(AlertWindows, ReturnThroughTheLayersKeysPressesOk) {
  struct Case {
    const char* typed;  // letters typed first (they go to the note)
    const char* note;   // the stored alert's note
    double price;
    const char* line;
  };
  for (const Case& c : std::vector<Case>{{"", "", 21.5, "ABCD $21.50 added to alerts"},
                                         {"BUY", "BUY", 22.5, "ABCD $22.50 added to alerts"}}) {
    SCOPED_TRACE(c.typed);
    CWnd host;
    host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 600, 800, 900), nullptr, 0);
    nbtest::FakeMessageLog lines;  // the message log's lines
    PAlertAddStockDlg dialog(&config, &lines, "ABCD", 2, c.price, RECT{100, 700, 400, 900}, &host);
    ASSERT_TRUE(dialog.Create(PAlertAddStockDlg::kTemplate, &host));
    dialog.ShowWindow(SW_SHOW);
    dialog.SetFocus();
    nbtest::PumpPending();
    for (const char* k = c.typed; *k; ++k) {
      fake.KeyDown(static_cast<UINT>(*k), std::u16string(1, static_cast<char16_t>(*k)));
      fake.KeyUp(static_cast<UINT>(*k));
      nbtest::PumpPending();
    }
    if (*c.typed) ASSERT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&dialog.noteEdit));
    const CWnd* focusBefore = CWnd::GetFocus();
    fake.KeyDown(VK_RETURN, u"\r");
    fake.KeyUp(VK_RETURN);
    nbtest::PumpPending();
    EXPECT_EQ(lines.Texts(), std::vector<std::string>{c.line});
    EXPECT_TRUE(dialog.ended);
    EXPECT_FALSE(dialog.GetSafeHwnd() && CWnd::GetFocus() == &dialog.noteEdit && focusBefore != &dialog.noteEdit)
        << "Return moved the focus to the note";
    EXPECT_EQ(dialog.state.note, c.note);
    if (dialog.GetSafeHwnd()) dialog.DestroyWindow();
    host.DestroyWindow();
  }
}

}  // namespace
}  // namespace alertwindows
