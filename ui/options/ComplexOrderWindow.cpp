#include "ui/options/ComplexOrderWindow.h"

#include <memory>

#include "Business/complexorders/ComplexOrderLauncher.h"
#include "platform/gui/Wnd.h"
#include "ui/draw/Canvas.h"
#include "ui/frame/IWindowManager.h"
#include "ui/frame/QVWnd.h"
#include "ui/options/OptionChainWnd.h"
#include "ui/options/OptionTimeAndSalesWnd.h"
#include "ui/options/OptionsMostActiveWnd.h"
#include "ui/options/OptionsQuoteWnd.h"

namespace {
constexpr const char* kWindowType = "Complex Options Order Entry";
}  // namespace

void NBComplexOptionOrderEntryWnd::PaintContent(OffDrawGraphics::Canvas& canvas) {
  std::shared_ptr<LayoutCOE> layout = GetLayoutCOE();
  canvas.TextOut(2, 2, layout ? layout->title : std::string(), nullptr, 0xFFFFFF);
}

std::shared_ptr<LayoutCOE> NBComplexOptionOrderEntryWnd::GetLayoutCOE() {
  std::shared_ptr<Layout> layout = GetLayout();
  return layout && nb_adt::is<LayoutCOE>(*layout) ? std::static_pointer_cast<LayoutCOE>(layout) : nullptr;
}

void NBComplexOptionOrderEntryWnd::OpenDefault() {
  if (QVWnd::CountWindowsOfKind(LayoutCOEWndKind()) > 0) return;
  std::shared_ptr<Layout> layout = Layout::CreateForType(kWindowType);
  if (!layout) return;
  IWindowManager& manager = IWindowManager::Current();
  RECT frame{0, 0, 0, 0};
  if (CWnd* main = manager.MainFrameCWnd(); main && main->GetSafeHwnd()) main->GetWindowRect(&frame);
  manager.OpenDetachedWindow(layout, POINT{frame.left + 200, frame.top + 300});
}

QVWnd* NewNBComplexOptionOrderEntryWnd() { return new (std::nothrow) NBComplexOptionOrderEntryWnd; }

void OpenDefaultComplexOrderWindow() { NBComplexOptionOrderEntryWnd::OpenDefault(); }

void InstallOptionWindows() {
  complexorders::InstallComplexOrderLauncher();
  InstallOptionsQuoteWindows();
  InstallOptionChainWnd();
  InstallOptionTimeAndSalesWnd();
  InstallOptionsMostActiveWnd();
  Layout::SetTypeMaker(kWindowType, [] {
    auto layout = std::make_shared<LayoutCOE>();
    layout->creator = NewNBComplexOptionOrderEntryWnd;
    return layout;
  });
}
