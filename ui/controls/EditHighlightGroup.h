#pragma once
// Ties drawn edit controls placed side by side into one highlight: while the cursor is over
// the group every member shows its framed look, and all return to bare when it leaves. The
// owner can hold the whole group framed or bare. User-interface thread only.
#include <vector>

#include "ui/controls/EditSpin.h"
#include "ui/draw/IMouseHandler.h"

namespace nbui::controls {

class EditHighlightGroup : public nbui::draw::IMouseHandler {
 public:
  explicit EditHighlightGroup(int groupNumber) : groupNumber(groupNumber) {}

  // Adds a placed member; the group rectangle grows to hold its rectangle (an empty one is
  // ignored).
  void Add(IEditGroupMember* member);
  // Holds every member framed (true) or bare with tracking resumed (false).
  void SetHighlightAll(bool on);

  bool OnMouseMove(uint32_t flags, plat::POINT p) override;
  void OnMouseLeave() override;
  bool HitTest(plat::POINT p) override;
  bool IsTracking() override { return !held; }

  plat::RECT rect{0, 0, 0, 0};
  std::vector<IEditGroupMember*> members;
  int groupNumber;
  bool held = false;
  bool highlighted = false;

 private:
  void Tell(bool on);
};

}  // namespace nbui::controls
