// Pictures of the shared looks drawn offscreen with the real text renderer and the resource
// library's bitmaps, compared with golden PNGs (NB_UPDATE_GOLDENS=1 rewrites them).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/GdiObjects.h"
#include "platform/gui/QtTextMeasurer.h"
#include "res/NimbrelRes.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/support/PictureCompare.h"
#include "tests/ui/draw/PngFile.h"
#include "ui/controls/BuiltInLayouts.h"
#include "ui/controls/CColorPickerDlg.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVComboCtrl.h"
#include "ui/controls/QVMessageBox.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/EditHighlightGroup.h"
#include "ui/controls/EditSpin.h"
#include "ui/controls/NBScrollBar.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/QVTabButton.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ResourceBitmaps.h"
#include "ui/draw/TextRenderer.h"
#include "ui/draw/UIStyle.h"
#include "ui/draw/WindowService.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
namespace ResourceBitmaps = nbui::draw::ResourceBitmaps;

using plat::CRect;
using plat::CWnd;
using plat::MSG;
using plat::ODA_DRAWENTIRE;
using plat::POINT;
using plat::QtTextMeasurer;
using plat::RECT;
using plat::SBS_HORZ;
using plat::SBS_VERT;
using plat::SCROLLINFO;
using plat::SIF_ALL;

using nbui::draw::ClearUIStyleSettings;
using nbui::draw::ClickText;
using nbui::draw::SetUIStyle;
using nbui::controls::CColorPickerDlg;
using nbui::controls::EditDrop;
using nbui::controls::EditHighlightGroup;
using nbui::controls::EditSpin;
using nbui::controls::EditSpinImpl;
using nbui::controls::FormLayout;
using nbui::controls::MakeOptionsDlgLayout;
using nbui::controls::NBPDMsgBox;
using nbui::controls::NBPopupMenu;
using nbui::controls::NBScrollBar;
using nbui::controls::QVCheckBox;
using nbui::controls::QVComboCtrl;
using nbui::controls::QVForm;
using nbui::controls::QVResources;
using nbui::controls::QVTabButton;
using nbui::controls::ScaleColor;
using nbui::controls::SetFormShownHook;

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::SetScreenDpiProvider;

namespace {

// Text is measured with the real renderer in every test of this binary: the shared
// measurers keep the renderer they were made with, whichever test makes them first.
struct RealTextEnvironment : ::testing::Environment {
  // Runs before the first test of the binary, so the factory is in place by the time anything
  // measures text.
  void SetUp() override {
    EnsureGuiTestApp();
    nbui::draw::TextRenderer::SetFactory([] { return std::make_unique<QtTextMeasurer>(); });
  }
};
::testing::Environment* const kRealText = ::testing::AddGlobalTestEnvironment(new RealTextEnvironment);

struct ScreenshotTest : ::testing::Test {
  void SetUp() override {
    EnsureGuiTestApp();
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    plat::SetBitmapResourceFinder(&NimbrelRes_FindBitmap);
    // The loader captures this fixture and reads from its resources, so it must not stay installed
    // after the test.
    ResourceBitmaps::SetLoader([this](int id) { return res.GetBitmapBits(id); });
    // Built last, once the DPI and both bitmap sources are set, so whatever the layouts take from
    // them is this test's.
    res.BuildBuiltInLayouts();
  }
  void TearDown() override {
    // The loader goes before the resources it reads are shut down.
    ResourceBitmaps::SetLoader({});
    plat::SetBitmapResourceFinder(nullptr);
    SetScreenDpiProvider(nullptr);
    // Several tests choose a style, and the setting is not part of the fixture; without this it
    // would carry over into the next test.
    ClearUIStyleSettings();
    res.Shutdown();
  }

  // The background is drawn first because it would cover the elements, which follow in list order
  // with later ones on top.
  static void Draw(nbui::draw::Canvas& canvas, const FormLayout& layout) {
    layout.background->Draw(canvas);
    for (const auto& e : layout.elements) e->Draw(canvas);
  }
  // The canvas is as large as the background and lives only in this call, so its pixels are copied
  // out into the returned image.
  static PngImage Shot(const FormLayout& layout) {
    const RECT r = layout.background->Rect();
    nbui::draw::Canvas canvas(r);
    Draw(canvas, layout);
    return CopyView(canvas.GetView());
  }

  // An instance of its own rather than the shared one from QVResources::Get(), so it can be built
  // and shut down for each test.
  QVResources res;
};

TEST_F(ScreenshotTest, RoundedLoginBackground) {
  // The comparison returns text instead of a flag, so the test report shows what it had to say
  // when the pictures differ.
  EXPECT_EQ(CompareWithGolden("login_background", Shot(*res.GetFormLayout("QVLoginDlg")), nbtest::kWindowShotTolerance),
            "");
}

TEST_F(ScreenshotTest, SettingsPageWithGroupFrames) {
  EXPECT_EQ(CompareWithGolden("page_order_groups", Shot(*res.GetFormLayout("QVFormWindowsOrder")),
                              nbtest::kWindowShotTolerance),
            "");
}

TEST_F(ScreenshotTest, OptionsDialogWithARowOfTabs) {
  // Chosen before the layout is made and drawn, so both steps see the same style.
  SetUIStyle(3);
  const auto layout = MakeOptionsDlgLayout();
  nbui::draw::Canvas canvas(layout->background->Rect());
  Draw(canvas, *layout);
  std::vector<std::unique_ptr<QVTabButton>> tabs;
  // The running left edge of the row: LayoutInRow moves it on by each tab's width less one pixel.
  int x = DpiPoints::ToPixels(8);
  for (const char* caption : {"General", "Trading", "Windows", "Linking"}) {
    // Added before its look is chosen, so size() is 1 for "General", which gets look 2, that of a
    // row's first tab. The other three see sizes 2 to 4 and get look 0.
    tabs.push_back(std::make_unique<QVTabButton>(caption, nullptr, false));
    // This test's own looks, made at 96 DPI (the process-wide ones keep the DPI of their
    // first use, which another test may have chosen).
    tabs.back()->currentLook = res.buttonLooks[tabs.size() == 1 ? 2 : 0].get();
    // The tabs borrow these looks; the fixture's resources own them and outlive the local vector.
    tabs.back()->otherLook = res.buttonLooks[1].get();
    // Has to follow the change of looks, because the widths are measured with the current look.
    tabs.back()->LayoutInRow(x, 1);
  }
  tabs[1]->isCurrent = true;
  // Bottom of the z-order first, the current tab on top.
  for (auto& t : tabs)
    if (!t->isCurrent) t->PaintLook(canvas, t->normalRect);
  // "Trading" is drawn at its larger rectangle over its neighbours, so painting it earlier would
  // let them cut into its edges.
  tabs[1]->PaintLook(canvas, tabs[1]->currentRect);
  EXPECT_EQ(CompareWithGolden("options_tabs", CopyView(canvas.GetView()), nbtest::kWindowShotTolerance), "");
}

TEST_F(ScreenshotTest, BothFacesOfAnAlert) {
  // One alert serves both pictures: the texts set here stay, and Blink switches the face between
  // the two shots.
  const auto alert = res.MakeAlertDlgLayout(1);
  alert->titleText->text = "MSFT";
  alert->secondText->text = "Last above 410.00";
  EXPECT_EQ(CompareWithGolden("alert_silver", Shot(*alert), nbtest::kWindowShotTolerance), "");
  alert->Blink();
  EXPECT_EQ(CompareWithGolden("alert_signal", Shot(*alert), nbtest::kWindowShotTolerance), "");
}

}  // namespace

namespace {

// A host window of the real layer for controls that measure themselves against a window.
struct ControlShots : ScreenshotTest {
  // The base goes first, so the DPI is already pinned when the host window is made; TearDown
  // undoes the two in the opposite order.
  void SetUp() override {
    ScreenshotTest::SetUp();
    ASSERT_TRUE(host.CreateEx(0, "H", "", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
  }
  void TearDown() override {
    host.DestroyWindow();
    ScreenshotTest::TearDown();
  }
  CWnd host;
};

// A bar over the host with its range, page and position.
void SetBarRange(NBScrollBar& bar, int nMax, UINT page, int pos) {
  SCROLLINFO si{};
  // SIF_ALL makes the range, page and position count together, and the zeroed structure leaves the
  // minimum at 0.
  si.fMask = SIF_ALL;
  si.nMax = nMax;
  si.nPage = page;
  si.nPos = pos;
  bar.SetScrollInfo(&si);
}

TEST_F(ControlShots, ScrollBarsInBothStyles) {
  for (int style : {2, 3}) {
    SetUIStyle(style);
    NBScrollBar bar(1);
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(0, 0, 16, 120), &host, 1));
    // The range 0 to 99 has 100 places and the page covers 25, so by the usual scroll bar rule the
    // last position is 99 - 25 + 1 = 75 and 30 lies at 40 percent of the travel.
    SetBarRange(bar, 99, 25, 30);
    const RECT client{0, 0, 16, 120};
    nbui::draw::Canvas canvas(client, client);
    bar.PaintInto(canvas, client);
    EXPECT_EQ(CompareWithGolden("scrollbar_style" + std::to_string(style), CopyView(canvas.GetView()),
                                nbtest::kWindowShotTolerance),
              "");
    bar.DestroyWindow();
  }
}

// A horizontal bar at a list's width, the pointer over its thumb.
TEST_F(ControlShots, HorizontalScrollBarWithItsThumbHot) {
  for (int style : {2, 3}) {
    SetUIStyle(style);
    NBScrollBar bar(1);
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, 240, 16), &host, 1));
    SetBarRange(bar, 199, 40, 60);
    // Read after the range is set, since the thumb's place depends on it. Aiming at its centre
    // keeps the pointer on the thumb even if the styles size it differently; 8 is half the bar's
    // height.
    const RECT thumb = bar.State().rects[2];
    bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM((thumb.left + thumb.right) / 2, 8));
    const RECT client{0, 0, 240, 16};
    nbui::draw::Canvas canvas(client, client);
    bar.PaintInto(canvas, client);
    EXPECT_EQ(CompareWithGolden("scrollbar_horizontal_hot_style" + std::to_string(style), CopyView(canvas.GetView()),
                                nbtest::kWindowShotTolerance),
              "");
    bar.DestroyWindow();
  }
}

// A window service host over the shot's host window, client area at the origin.
class ShotServiceHost : public nbui::draw::WindowServiceHost {
 public:
  // Only a reference is kept, so the window has to outlive this object.
  explicit ShotServiceHost(CWnd& wnd) : wnd_(wnd) {}
  HWND GetServiceHwnd() const override { return wnd_.GetSafeHwnd(); }
  RECT GetServiceWindowRect() const override { return RECT{0, 0, 300, 200}; }
  RECT GetServiceClientRect() const override { return RECT{0, 0, 300, 200}; }
  // Client and screen coordinates coincide here, which agrees with the two rectangles above that
  // start at 0, 0.
  POINT ClientToScreenOf(HWND, POINT p) const override { return p; }
  bool TrackMouseLeave() override { return true; }
  // Repaint requests are dropped, because the tests draw into a canvas themselves.
  void InvalidateServiceRect(const RECT&) override {}

 private:
  CWnd& wnd_;
};

TEST_F(ControlShots, SpinControlInAHighlightedGroup) {
  // Declared before the service that is given its address, so it is destroyed after it.
  ShotServiceHost serviceHost(host);
  nbui::draw::WindowService service(&serviceHost, nullptr, nullptr);
  auto spin = std::make_shared<EditSpin>(
      3, [](const std::string&) {}, -2, 0, false, false, [](bool up, bool, bool, bool) { return up ? 0.01 : -0.01; },
      EditSpinImpl::CommitWithId{}, EditSpinImpl::CommitWithId{}, 0x000000, 0xB0C4DE, 0xFFFFFF);
  spin->AttachTo(&service);
  spin->SetPlacement(RECT{4, 4, 84, 24});
  spin->SetText("12.5");
  EditHighlightGroup group(1);
  group.Add(spin.get());
  // Set through the group rather than on the control, so the picture covers the path by which a
  // group highlights its members.
  group.SetHighlightAll(true);
  const RECT area{0, 0, 88, 28};
  nbui::draw::Canvas canvas(area, area);
  // The area is 88 by 28 and the control fills 4 to 84 by 4 to 24, so a margin of 4 pixels is left
  // around it. The fill gives that margin a known colour.
  canvas.GetView().FillRect(area, GraphicsUnits::ToArgb(0xFFFFFF));
  auto& s = spin->Impl();
  // The control is not a window and nothing paints it here, so its three parts are drawn by hand,
  // the value first and then the two arrows.
  for (ClickText* e : {s.valueElement.get(), s.upElement.get(), s.downElement.get()}) e->Draw(canvas);
  EXPECT_EQ(CompareWithGolden("spin_highlighted", CopyView(canvas.GetView()), nbtest::kWindowShotTolerance), "");
  // Taken off while the service still exists, since both are locals of this test.
  spin->Detach();
}

TEST_F(ControlShots, OpenDropDownList) {
  ShotServiceHost serviceHost(host);
  nbui::draw::WindowService service(&serviceHost, nullptr, nullptr);
  auto drop = std::make_shared<EditDrop>(
      4, [](const EditDrop::Entry&) {}, 0, EditDrop::editable_type::drop_only, false, false, true, "", 10, true,
      0x000000, 0xE8E0D0, 0x806040);
  // Two plain entries, one with a further text and one with its last flag set, so the picture
  // shows how the rows differ.
  drop->SetItems({EditDrop::Entry("DAY", 1), EditDrop::Entry("GTC", 2), EditDrop::Entry("IOC", 3, "Immediate"),
                  EditDrop::Entry("NITE", 4, "", true)});
  drop->AttachTo(&service);
  drop->SetPlacement(RECT{4, 4, 104, 24}, -1, -1);
  drop->Select("GTC");
  // Opens the list without a mouse event. It comes after Select, so the list opens with "GTC"
  // already chosen.
  drop->Impl().OnButtonPress();
  NBPopupMenu& list = *drop->Impl().list;
  // The client rectangle below is taken from the list's window, so the test stops here if the
  // press did not open one.
  ASSERT_NE(list.GetSafeHwnd(), nullptr);
  RECT client{};
  list.GetClientRect(&client);
  nbui::draw::Canvas canvas(client, client);
  list.Impl().Paint(canvas, client);
  EXPECT_EQ(CompareWithGolden("drop_list_open", CopyView(canvas.GetView()), nbtest::kWindowShotTolerance), "");
  drop->Detach();
}

// A child window's own picture copied into its form's picture at the child's place.
void PutChild(nbui::draw::Canvas& form, CWnd& parent, CWnd& child,
              const std::function<void(nbui::draw::Canvas&, const RECT&)>& paint) {
  // Both rectangles are in screen coordinates, so their difference is the child's place in the
  // form's picture. With the parent at 100, 50 and the child at 110, 60, the child's pixel 3, 2
  // lands at 13, 12.
  RECT w{}, p{};
  child.GetWindowRect(&w);
  parent.GetWindowRect(&p);
  // Starts at 0, 0 so that the callback can paint in the child's own coordinates, wherever the
  // child sits.
  const RECT own{0, 0, w.right - w.left, w.bottom - w.top};
  // A child without any area has no picture, so no canvas is made for it.
  if (own.right <= 0 || own.bottom <= 0) return;
  nbui::draw::Canvas canvas(own);
  paint(canvas, own);
  const auto from = canvas.GetView(), to = form.GetView();
  const RECT bounds = form.GetRect();
  for (int y = 0; y < own.bottom; ++y)
    for (int x = 0; x < own.right; ++x) {
      const int fx = w.left - p.left + x, fy = w.top - p.top + y;
      // Pixels of a child that sticks out of the form are skipped; At would otherwise be asked for
      // places beyond the picture.
      if (fx >= bounds.left && fx < bounds.right && fy >= bounds.top && fy < bounds.bottom) to.At(fx, fy) = from.At(x, y);
    }
}

TEST_F(ControlShots, TwoButtonMessageBoxWithACheckLine) {
  bool remember = true;
  NBPDMsgBox box("Some windows are outside every screen.\nMove them back?", 4, false, "", "", false);
  box.AddCheckLine("Do not ask again", &remember);
  // If the hook never runs, this text is still here at the end and fails the last check.
  std::string failure = "not shown";
  // DoModal does not return while the box is open, so the picture is taken from inside it, in the
  // hook called once the form is shown.
  SetFormShownHook([&](QVForm& form) {
    RECT client{};
    form.GetClientRect(&client);
    nbui::draw::Canvas canvas(client, client);
    form.PaintContent(canvas);
    // Without a check box of this id the paste is skipped, and the comparison reports the
    // difference.
    auto* check = dynamic_cast<QVCheckBox*>(form.GetDlgItem(2001));
    if (check != nullptr)
      PutChild(canvas, form, *check, [&](nbui::draw::Canvas& c, const RECT& r) { check->DrawTo(c, r, ODA_DRAWENTIRE, 0); });
    failure = CompareWithGolden("message_box_check_line", CopyView(canvas.GetView()), nbtest::kWindowShotTolerance);
    // Escape closes the box and lets DoModal return; 2 is the standard IDCANCEL.
    MSG esc{form.GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0};
    form.PreTranslateMessage(&esc);
  });
  EXPECT_EQ(box.DoModal(), 2);
  // The hook refers to locals of this test, so it is removed before they go out of scope.
  SetFormShownHook(nullptr);
  EXPECT_EQ(failure, "");
}

TEST_F(ControlShots, ComboBarOfOrderSides) {
  QVComboCtrl bar(nullptr);
  ASSERT_TRUE(bar.Create(QVComboCtrl::kBar, CRect(0, 0, 240, 26), &host, 50));
  const struct {
    const char* text;
    // A COLORREF keeps red in its low byte: 0x0000C0 is a red, and 0x8000C0 is that red with
    // half-strength blue, a purple.
    COLORREF base;
  } sides[] = {{"Buy", 0x00A000}, {"Sell", 0x0000C0}, {"Short", 0x8000C0}, {"Cancel Order", 0x606060}};
  int id = 100;
  for (const auto& side : sides) {
    // The ids run from 100 to 103, while the colours are set by the returned index.
    const int i = bar.AddItem(side.text, id++, -1, true, false);
    bar.SetItemColors(i, 0xFFFFFF, 0xFFFFFF, side.base, ScaleColor(side.base, 1.4));
  }
  // Called once the four items are in, so their places are worked out from the complete bar.
  bar.Layout();
  // The argument is an index, not an id: 1 is "Sell".
  bar.SetItemChecked(1, true);
  const RECT item{0, 0, 240, 26};
  nbui::draw::Canvas canvas(item, item);
  bar.Paint(canvas, item);
  EXPECT_EQ(CompareWithGolden("combo_order_sides", CopyView(canvas.GetView()), nbtest::kWindowShotTolerance), "");
  bar.DestroyWindow();
}

TEST_F(ControlShots, ColourPicker) {
  // The dialog gets the address of this variable, which is declared first so that it outlives the
  // dialog.
  GraphicsUnits::rgb_color colour = 0x3080E0;
  CColorPickerDlg dlg(nullptr, &colour, "the background");
  ASSERT_TRUE(dlg.Create(CColorPickerDlg::kTemplate));
  RECT client{};
  dlg.GetClientRect(&client);
  nbui::draw::Canvas canvas(client, client);
  // Covers only the form's own surface. The colour field, boxes and swatches are child windows and
  // are pasted on top afterwards.
  dlg.PaintContent(canvas);
  PutChild(canvas, dlg, *dlg.Field(), [&](nbui::draw::Canvas& c, const RECT&) { dlg.Field()->Paint(c); });
  // Relies on the box ids being consecutive from the hue box to the HSL box.
  for (int id = CColorPickerDlg::kHueBox; id <= CColorPickerDlg::kHslBox; ++id) {
    QVCheckBox* box = dlg.Box(id);
    PutChild(canvas, dlg, *box, [&](nbui::draw::Canvas& c, const RECT& r) { box->DrawTo(c, r, ODA_DRAWENTIRE, 0); });
  }
  // The same n picks the control id and the entry of kSwatches, so the ids have to follow the
  // table's order. An id without a control is passed over.
  for (int n = 0; n < 28; ++n)
    if (CWnd* swatch = dlg.GetDlgItem(CColorPickerDlg::kFirstSwatch + n))
      PutChild(canvas, dlg, *swatch, [&](nbui::draw::Canvas& c, const RECT& r) {
        // The swatch is filled from the table here rather than painted by its control.
        c.GetView().FillRect(r, GraphicsUnits::ToArgb(CColorPickerDlg::kSwatches[n]));
      });
  EXPECT_EQ(CompareWithGolden("colour_picker", CopyView(canvas.GetView()), nbtest::kWindowShotTolerance), "");
  dlg.DestroyWindow();
}

}  // namespace
