#include "ui/controls/WindowUtilities.h"

#include "platform/gui/Clipboard.h"
#include "platform/gui/Wnd.h"
#include "ui/draw/WindowService.h"

using plat::CWnd;
using plat::POINT;
using plat::RECT;

namespace nbui::controls {

void InvalidateClientArea(nbui::draw::WindowService& service) {
  const RECT r = service.GetClientRect();
  service.Invalidate(POINT{r.left, r.top}, POINT{r.right, r.bottom});
}

void CopyWindowToClipboard(CWnd& window) { (void)plat::CopyWindowPictureToClipboard(window); }

CWnd* FocusedTopLevel() {
  CWnd* focus = CWnd::GetFocus();
  return focus != nullptr ? focus->GetTopLevelParent() : nullptr;
}

}  // namespace nbui::controls
