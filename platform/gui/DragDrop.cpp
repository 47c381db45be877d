#include "platform/gui/DragDrop.h"

#include <unordered_map>

namespace plat {
namespace {
std::unordered_map<const CWnd*, DropTarget*>& Targets() {
  static std::unordered_map<const CWnd*, DropTarget*> targets;
  return targets;
}
DragLoop& Loop() {
  static DragLoop loop;
  return loop;
}
}  // namespace

void RegisterDropTarget(CWnd& wnd, DropTarget* target) { Targets()[&wnd] = target; }
void RevokeDropTarget(CWnd& wnd) { Targets().erase(&wnd); }

DropTarget* DropTargetOf(const CWnd& wnd) {
  auto it = Targets().find(&wnd);
  return it == Targets().end() ? nullptr : it->second;
}

DWORD DoDragDrop(CWnd& source, const DragData& data, DWORD allowed) {
  return Loop() ? Loop()(source, data, allowed) : DROPEFFECT_NONE;
}

DWORD DeliverDrop(CWnd* wnd, const DragData& data, POINT screenPt, DWORD allowed) {
  for (; wnd; wnd = wnd->GetParent())
    if (DropTarget* t = DropTargetOf(*wnd)) {
      const DWORD effect = t->OnDragOver(*wnd, data, screenPt, allowed) & allowed;
      return effect ? t->OnDrop(*wnd, data, screenPt, effect) : DROPEFFECT_NONE;
    }
  return DROPEFFECT_NONE;
}

void SetDragLoop(DragLoop loop) { Loop() = std::move(loop); }

}  // namespace plat
