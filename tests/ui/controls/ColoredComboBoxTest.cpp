// The coloured combo box's items through the in-memory window backend.
#include "ui/controls/ColoredComboBox.h"

#include <gtest/gtest.h>

#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "ui/draw/Canvas.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::CBS_DROPDOWNLIST;
using plat::CBS_HASSTRINGS;
using plat::CBS_OWNERDRAWFIXED;
using plat::CRect;
using plat::CWnd;
using plat::DRAWITEMSTRUCT;
using plat::GetSysColor;
using plat::ODA_DRAWENTIRE;
using plat::ODS_FOCUS;
using plat::ODS_SELECTED;
using plat::RECT;

using nbui::controls::ColoredComboBox;

using nbrt::SetScreenDpiProvider;

namespace {

// Draws combo box items into an in-memory canvas and reads single pixels back. SetUp pins the
// screen at 96 DPI and makes the parent window the combos need; TearDown takes the DPI provider
// out again so that it does not reach later tests. Each test hands DrawTo a hand-built item
// record, so no paint message is involved.
struct ColoredComboBoxTest : ::testing::Test {
  void SetUp() override {
    EnsureGuiTestApp();
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    ASSERT_TRUE(host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 100), nullptr, 0));
  }
  void TearDown() override {
    host.DestroyWindow();
    SetScreenDpiProvider(nullptr);
  }
  // An index of -1 becomes the largest UINT, the itemID Windows uses for an empty combo field. The
  // rectangle matches the 120 by 18 canvases of the tests.
  static DRAWITEMSTRUCT Item(int index, UINT state, UINT action = ODA_DRAWENTIRE) {
    DRAWITEMSTRUCT d{};
    d.itemID = static_cast<UINT>(index);
    d.itemState = state;
    d.itemAction = action;
    d.rcItem = RECT{0, 0, 120, 18};
    return d;
  }
  // Declared before the host window so that it is constructed first and destroyed last.
  plat::WindowLayerFakeBackend fake;
  CWnd host;
};

TEST_F(ColoredComboBoxTest, ColoursBySelectionAndEnabledState) {
  ColoredComboBox combo(0x202020, 0xE0E0E0, 0x0000C0, 1);
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                           CRect(0, 0, 120, 200), &host, 5));
  EXPECT_EQ(combo.AddString("Alpha"), 0);
  EXPECT_EQ(combo.AddString("Beta"), 1);
  // A prefix is enough for a match, and -1 starts the search at the first item.
  EXPECT_EQ(combo.SelectString("Be", -1), 1);
  EXPECT_EQ(combo.GetItemText(1), "Beta");
  struct Row {
    bool enabled;
    UINT state;
    uint32_t corner;
  } rows[] = {
      {true, 0, 0xFF202020},
      {true, ODS_SELECTED, 0xFF0000C0},
      {false, ODS_SELECTED, 0xFF414041},  // disabled: the fixed colours whatever was given
  };
  for (const Row& row : rows) {
    combo.EnableWindow(row.enabled ? TRUE : FALSE);
    nbui::draw::Canvas canvas(RECT{0, 0, 120, 18});
    combo.DrawTo(canvas, Item(0, row.state));
    // The table's top byte is masked off before the conversion and full alpha is put back after
    // it, so the comparison is with an opaque pixel.
    EXPECT_EQ(canvas.GetView().At(1, 1), GraphicsUnits::ToArgb(row.corner & 0xFFFFFF) | 0xFF000000u);
  }
  combo.DestroyWindow();
}

TEST_F(ColoredComboBoxTest, AnEmptyFieldDrawsOnlyTheFocusFrameAndTheSystemHighlightIsReadOnce) {
  ColoredComboBox combo(0x202020, 0xE0E0E0);
  // Without a highlight argument the system colour is already stored by the constructor, before
  // the window exists.
  EXPECT_EQ(combo.highlightColour, GetSysColor(COLOR_HIGHLIGHT));
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                           CRect(0, 0, 120, 200), &host, 6));
  nbui::draw::Canvas canvas(RECT{0, 0, 120, 18});
  // Cleared to zero so that a pixel left alone can be told from a drawn one.
  canvas.GetView().FillRect(RECT{0, 0, 120, 18}, 0);
  combo.DrawTo(canvas, Item(-1, ODS_FOCUS));
  EXPECT_EQ(canvas.GetView().At(5, 9), 0u);  // inside: untouched
  EXPECT_NE(canvas.GetView().At(1, 0), 0u);  // the frame's first dot: odd columns
  EXPECT_EQ(canvas.GetView().At(0, 0), 0u);  // dotted
  EXPECT_EQ(canvas.GetView().At(2, 0), 0u);
  combo.DestroyWindow();
}

}  // namespace
