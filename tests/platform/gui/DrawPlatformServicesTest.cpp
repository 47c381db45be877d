/*
 * Exercises the nbui::draw classes on top of the platform window layer. Pixels written through a
 * device context or bitmap handle are read back from the shared buffer, and text and geometry
 * helpers are checked against live controls. DrawPlatformTest installs the platform services once
 * for its suite, while Win32UITest builds a fresh parent, list and combo for each test. Mouse
 * messages travel from a WindowService over a WndServiceHost to a recording handler, and a fake
 * backend counts the invalidations that go the other way.
 */
#include "platform/gui/DrawPlatformServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/CanvasDC.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/DC.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/PixelCursor.h"
#include "platform/gui/TooltipMixin.h"
#include "platform/gui/Win32UI.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "platform/gui/WndServiceHost.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "ui/draw/BitmapBits.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/WindowService.h"

using plat::BITMAP;
using plat::CBS_DROPDOWNLIST;
using plat::CBS_HASSTRINGS;
using plat::CB_ERR;
using plat::CBitmap;
using plat::CComboBox;
using plat::CDC;
using plat::CFont;
using plat::CListBox;
using plat::CRect;
using plat::CWnd;
using plat::ClientToScreen;
using plat::DeleteObject;
using plat::DestroyCursor;
using plat::LBS_HASSTRINGS;
using plat::LB_ERR;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using plat::SIZE;
using plat::TTDT_AUTOPOP;
using plat::TTDT_INITIAL;
using plat::TooltipMixin;
using plat::WndServiceHost;

namespace {

using nbui::draw::BitmapBits;
using nbui::draw::Canvas;

class DrawPlatformTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the installed services are shared by its
  // tests.
  static void SetUpTestSuite() {
    EnsureGuiTestApp();
    plat::InstallPlatformServices(nullptr);
  }
};

TEST_F(DrawPlatformTest, CanvasDcDrawsIntoTheTargetPixelsInPixelCoordinates) {
  Canvas canvas(RECT{100, 50, 140, 70});  // translated: (100, 50) is the first pixel
  canvas.GetView().FillRect(RECT{100, 50, 140, 70}, 0);
  CDC* dc = canvas.GetHdc();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(canvas.GetHdc(), dc);
  EXPECT_EQ(dc->GetBkMode(), TRANSPARENT);
  dc->FillSolidRect(2, 3, 4, 5, RGB(0x10, 0x20, 0x30));
  const BitmapBits& bits = canvas.Target();
  // The canvas is 40 pixels wide (140 - 100), so a pixel sits at y * 40 + x. The fill covers x 2
  // to 5 and y 3 to 7, which makes index 122 its first pixel and 285 its last. RGB keeps red in
  // the low byte, but the buffer holds alpha, red, green, blue from the top, with alpha opaque.
  EXPECT_EQ(bits.pixels[3 * 40 + 2], 0xFF102030u);
  EXPECT_EQ(bits.pixels[7 * 40 + 5], 0xFF102030u);
  // One row below and one column right of the fill: both still hold the 0 from FillRect.
  EXPECT_EQ(bits.pixels[8 * 40 + 5], 0u);
  EXPECT_EQ(bits.pixels[3 * 40 + 6], 0u);

  // Text drawn through it lands in the same pixels.
  CFont font;
  font.CreatePointFont(120, L"Liberation Sans");
  dc->SelectObject(&font);
  dc->SetTextColor(RGB(255, 255, 255));
  dc->TextOut(10, 0, "Wg");
  int lit = 0;
  // Alpha is masked off, so only pure white counts. The low threshold keeps the result independent
  // of exact glyph shapes.
  for (int i = 0; i < 40 * 20; ++i) lit += (bits.pixels[i] & 0x00FFFFFF) == 0x00FFFFFF ? 1 : 0;
  EXPECT_GT(lit, 5);
}

TEST_F(DrawPlatformTest, CanvasBuffersStillPoolAfterADeviceContext) {
  uint32_t* first = nullptr;
  {
    // The inner scope has to end before the second canvas is made, so that this buffer is back in
    // the pool and can be handed out again.
    Canvas c(RECT{0, 0, 16, 16});
    first = c.Target().pixels;
    ASSERT_NE(c.GetHdc(), nullptr);
    c.GetHdc()->FillSolidRect(0, 0, 16, 16, RGB(1, 2, 3));
  }
  Canvas again(RECT{0, 0, 16, 16});
  EXPECT_EQ(again.Target().pixels, first);
  EXPECT_EQ(again.Target().pixels[0], 0xFF010203u);  // same size: old pixels kept
}

TEST_F(DrawPlatformTest, PictureBitmapSharesThePixels) {
  BitmapBits pic;
  pic.Make(8, 4);
  const HBITMAP bmp = pic.CreateHBitmap();
  ASSERT_NE(bmp, nullptr);
  BITMAP bm;
  ASSERT_NE(CBitmap::FromHandle(bmp)->GetBitmap(&bm), 0);
  EXPECT_EQ(bm.bmWidth, 8);
  EXPECT_EQ(bm.bmHeight, 4);
  EXPECT_EQ(CBitmap::FromHandle(bmp)->Bits(), static_cast<void*>(pic.pixels));
  // Written after the handle was created, so finding it through Bits() proves shared memory and
  // not a copy.
  pic.pixels[5] = 0xFF00FF00;
  EXPECT_EQ(static_cast<uint32_t*>(CBitmap::FromHandle(bmp)->Bits())[5], 0xFF00FF00u);
  EXPECT_TRUE(::DeleteObject(bmp));
  // Without a Make call there are no pixels, and the handle is null.
  BitmapBits empty;
  EXPECT_EQ(empty.CreateHBitmap(), nullptr);
}

// Counts how often it is made; draws a diagonal.
class CountingPic : public BitmapBits {
 public:
  // The base call comes first because it provides the pixels drawn into here. The smaller side
  // bounds the diagonal: at 8 by 4 it ends at i = 3, index 27.
  void Make(int32_t w, int32_t h) override {
    ++makes;
    BitmapBits::Make(w, h);
    for (int i = 0; i < std::min(w, h); ++i) pixels[i * w + i] = 0xFF000000;
  }
  int makes = 0;
};

TEST_F(DrawPlatformTest, CursorAtTheSystemSizeWithTheCentreAsHotSpot) {
  CountingPic pic;
  // A size of -1 by -1 gives 32 by 32 here, and a hot spot of -1, -1 gives the centre, 32 / 2 =
  // 16. CreateCursor itself calls Make for that size.
  const HCURSOR c = pic.CreateCursor(SIZE{-1, -1}, POINT{-1, -1});
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(pic.makes, 1);
  const plat::PixelCursorImage* image = plat::PixelCursorOf(c);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 32);
  EXPECT_EQ(image->hotSpot.x, 16);
  EXPECT_EQ(image->hotSpot.y, 16);
  // Index 33 is 1 * 32 + 1, the second pixel of the diagonal, so the cursor holds what the
  // overridden Make drew.
  EXPECT_EQ(image->pixels[33], 0xFF000000u);
  const HCURSOR c2 = pic.CreateCursor(SIZE{32, 32}, POINT{3, 4});
  EXPECT_EQ(pic.makes, 1);  // already that size
  EXPECT_EQ(plat::PixelCursorOf(c2)->hotSpot.x, 3);
  EXPECT_TRUE(DestroyCursor(c));
  EXPECT_TRUE(DestroyCursor(c2));
  // A destroyed handle no longer leads to an image, and destroying it again reports failure.
  EXPECT_EQ(plat::PixelCursorOf(c), nullptr);
  EXPECT_FALSE(DestroyCursor(c));
}

class Win32UITest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiTestApp();
    plat::KeyState::Clear();  // what earlier tests' input left held
    ASSERT_TRUE(parent_.CreateEx(0, "Parent", "", WS_POPUP, CRect(40, 30, 240, 230), nullptr, 0));
    ASSERT_TRUE(list_.Create(WS_CHILD | WS_VISIBLE | LBS_HASSTRINGS, CRect(10, 10, 110, 60), &parent_, 7));
    ASSERT_TRUE(combo_.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS, CRect(10, 70, 110, 90), &parent_,
                              8));
  }
  // The children go first, then the parent that holds them.
  void TearDown() override {
    combo_.DestroyWindow();
    list_.DestroyWindow();
    parent_.DestroyWindow();
  }
  CWnd parent_;
  CListBox list_;
  CComboBox combo_;
};

TEST_F(Win32UITest, ListTextsPassAThousandAndTwentyFourUnitBuffer) {
  // One unit of the buffer is for the terminator, so 1023 characters fit and 1024 do not. A text
  // that is too long reads back as empty, not cut, just like a missing index or a null list.
  const std::string fits(1023, 'a');
  const std::string tooLong(1024, 'b');
  EXPECT_EQ(plat::Win32UI::ListBoxAddString(&list_, fits), 0);
  list_.AddString(tooLong.c_str());  // put in past the helper's limit
  EXPECT_EQ(plat::Win32UI::ListBoxGetText(&list_, 0), fits);
  EXPECT_EQ(plat::Win32UI::ListBoxGetText(&list_, 1), "");
  EXPECT_EQ(plat::Win32UI::ListBoxGetText(&list_, 9), "");
  // Going in, texts are cut at 1023 units and bad bytes replaced.
  EXPECT_EQ(plat::Win32UI::ListBoxAddString(&list_, tooLong), 2);
  EXPECT_EQ(plat::Win32UI::ListBoxGetText(&list_, 2).size(), 1023u);
  // 0xC3 opens a two-byte UTF-8 sequence that never ends, so it becomes U+FFFD. Inserting at 0
  // moves the text of a's from index 0 to 1, where the search below finds it.
  plat::Win32UI::ListBoxInsertString(&list_, "x\xC3", 0);
  EXPECT_EQ(plat::Win32UI::ListBoxGetText(&list_, 0), "x\xEF\xBF\xBD");
  EXPECT_EQ(plat::Win32UI::ListBoxFindString(&list_, "aaa"), 1);
  EXPECT_EQ(plat::Win32UI::ListBoxFindString(&list_, "zzz"), LB_ERR);
  EXPECT_EQ(plat::Win32UI::ListBoxGetText(nullptr, 0), "");
}

TEST_F(Win32UITest, ComboSearchesCompareTheFirstItemLast) {
  for (const char* s : {"apple", "apricot", "banana"}) plat::Win32UI::ComboAddString(&combo_, s);
  // The search begins after item 0 and wraps round, so "apricot" wins over "apple". "APP" fits
  // only "apple", reached last, and shows that case is ignored.
  EXPECT_EQ(plat::Win32UI::ComboFindString(&combo_, "ap"), 1);
  EXPECT_EQ(plat::Win32UI::ComboFindString(&combo_, "APP"), 0);
  EXPECT_EQ(plat::Win32UI::ComboFindStringExact(&combo_, "banana"), 2);
  EXPECT_EQ(plat::Win32UI::ComboFindStringExact(&combo_, "ban"), CB_ERR);
  EXPECT_EQ(plat::Win32UI::ComboGetLBText(&combo_, 1), "apricot");
  // A start of -1 searches from the first item. Unlike the find calls, this one also moves the
  // selection.
  EXPECT_EQ(plat::Win32UI::ComboSelectString(&combo_, "b", -1), 2);
  EXPECT_EQ(combo_.GetCurSel(), 2);
}

TEST_F(Win32UITest, RectanglesOfNoWindowAreZero) {
  const RECT none = plat::Win32UI::GetClientRect(nullptr);
  EXPECT_EQ(none.right, 0);
}

TEST_F(Win32UITest, WindowTextsInUtf8) {
  // The last argument counts bytes: three letters plus two bytes for the accented one.
  EXPECT_TRUE(plat::Win32UI::SetWindowText(parent_.GetSafeHwnd(), "caf\xC3\xA9", 5));
  EXPECT_EQ(parent_.GetWindowTextString(), "caf\xC3\xA9");
  // The literal is split because \xFF followed by b would be read as one longer hex escape.
  EXPECT_TRUE(plat::Win32UI::SetWindowText(parent_.GetSafeHwnd(), "a\xFF" "b", 3));  // still set
  EXPECT_EQ(parent_.GetWindowTextString(), "a\xEF\xBF\xBD" "b");
}

// A handler over the whole window that records what it sees.
class Recorder : public nbui::draw::IMouseHandler {
 public:
  bool OnMouseMove(uint32_t, POINT p) override { return Note("move", p); }
  bool OnLButtonDown(uint32_t flags, POINT p) override { return Note("down" + std::to_string(flags), p); }
  bool HitTest(POINT) override { return true; }
  // Builds entries such as "down1@12,13", where 1 is the flags value MK_LBUTTON. Returning true
  // reports the event as handled.
  bool Note(const std::string& what, POINT p) {
    log.push_back(what + "@" + std::to_string(p.x) + "," + std::to_string(p.y));
    return true;
  }
  std::vector<std::string> log;
};

TEST_F(Win32UITest, WindowServiceOverAWindowOfTheWindowLayer) {
  WndServiceHost host(&parent_);
  nbui::draw::WindowService service(&host, nullptr, nullptr);
  auto rec = std::make_shared<Recorder>();
  service.AddMouseHandler(rec);
  EXPECT_EQ(service.GetClientRect().right, plat::Win32UI::GetClientRect(parent_.GetSafeHwnd()).right);
  const RECT wr = plat::Win32UI::GetWindowRect(parent_.GetSafeHwnd());
  // The list's client origin in screen coordinates, less the parent's window origin, gives the
  // list's offset inside the host. The point (2, 3) of the message is added to that offset in the
  // expected entry.
  POINT listOrigin{0, 0};
  ::ClientToScreen(list_.GetSafeHwnd(), &listOrigin);
  MSG m;
  m.hwnd = list_.GetSafeHwnd();  // a child's message, in the host's window coordinates
  m.message = WM_LBUTTONDOWN;
  m.wParam = MK_LBUTTON;
  m.lParam = MAKELPARAM(2, 3);
  EXPECT_TRUE(service.HandleMessage(m));
  ASSERT_EQ(rec->log.size(), 1u);
  EXPECT_EQ(rec->log[0], "down1@" + std::to_string(listOrigin.x + 2 - wr.left) + "," +
                             std::to_string(listOrigin.y + 3 - wr.top));
  EXPECT_FALSE(service.IsTrackingLeave());  // only the host's own moves start tracking
  m.hwnd = parent_.GetSafeHwnd();
  m.message = WM_MOUSEMOVE;
  service.HandleMessage(m);
  EXPECT_TRUE(service.IsTrackingLeave());
  service.Invalidate(POINT{30, 20}, POINT{10, 5});  // corners in any order
}

TEST(WndServiceHostTest, InvalidatesTheWindowAndAnswersZerosWithoutOne) {
  EnsureGuiTestApp();
  plat::WindowLayerFakeBackend fake;
  CWnd wnd;
  WndServiceHost host(&wnd);
  nbui::draw::WindowService service(&host, nullptr, nullptr);
  const RECT none = service.GetClientRect();
  EXPECT_EQ(none.right, 0);  // no handle yet
  service.Invalidate(POINT{1, 1}, POINT{2, 2});  // nothing to invalidate, no harm
  ASSERT_TRUE(wnd.CreateEx(0, "W", "", WS_POPUP | WS_VISIBLE, CRect(10, 20, 110, 70), nullptr, 0));
  EXPECT_EQ(service.GetClientRect().right, 100);
  // Read after creation, which may itself invalidate the visible window; only the difference made
  // by the next call is checked.
  const int before = plat::WindowLayerFakeBackend::PeerOf(wnd)->invalidations;
  service.Invalidate(POINT{30, 20}, POINT{10, 5});
  EXPECT_EQ(plat::WindowLayerFakeBackend::PeerOf(wnd)->invalidations, before + 1);
  EXPECT_TRUE(host.TrackMouseLeave());
  wnd.DestroyWindow();
}

TEST_F(Win32UITest, TooltipMixinCoversTheWindowWithOneTool) {
  TooltipMixin tip;
  tip.InitTooltip(&parent_);
  EXPECT_EQ(tip.Tooltip().GetDelayTime(TTDT_INITIAL), 1000);
  EXPECT_EQ(tip.Tooltip().GetDelayTime(TTDT_AUTOPOP), 5000);
  tip.AddTool(&parent_, "Index");
  tip.AddTool(&parent_, "Index 2");  // a new description replaces the old
  EXPECT_EQ(tip.Tooltip().GetToolCount(), 1);
  EXPECT_EQ(tip.RelayEvent(&parent_, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)), 0);
  EXPECT_EQ(tip.RelayEvent(&parent_, WM_KEYDOWN, 0, 0), 0);
  // The tooltip window goes before TearDown destroys the parent it was set up on.
  tip.Tooltip().DestroyWindow();
}

}  // namespace
