// The highlight group over recording members: the union rectangle, the gap between members,
// one call on entering, the held state, and a member with an empty rectangle.
#include "ui/controls/EditHighlightGroup.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/controls/ControlsTestSupport.h"

using plat::POINT;
using plat::RECT;

using nbui::controls::EditHighlightGroup;
using nbui::controls::IEditGroupMember;

namespace {

// Checks that a group lights its members together when the cursor enters the rectangle around them
// all, and drops them together when it leaves. Each member logs the calls it gets, so a repeated
// call shows as well as a missing one. The members are declared before the group, which works
// through the pointers it was given.
struct RecordingMember : IEditGroupMember {
  explicit RecordingMember(RECT r) : rect(r) {}
  void SetHighlighted(bool on) override { calls.push_back(on); }
  RECT GetRect() const override { return rect; }
  RECT rect;
  std::vector<bool> calls;
};

TEST(EditHighlightGroup, FollowsTheCursorOverTheUnion) {
  // The third member has no width. If it counted, the union would stretch to 500 and 600.
  RecordingMember a(RECT{10, 10, 60, 30}), b(RECT{70, 10, 120, 30}), empty(RECT{500, 500, 500, 600});
  EditHighlightGroup group(3);
  group.Add(&a);
  group.Add(&b);
  group.Add(&empty);
  EXPECT_EQ(ctltest::Edges(group.rect), (std::vector<LONG>{10, 10, 120, 30}));
  EXPECT_TRUE(group.IsTracking());
  for (POINT p : {POINT{20, 20}, POINT{65, 20}, POINT{100, 25}}) EXPECT_FALSE(group.OnMouseMove(0, p));
  EXPECT_EQ(a.calls, std::vector<bool>{true}) << "once on entering, the gap included";
  group.OnMouseMove(0, POINT{130, 20});
  EXPECT_EQ(b.calls, (std::vector<bool>{true, false}));
  group.OnMouseMove(0, POINT{20, 20});
  group.OnMouseLeave();
  EXPECT_EQ(a.calls, (std::vector<bool>{true, false, true, false}));
  group.OnMouseLeave();
  EXPECT_EQ(a.calls.size(), 4u) << "nothing to drop";
}

TEST(EditHighlightGroup, HeldStateIgnoresTheMouse) {
  RecordingMember a(RECT{10, 10, 60, 30});
  EditHighlightGroup group(1);
  group.Add(&a);
  // Holding lights the members at once and turns tracking off, so even a point inside a member is
  // no hit.
  group.SetHighlightAll(true);
  EXPECT_FALSE(group.IsTracking());
  EXPECT_FALSE(group.HitTest(POINT{20, 20}));
  group.OnMouseMove(0, POINT{300, 300});
  group.OnMouseLeave();
  EXPECT_EQ(a.calls, std::vector<bool>{true});
  // Letting go drops the highlight immediately, without waiting for a mouse message.
  group.SetHighlightAll(false);
  EXPECT_EQ(a.calls, (std::vector<bool>{true, false}));
  group.OnMouseMove(0, POINT{20, 20});
  EXPECT_EQ(a.calls.back(), true) << "tracking resumed";
}

}  // namespace
