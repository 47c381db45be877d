// The radio choice through a window service: shape codes, segment rectangles, selection by
// the owner (silent) and by a click (reported once), clearing, and placement without change.
#include "ui/controls/EditRadio.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/ui/controls/ControlsTestSupport.h"
#include "ui/draw/UIStyle.h"
#include "ui/draw/WindowService.h"

using plat::RECT;

using nbui::draw::ClearUIStyleSettings;
using nbui::draw::ClickText;
using nbui::draw::SetUIStyle;
using nbui::controls::EditOption;
using nbui::controls::EditRadio;
using nbui::controls::EditRadioImpl;

namespace {

// Checks the radio choice from its shape codes up to its clicks. The codes depend only on the
// style, the position and the number of options. The other tests attach a radio to a service,
// place it so that its segments exist, and read those through Impl(). They detach at the end,
// while the fixture's service is still alive.
TEST(EditRadioShapes, ByStyleAndPlace) {
  struct Case {
    int style;
    size_t n;
    std::vector<int8_t> codes;
  } cases[] = {{3, 3, {2, 6, 3}}, {3, 1, {1}}, {3, 2, {2, 3}}, {1, 3, {0, 0, 0}}, {2, 1, {0}}};
  for (const auto& c : cases) {
    SetUIStyle(c.style);
    std::vector<int8_t> codes;
    // In style 3 a lone segment gets 1, the two ends get 2 and 3, and anything between them gets
    // 6.
    for (size_t i = 0; i < c.n; ++i) codes.push_back(EditRadioImpl::ShapeCode(i, c.n));
    EXPECT_EQ(codes, c.codes) << c.style << " " << c.n;
  }
  ClearUIStyleSettings();
}

struct EditRadioTest : ::testing::Test {
  void SetUp() override { EnsureGuiTestApp(); }
  // Built without a host, so these tests need no window.
  nbui::draw::WindowService service{nullptr, nullptr, nullptr};
  std::vector<int32_t> reported;
  // The first colour applies when the option is selected, the second when another one is. With
  // nothing selected, the radio's own 0x808080 is used.
  std::vector<EditOption> Options() {
    return {EditOption('B', "Buy", 0x00FF00, 0x101010), EditOption('S', "Sell", 0x0000FF, 0x202020),
            EditOption('X', "Short", 0xFF0000, 0x303030)};
  }
};

TEST_F(EditRadioTest, SegmentsShareTheWidth) {
  EditRadio radio(5, Options(), [this](int32_t v) { reported.push_back(v); }, 0x808080, 0xC0C0C0, 0xFFFFFF);
  radio.AttachTo(&service);
  radio.SetPlacement(RECT{0, 0, 100, 20});
  auto& s = radio.Impl();
  std::vector<std::vector<LONG>> rects;
  for (int32_t v : {'B', 'S', 'X'}) rects.push_back(ctltest::Edges(s.segmentsByValue.at(v)->Rect()));
  // 100 does not divide by three: the inner edges fall at 33 and 66, and the last segment takes
  // the remainder and is 34 wide.
  EXPECT_EQ(rects, (std::vector<std::vector<LONG>>{{0, 0, 33, 20}, {33, 0, 66, 20}, {66, 0, 100, 20}}));
  // The same rectangle again does not rebuild.
  const auto before = s.segmentsByValue.at('B');
  radio.SetPlacement(RECT{0, 0, 100, 20});
  EXPECT_EQ(s.segmentsByValue.at('B'), before);
  radio.Detach();
}

TEST_F(EditRadioTest, ClicksReportOnceAndSelectReportsNothing) {
  EditRadio radio(5, Options(), [this](int32_t v) { reported.push_back(v); }, 0x808080, 0xC0C0C0, 0xFFFFFF);
  radio.AttachTo(&service);
  radio.SetPlacement(RECT{0, 0, 90, 20});
  auto& s = radio.Impl();
  radio.Select('S');
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(s.selected, 'S');
  EXPECT_EQ(s.segmentsByValue.at('S')->colour, 0x0000FFu);
  EXPECT_EQ(s.segmentsByValue.at('B')->colour, 0x101010u);
  EXPECT_EQ(s.highlight->visible, 1);
  // Segments are 30 wide here, so Sell starts at 30 and the highlight sits one pixel inside it.
  EXPECT_EQ(s.highlight->x, 31);
  ClickText* buy = s.segmentsByValue.at('B').get();
  // Calls the handler directly, as a click would. It both selects the option and reports it,
  // unlike Select.
  buy->onClick(buy);
  EXPECT_EQ(reported, std::vector<int32_t>{'B'});
  EXPECT_EQ(s.selected, 'B');
  // A value no option has clears the selection: unselected colours, no highlight.
  radio.Select('Q');
  // -1 stands for no selection; the unknown value itself is not kept.
  EXPECT_EQ(s.selected, -1);
  EXPECT_EQ(s.highlight->visible, 0);
  for (int32_t v : {'B', 'S', 'X'}) EXPECT_EQ(s.segmentsByValue.at(v)->colour, 0x808080u);
  EXPECT_EQ(reported.size(), 1u);
  radio.Detach();
}

}  // namespace
