/*
 * Keeps one on/off highlight in step with the cursor for a row of members. Add grows a bounding
 * rectangle, the mouse calls test against it, and Tell passes a changed state on to the members,
 * which the group points to but does not own.
 */
#include "ui/controls/EditHighlightGroup.h"

#include <algorithm>

using plat::POINT;
using plat::RECT;

namespace nbui::controls {

namespace {
bool EmptyRect(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }
}  // namespace

void EditHighlightGroup::Add(IEditGroupMember* member) {
  if (!member) return;
  // Read once, so place the member first; one with an empty rectangle still joins and is told.
  const RECT r = member->GetRect();
  members.push_back(member);
  if (EmptyRect(r)) return;
  if (EmptyRect(rect)) {
    rect = r;
    return;
  }
  rect = RECT{std::min(rect.left, r.left), std::min(rect.top, r.top), std::max(rect.right, r.right),
              std::max(rect.bottom, r.bottom)};
}

void EditHighlightGroup::Tell(bool on) {
  for (IEditGroupMember* m : members) m->SetHighlighted(on);
  highlighted = on;
}

void EditHighlightGroup::SetHighlightAll(bool on) {
  held = on;
  // Releasing clears highlighted, so the next move inside frames the members again.
  Tell(on);
}

bool EditHighlightGroup::OnMouseMove(uint32_t, POINT p) {
  if (held) return false;
  const bool inside = HitTest(p);
  if (inside != highlighted) Tell(inside);
  return false;
}

void EditHighlightGroup::OnMouseLeave() {
  if (held || !highlighted) return;
  Tell(false);
}

bool EditHighlightGroup::HitTest(POINT p) {
  return !held && p.x >= rect.left && p.x < rect.right && p.y >= rect.top && p.y < rect.bottom;
}

}  // namespace nbui::controls
