// The colour picker through the in-memory window backend: the field's clicks and locks,
// typing in each text form, swatches, format boxes, and what OK and Cancel leave.
#include "ui/controls/CColorPickerDlg.h"

#include <gtest/gtest.h>

#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/QtTextMeasurer.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "ui/controls/ColorText.h"
#include "ui/controls/FormLayout.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/DEText.h"
#include "ui/draw/TextMeasurer.h"
#include "tests/support/FakeConfigHosts.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbconfig::ConfigValue;
using nbconfig::QVConfig;

using plat::CRect;
using plat::CWnd;
using plat::RECT;
using plat::SIZE;
using nbui::draw::DETextInRect;
using nbui::controls::CColorPickerDlg;
using nbui::controls::GetSharedTextRenderer;
using nbui::controls::PowerColorPicker;
using nbui::controls::QVCheckBox;
using nbui::controls::kColorHex;
using nbui::controls::kColorHsl;
using nbui::controls::kColorRgb;

using nbrt::SetScreenDpiProvider;

namespace {

// Holds a quiet configuration and the in-memory windows, with helpers to read the stored mode and
// format and to type into the dialog's field.
struct PickerTest : ::testing::Test {
  void SetUp() override {
    EnsureGuiTestApp();
    // Pinned to 96 dpi, so the pixel positions and sizes in the tests do not depend on the
    // machine's screen.
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    // Watched, so that a store shows in the configuration's changed set.
    config.Settings().CCLayout.IncrementWatchCount();
    config.Settings().CCFormat.IncrementWatchCount();
  }
  void TearDown() override { SetScreenDpiProvider(nullptr); }
  int Layout() { return config.Settings().CCLayout.value; }
  int Format() { return config.Settings().CCFormat.value; }
  // The changed set is looked up by the value's address, not by its content; the cast only matches
  // the set's key type.
  bool Stored(const ConfigValue& v) { return config.ChangedValues().count(const_cast<ConfigValue*>(&v)) != 0; }
  // Calls the change handler directly after setting the text, so the result can be checked on the
  // next line.
  static void Type(CColorPickerDlg& dlg, const char* text) {
    dlg.TextField()->SetWindowText(text);
    dlg.OnTextChanged();
  }
  plat::WindowLayerFakeBackend fake;
  // This is the configuration QVConfig::current points to; the one made with false in a later test
  // leaves that pointer alone.
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
};

// In luminance mode the field runs saturation across and hue upwards, and the slider at its right
// sets lightness.
TEST_F(PickerTest, FieldClicksLocksAndThePreviewStrip) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  std::vector<GraphicsUnits::rgb_color> made;
  // Colours are held as 0xBBGGRR, so this start colour is red. Each colour the user makes goes to
  // the callback, which collects it in made.
  PowerColorPicker picker(0x0000FF, [&](GraphicsUnits::rgb_color c) { made.push_back(c); }, PowerColorPicker::kLuminance);
  ASSERT_TRUE(picker.CreateEx(0, "P", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 120), &host, 0));
  picker.Layout(200, 120);
  // Of 200 by 120 the field takes 174 by 100. That leaves 26 pixels at the right for the slider
  // and 20 below for the preview strip, so the press at y 110 lands in the strip and makes no
  // colour.
  EXPECT_EQ(picker.fieldWidth, 174);
  EXPECT_EQ(picker.fieldHeight, 100);
  picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 110));  // the strip
  EXPECT_TRUE(made.empty());
  picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(87, 50));
  ASSERT_EQ(made.size(), 1u);
  // Positions are scaled by the last pixel index, not the size: x 87 of 0 to 173 gives 87/173. Hue
  // counts from the bottom, so y 50 gives (99 - 50) / 99, or 49/99.
  EXPECT_NEAR(picker.hsl.saturation, 87.0 / 173, 1e-6);
  EXPECT_NEAR(picker.hsl.hue, 49.0 / 99, 1e-6);
  picker.SendMessage(WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MAKELPARAM(120, 10));
  EXPECT_EQ(picker.marker.y, 50);  // Shift keeps the vertical position
  EXPECT_EQ(picker.marker.x, 120);
  picker.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(120, 115));
  EXPECT_EQ(picker.marker.y, 99);  // into the strip: the field's bottom row
  // Ends the drag that began in the field, so the next press is taken by where it lands.
  picker.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(120, 115));
  picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(190, 0));  // the slider top
  // Full lightness is white whatever the hue and saturation, which is why the last colour made can
  // be stated exactly.
  EXPECT_FLOAT_EQ(picker.hsl.lightness, 1.0f);
  EXPECT_EQ(made.back(), 0xFFFFFFu);
  // Nothing is compared here; the drawing code only has to run through.
  fake.Paint(picker);
  picker.DestroyWindow();
  host.DestroyWindow();
}

// The dialog writes to result while it is still open, so each step can be checked before OK. Text
// typed in another form switches the format, and a format box rewrites the text in its own form.
TEST_F(PickerTest, TypingSwatchesAndFormatBoxes) {
  GraphicsUnits::rgb_color result = 0x00FF00;
  CColorPickerDlg dlg(&config, &result, "the background");
  ASSERT_TRUE(dlg.Create(CColorPickerDlg::kTemplate));
  EXPECT_EQ(dlg.TextField()->GetWindowTextString(), "0,255,0");
  EXPECT_TRUE(dlg.Box(CColorPickerDlg::kRgbBox)->checked);
  EXPECT_TRUE(dlg.Box(CColorPickerDlg::kLuminanceBox)->checked);
  // Hue 120 at full saturation and half lightness is the same green, so only the format changes
  // and result stays 0x00FF00.
  Type(dlg, "120,100%,50%");
  EXPECT_EQ(dlg.format, kColorHsl);
  EXPECT_TRUE(dlg.Box(CColorPickerDlg::kHslBox)->checked);
  EXPECT_FALSE(dlg.Box(CColorPickerDlg::kRgbBox)->checked);
  EXPECT_EQ(dlg.TextField()->GetWindowTextString(), "120,100%,50%");  // the text stays as typed
  EXPECT_EQ(result, 0x00FF00u);
  Type(dlg, "#1a2B3c");
  // The text reads red, green, blue, but the value holds blue highest: 1a, 2B, 3c becomes
  // 0x3C2B1A. Mixed case is accepted.
  EXPECT_EQ(result, 0x3C2B1Au);
  EXPECT_EQ(dlg.format, kColorHex);
  // An emptied field means black, and the text is filled in again in the current format, which is
  // hex by now.
  Type(dlg, "");
  EXPECT_EQ(dlg.TextField()->GetWindowTextString(), "#000000");
  EXPECT_EQ(result, 0u);
  dlg.GetDlgItem(CColorPickerDlg::kFirstSwatch + 8)->SendMessage(WM_LBUTTONUP, 0, 0);  // 0x0000FF
  EXPECT_EQ(result, 0x0000FFu);
  // The swatch leaves the format alone, so its red 0x0000FF is written in hex.
  EXPECT_EQ(dlg.TextField()->GetWindowTextString(), "#FF0000");
  auto* rgb = dlg.Box(CColorPickerDlg::kRgbBox);
  rgb->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  rgb->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  EXPECT_EQ(dlg.format, kColorRgb);
  EXPECT_EQ(dlg.TextField()->GetWindowTextString(), "255,0,0");
  auto* hue = dlg.Box(CColorPickerDlg::kHueBox);
  hue->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  hue->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  // The mode has to change in the dialog and in its field alike, and the luminance box must clear,
  // as one mode holds at a time.
  EXPECT_EQ(dlg.mode, PowerColorPicker::kHue);
  EXPECT_EQ(dlg.Field()->mode, PowerColorPicker::kHue);
  EXPECT_FALSE(dlg.Box(CColorPickerDlg::kLuminanceBox)->checked);
  fake.Paint(dlg);
  dlg.OnOK();
  // Mode 2 is hue. It differs from the luminance mode the dialog opened in, so it shows as a
  // change; the format went through hsl and hex but ended where it began.
  EXPECT_EQ(Layout(), 2);
  EXPECT_EQ(Format(), kColorRgb);
  EXPECT_TRUE(Stored(config.Settings().CCLayout));
  EXPECT_FALSE(Stored(config.Settings().CCFormat));  // the format was already rgb
  EXPECT_EQ(result, 0x0000FFu);
  dlg.DestroyWindow();
}

TEST_F(PickerTest, CancelLeavesTheMarkerColourAndOkStoresTheFormat) {
  GraphicsUnits::rgb_color result = 0x123456;
  CColorPickerDlg dlg(&config, &result, "the text");
  ASSERT_TRUE(dlg.Create(CColorPickerDlg::kTemplate));
  Type(dlg, "#FFF");
  dlg.OnCancel();
  // Cancel does not restore the colour handed in. It leaves a value with the top byte set, outside
  // the 24 colour bits, so a caller can tell it from black and must test for it before using the
  // result.
  EXPECT_EQ(result, 0xFF000000u);
  EXPECT_TRUE(config.ChangedValues().empty());
  dlg.DestroyWindow();

  GraphicsUnits::rgb_color second = 0x123456;
  CColorPickerDlg again(&config, &second, "the text");
  ASSERT_TRUE(again.Create(CColorPickerDlg::kTemplate));
  EXPECT_TRUE(again.Box(CColorPickerDlg::kLuminanceBox)->checked);
  again.DestroyWindow();
  // The same object is created a second time, which shows that the mode is read in Create and not
  // in the constructor. Mode 1 is saturation.
  config.Settings().CCLayout.Set(1, true);  // a mode stored earlier opens the picker in it
  ASSERT_TRUE(again.Create(CColorPickerDlg::kTemplate));
  EXPECT_TRUE(again.Box(CColorPickerDlg::kSaturationBox)->checked);
  EXPECT_FALSE(again.Box(CColorPickerDlg::kLuminanceBox)->checked);
  EXPECT_EQ(again.Field()->mode, PowerColorPicker::kSaturation);
  Type(again, "#FFF");
  again.OnOK();
  EXPECT_EQ(Format(), kColorHex);
  EXPECT_TRUE(Stored(config.Settings().CCFormat));
  // Three hex digits are doubled, so F, F, F becomes FF, FF, FF.
  EXPECT_EQ(second, 0xFFFFFFu);
  again.DestroyWindow();
}

// The picker opens in the mode of the configuration it is handed and stores its choices there,
// whichever configuration is the process-wide one.
TEST_F(PickerTest, TheModeAndFormatAreTheHandedConfigurations) {
  QVConfig handed{"other", false, nbtest::QuietSectionHosts()};
  // Hue is set only here while the fixture's configuration keeps luminance, so the hue box below
  // shows which one the dialog read.
  handed.Settings().CCLayout.Set(2, false);
  // The test means something only if the handed configuration has not become the current one.
  ASSERT_EQ(QVConfig::current, &config);
  GraphicsUnits::rgb_color result = 0x123456;
  CColorPickerDlg dlg(&handed, &result, "the text");
  ASSERT_TRUE(dlg.Create(CColorPickerDlg::kTemplate));
  EXPECT_TRUE(dlg.Box(CColorPickerDlg::kHueBox)->checked);
  EXPECT_EQ(dlg.Field()->mode, PowerColorPicker::kHue);
  Type(dlg, "#FFF");
  dlg.OnOK();
  EXPECT_EQ(handed.Settings().CCFormat.value, kColorHex);
  EXPECT_EQ(Format(), 0) << "the process-wide configuration is left as it was";
  EXPECT_TRUE(config.ChangedValues().empty());
  dlg.DestroyWindow();
}

TEST_F(PickerTest, TextsFitAndTheSwatchesClearTheField) {
  // The program's renderer (the one this binary installs for every test).
  nbui::draw::TextRenderer::SetFactory([] { return std::make_unique<plat::QtTextMeasurer>(); });
  GraphicsUnits::rgb_color result = 0x3080E0;
  CColorPickerDlg dlg(&config, &result, "the background");
  ASSERT_TRUE(dlg.Create(CColorPickerDlg::kTemplate));
  // Window rectangles come in screen coordinates; turned into the dialog's own, they can be
  // compared with each other.
  const auto inDialog = [&](CWnd* w) {
    RECT r{};
    w->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    return r;
  };
  const RECT field = inDialog(dlg.Field());
  // The swatches' ids run on from the first one. A top equal to the field's bottom is allowed,
  // because a rectangle's bottom edge lies outside it.
  for (int n = 0; n < 28; ++n) {
    SCOPED_TRACE(n);
    EXPECT_GE(inDialog(dlg.GetDlgItem(CColorPickerDlg::kFirstSwatch + n)).top, field.bottom);
  }
  // Relies on the mode and format boxes having consecutive ids.
  for (int id = CColorPickerDlg::kHueBox; id <= CColorPickerDlg::kHslBox; ++id) {
    QVCheckBox* box = dlg.Box(id);
    EXPECT_GE(inDialog(box).top, field.bottom) << id;
    RECT item{}, mark{}, caption{};
    box->GetClientRect(&item);
    // Splits the box's client area into the mark and the caption, so the text is held against the
    // caption's room and not the whole width.
    box->Place(item, mark, caption);
    // Measured as the box draws it: its own caption font, through the toolkit's renderer.
    const auto* font = box->CaptionFont(item.bottom - item.top);
    EXPECT_LE(GetSharedTextRenderer().GetTextExtent(box->GetWindowTextString(), font).cx, caption.right - caption.left)
        << box->GetWindowTextString();
  }
  // Counted so that the loop cannot pass by finding no texts to measure.
  int texts = 0;
  for (const auto& element : dlg.Layout()->elements) {
    const auto* text = dynamic_cast<const DETextInRect*>(element.get());
    if (text == nullptr) continue;
    ++texts;
    const SIZE extent = GetSharedTextRenderer().GetTextExtent(text->text, text->font);
    const RECT r = text->Rect();
    EXPECT_LE(extent.cx, r.right - r.left) << text->text;
  }
  EXPECT_EQ(texts, 3);
  dlg.DestroyWindow();
}

}  // namespace
