#pragma once
// Drag and drop inside the program: a drag source offers one block of bytes under a named
// format, drop targets registered on windows receive it. The drag loop belongs to the
// backend: the Qt backend runs Qt's drag, the fake backend delivers a scripted drop.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Wnd.h"

namespace plat {

constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;
constexpr DWORD DROPEFFECT_MOVE = 2;

struct DragData {
  std::string format;
  std::vector<uint8_t> bytes;
};

class DropTarget {
 public:
  virtual ~DropTarget() = default;
  // The effect the target would take at the point (screen coordinates); NONE refuses.
  virtual DWORD OnDragOver(CWnd& wnd, const DragData& data, POINT screenPt, DWORD allowed) { return allowed; }
  // The drag comes in over the window: unless overridden, as a drag over.
  virtual DWORD OnDragEnter(CWnd& wnd, const DragData& data, POINT screenPt, DWORD allowed) {
    return OnDragOver(wnd, data, screenPt, allowed);
  }
  // The drag leaves the window without a drop.
  virtual void OnDragLeave(CWnd& wnd) {}
  // Takes the drop; answers the effect taken.
  virtual DWORD OnDrop(CWnd& wnd, const DragData& data, POINT screenPt, DWORD allowed) = 0;
};

// One target per window; registering again replaces it.
void RegisterDropTarget(CWnd& wnd, DropTarget* target);
void RevokeDropTarget(CWnd& wnd);
DropTarget* DropTargetOf(const CWnd& wnd);

// Runs the drag loop from the source window; answers the effect of the drop (NONE when
// nothing took it).
DWORD DoDragDrop(CWnd& source, const DragData& data, DWORD allowed);
// Delivers a drop to the first window with a target from wnd up its parents.
DWORD DeliverDrop(CWnd* wnd, const DragData& data, POINT screenPt, DWORD allowed);
// A drag coming in over wnd and leaving it, for the first window with a target from wnd up
// its parents; the enter answers the effect the target would take.
DWORD DeliverDragEnter(CWnd* wnd, const DragData& data, POINT screenPt, DWORD allowed);
void DeliverDragLeave(CWnd* wnd);

// The backend's drag loop; unset: no drop.
using DragLoop = std::function<DWORD(CWnd& source, const DragData& data, DWORD allowed)>;
// Installs the loop; answers the one it replaces.
DragLoop SetDragLoop(DragLoop loop);
// Drags between widgets of the Qt backend carry their format and bytes under this type.
constexpr const char* kDragMimeType = "application/x-nimbrel-drag";
std::string EncodeDragData(const DragData& data);
bool DecodeDragData(std::string_view bytes, DragData& data);

}  // namespace plat
