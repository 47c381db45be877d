// The window capture dialog through the fake backend, with scripted outside windows under
// the pointer: picking, dragging back over the dialog, releasing, and the hit test.
#include "ui/settings/QVWindowCaptureDlg.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/CanvasDC.h"
#include "platform/gui/DC.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/PixelCursor.h"
#include "platform/gui/Shell.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/runtime/RuntimeTestSupport.h"

using plat::CDC;
using plat::CRect;
using plat::CWnd;
using plat::GetCursor;
using plat::GetObject;
using plat::LOGBRUSH;
using plat::POINT;
using plat::ReleaseCapture;

using nbui::settings::QVWindowCaptureDlg;

namespace {

// Answers the scripted window for the pointer and records the outlines asked for (0: none).
class PointerWindows : public plat::InterProcessWindows {
 public:
  bool Available(std::string*) override { return true; }
  std::optional<plat::OutsideWindow> WindowUnderPointer() override {
    ++lookups;
    return under;
  }
  std::optional<plat::OutsideWindow> Refresh(const plat::OutsideWindow& w) override { return w; }
  void ShowOutline(const std::optional<plat::OutsideWindow>& w) override { outlines.push_back(w ? w->id : 0); }
  bool TypeText(const plat::OutsideWindow&, const std::string&) override { return false; }

  std::optional<plat::OutsideWindow> under;
  std::vector<uint64_t> outlines;
  int lookups = 0;
};

plat::OutsideWindow Outside(uint64_t id, const std::string& program) {
  plat::OutsideWindow w;
  w.id = id;
  w.windowClass = "Terminal";
  w.pid = static_cast<int64_t>(4000 + id);
  w.startTime = 77;
  w.programName = program;
  return w;
}

struct CaptureDlgTest : testing::Test {
  plat::WindowLayerFakeBackend fake;
  PointerWindows windows;
  std::optional<plat::OutsideWindow> picked = Outside(99, "OLD");
  std::string name = "OLD";
  QVWindowCaptureDlg* dlg = nullptr;
  std::unique_ptr<QVWindowCaptureDlg> owned;
  CRect iconRect, dlgRect;

  CaptureDlgTest() {
    rt_test::AttachMain();
    plat::GuiApplication::EnsureCreated();
    nbui::draw::SetPictureHandleMaker(plat::PictureHandles());
    plat::InterProcessWindows::Install(&windows);
    owned = std::make_unique<QVWindowCaptureDlg>();
    dlg = owned.get();
    dlg->windowOut = &picked;
    dlg->nameOut = &name;
    EXPECT_TRUE(dlg->CreateIndirect(&QVWindowCaptureDlg::Template()));
    dlg->ShowWindow(SW_SHOW);
    dlg->icon.GetWindowRect(&iconRect);
    dlg->GetWindowRect(&dlgRect);
  }
  ~CaptureDlgTest() override {
    owned.reset();
    plat::InterProcessWindows::Install(nullptr);
  }
  POINT Away(int dx = 0) const { return POINT{dlgRect.right + 200 + dx, dlgRect.top + 10}; }
  std::string NameField() const { return dlg->GetDlgItemText(QVWindowCaptureDlg::kName); }
  void StartDrag() {
    fake.MoveMouse(iconRect.CenterPoint());
    fake.PressButton();
  }
};

TEST_F(CaptureDlgTest, PicturesAndCursorAreMadeUpFront) {
  ASSERT_NE(dlg->restBitmap, nullptr);
  ASSERT_NE(dlg->dragBitmap, nullptr);
  EXPECT_NE(dlg->restBitmap, dlg->dragBitmap);
  EXPECT_EQ(dlg->icon.GetBitmap(), dlg->restBitmap);
  for (int32_t mode = 0; mode < 3; ++mode) EXPECT_EQ(dlg->pictures[mode]->mode, mode);
  const plat::PixelCursorImage* cursor = plat::PixelCursorOf(dlg->dragCursor);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->hotSpot.x, cursor->width / 2);
  EXPECT_EQ(cursor->hotSpot.y, cursor->height / 2);
}

TEST_F(CaptureDlgTest, HitTestMovesTheDialogEverywhereButTheIcon) {
  const POINT icon = iconRect.CenterPoint();
  EXPECT_EQ(dlg->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(icon.x, icon.y)), HTCLIENT);
  EXPECT_EQ(dlg->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(dlgRect.left + 3, dlgRect.top + 3)), HTCAPTION);
  EXPECT_EQ(dlg->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(iconRect.right, iconRect.bottom)), HTCAPTION);
}

TEST_F(CaptureDlgTest, PressOnTheIconStartsADragThatClearsThePick) {
  StartDrag();
  EXPECT_EQ(CWnd::GetCapture(), dlg);
  EXPECT_TRUE(dlg->dragging);
  EXPECT_EQ(dlg->icon.GetBitmap(), dlg->dragBitmap);
  EXPECT_EQ(::GetCursor(), dlg->dragCursor);
  EXPECT_FALSE(picked.has_value());
  EXPECT_EQ(NameField(), "");
  EXPECT_TRUE(windows.outlines.empty());
}

TEST_F(CaptureDlgTest, DraggingOutlinesNamesAndReportsTheWindowUnderThePointer) {
  StartDrag();
  windows.under = Outside(7, "XTERM");
  fake.MoveMouse(Away());
  EXPECT_EQ(NameField(), "<  XTERM  >");
  ASSERT_TRUE(picked.has_value());
  EXPECT_EQ(picked->id, 7u);
  EXPECT_EQ(name, "XTERM");
  EXPECT_EQ(windows.outlines, (std::vector<uint64_t>{7}));

  fake.MoveMouse(Away(5));  // the same window: nothing redrawn
  EXPECT_EQ(windows.outlines, (std::vector<uint64_t>{7}));

  windows.under = Outside(8, "GEDIT");
  fake.MoveMouse(Away(10));
  EXPECT_EQ(windows.outlines, (std::vector<uint64_t>{7, 8}));
  EXPECT_EQ(picked->id, 8u);
  EXPECT_EQ(name, "GEDIT");

  // Back over the dialog: the pick is cleared and the outline goes.
  fake.MoveMouse(POINT{dlgRect.left + 5, dlgRect.bottom - 5});
  EXPECT_FALSE(picked.has_value());
  EXPECT_EQ(NameField(), "");
  EXPECT_EQ(windows.outlines.back(), 0u);

  // Nothing under the pointer: nothing reported, no outline.
  windows.under.reset();
  fake.MoveMouse(Away(20));
  EXPECT_FALSE(picked.has_value());
  EXPECT_EQ(NameField(), "");
  EXPECT_EQ(windows.outlines.back(), 0u);
}

TEST_F(CaptureDlgTest, ReleaseKeepsTheOutlinedWindowAndEndsTheDrag) {
  StartDrag();
  windows.under = Outside(7, "XTERM");
  fake.MoveMouse(Away());
  fake.ReleaseButton();
  EXPECT_EQ(windows.outlines, (std::vector<uint64_t>{7, 0}));
  EXPECT_NE(CWnd::GetCapture(), dlg);
  EXPECT_FALSE(dlg->dragging);
  EXPECT_EQ(dlg->icon.GetBitmap(), dlg->restBitmap);
  EXPECT_FALSE(dlg->highlighted.has_value());
  ASSERT_TRUE(picked.has_value());
  EXPECT_EQ(picked->id, 7u);
  EXPECT_EQ(name, "XTERM");
  EXPECT_EQ(NameField(), "<  XTERM  >");

  // Without the drag, moving looks nothing up and changes nothing.
  const int lookups = windows.lookups;
  windows.under = Outside(8, "GEDIT");
  fake.MoveMouse(Away(30));
  EXPECT_EQ(windows.lookups, lookups);
  EXPECT_EQ(picked->id, 7u);
}

TEST_F(CaptureDlgTest, CaptureTakenDuringTheDragEndsItWithNothingPicked) {
  StartDrag();
  windows.under = Outside(7, "XTERM");
  fake.MoveMouse(Away());
  ASSERT_TRUE(picked.has_value());

  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 20, 20), nullptr, 0));
  other.SetCapture();
  EXPECT_FALSE(dlg->dragging);
  EXPECT_EQ(dlg->icon.GetBitmap(), dlg->restBitmap);
  EXPECT_FALSE(dlg->highlighted.has_value());
  EXPECT_EQ(windows.outlines, (std::vector<uint64_t>{7, 0}));
  EXPECT_FALSE(picked.has_value());
  EXPECT_EQ(NameField(), "");

  // The release that follows and later moves do nothing more.
  const int lookups = windows.lookups;
  ReleaseCapture();
  fake.MoveMouse(Away(10));
  fake.ReleaseButton();
  EXPECT_EQ(windows.lookups, lookups);
  EXPECT_EQ(windows.outlines, (std::vector<uint64_t>{7, 0}));
  other.DestroyWindow();
}

TEST_F(CaptureDlgTest, PressOutsideTheIconDoesNotStartADrag) {
  fake.MoveMouse(POINT{dlgRect.left + 6, dlgRect.bottom - 6});
  fake.PressButton();
  EXPECT_FALSE(dlg->dragging);
  EXPECT_EQ(dlg->icon.GetBitmap(), dlg->restBitmap);
  windows.under = Outside(7, "XTERM");
  fake.MoveMouse(Away());
  fake.ReleaseButton();
  EXPECT_EQ(windows.lookups, 0);
  EXPECT_TRUE(windows.outlines.empty());
  EXPECT_EQ(picked->id, 99u);
  EXPECT_EQ(name, "OLD");
}

TEST_F(CaptureDlgTest, StaticsDrawWhiteOnTheDialogColour) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  const LRESULT dialogBrush = dlg->SendMessage(WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(&dc),
                                               reinterpret_cast<LPARAM>(dlg->GetSafeHwnd()));
  CWnd* text = dlg->GetDlgItem(QVWindowCaptureDlg::kIcon);
  const LRESULT staticBrush = dlg->SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(&dc),
                                               reinterpret_cast<LPARAM>(text->GetSafeHwnd()));
  EXPECT_NE(dialogBrush, 0);
  EXPECT_EQ(staticBrush, dialogBrush);
  EXPECT_EQ(dc.GetTextColor(), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
  LOGBRUSH lb{};
  ASSERT_NE(::GetObject(reinterpret_cast<HBRUSH>(dialogBrush), sizeof lb, &lb), 0);
  EXPECT_EQ(lb.lbColor, 0x6F7F6Cu);
}

}  // namespace
