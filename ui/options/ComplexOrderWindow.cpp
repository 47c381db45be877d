#include "ui/options/ComplexOrderWindow.h"

#include <memory>

#include "Business/complexorders/ComplexOrderLauncher.h"
#include "platform/gui/Wnd.h"
#include "ui/frame/IWindowManager.h"
#include "ui/frame/LayoutTypes.h"
#include "ui/frame/QVWnd.h"

void OpenDefaultComplexOrderWindow() {
  if (QVWnd::CountWindowsOfKind(LayoutCOEWndKind()) > 0) return;
  std::shared_ptr<Layout> layout = Layout::CreateForType("Complex Options Order Entry");
  if (!layout) return;
  IWindowManager& manager = IWindowManager::Current();
  RECT frame{0, 0, 0, 0};
  if (CWnd* main = manager.MainFrameCWnd(); main && main->GetSafeHwnd()) main->GetWindowRect(&frame);
  manager.OpenDetachedWindow(layout, POINT{frame.left + 200, frame.top + 300});
}

void InstallOptionWindows() { complexorders::InstallComplexOrderLauncher(); }
