/*
 * Routes drags inside the program by two pieces of shared state: a map from window to drop target,
 * and one replaceable drag loop that DoDragDrop hands the drag to. The Deliver functions climb
 * from the given window through its parents and stop at the first registered one, so an inner
 * target hides those around it.
 */
#include "platform/gui/DragDrop.h"

#include <string_view>
#include <unordered_map>
#include <utility>

namespace plat {
namespace {
// Holds plain pointers and owns neither side, so an entry must be revoked before its window or
// target goes away.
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
      // The target is asked first and its answer masked: MOVE (2) against an allowed COPY (1)
      // gives 0, and OnDrop is not called.
      const DWORD effect = t->OnDragOver(*wnd, data, screenPt, allowed) & allowed;
      return effect ? t->OnDrop(*wnd, data, screenPt, effect) : DROPEFFECT_NONE;
    }
  return DROPEFFECT_NONE;
}

DWORD DeliverDragEnter(CWnd* wnd, const DragData& data, POINT screenPt, DWORD allowed) {
  for (; wnd; wnd = wnd->GetParent())
    if (DropTarget* t = DropTargetOf(*wnd)) return t->OnDragEnter(*wnd, data, screenPt, allowed) & allowed;
  return DROPEFFECT_NONE;
}

void DeliverDragLeave(CWnd* wnd) {
  for (; wnd; wnd = wnd->GetParent())
    if (DropTarget* t = DropTargetOf(*wnd)) {
      t->OnDragLeave(*wnd);
      return;
    }
}

DragLoop SetDragLoop(DragLoop loop) { return std::exchange(Loop(), std::move(loop)); }

std::string EncodeDragData(const DragData& data) {
  std::string out = data.format;
  out.push_back('\0');
  out.append(data.bytes.begin(), data.bytes.end());
  return out;
}

bool DecodeDragData(std::string_view bytes, DragData& data) {
  // The first NUL ends the format, so a format cannot contain one while the bytes may.
  const size_t nul = bytes.find('\0');
  if (nul == std::string_view::npos) return false;
  data.format = std::string(bytes.substr(0, nul));
  data.bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(nul) + 1, bytes.end());
  return true;
}

}  // namespace plat
