/*
 * Opens the complex order window on request and registers the option window types at start.
 * InstallOptionWindows must run first: it supplies the maker that CreateLayoutForType is asked for
 * by type name.
 */
#include "ui/options/ComplexOrderWindow.h"

#include <memory>

#include "commands/CommandOptions.h"
#include "platform/gui/Wnd.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/base/QVWnd.h"
#include "ui/options/OptionChainWnd.h"
#include "ui/options/OptionTimeAndSalesWnd.h"
#include "ui/options/OptionsMostActiveWnd.h"
#include "ui/options/OptionsQuoteWnd.h"
#include "ui/frame/main/LayoutKinds.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::IWindowManager;
using nbui::frame::Layout;
using nbui::frame::LayoutCOE;
using nbui::frame::LayoutCOEWndKind;
using nbui::frame::MainFrameRect;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;

using plat::POINT;
using plat::RECT;
namespace nbui::options {

namespace {
constexpr const char* kWindowType = "Complex Options Order Entry";
}  // namespace

void OpenDefaultComplexOrderWindow(IWindowManager& manager) {
  // Windows are counted by kind, so one opened in some other way also prevents a second.
  if (QVWnd::CountWindowsOfKind(LayoutCOEWndKind()) > 0) return;
  std::shared_ptr<Layout> layout = CreateLayoutForType(kWindowType, manager.UserConfig().Get());
  // No layout for the type means no window and no message.
  if (!layout) return;
  const RECT frame = MainFrameRect(manager);
  // A main frame at (100, 50) puts the window at (300, 350).
  manager.OpenDetachedWindow(layout, POINT{frame.left + 200, frame.top + 300});
}

void InstallOptionWindows() {
  nbcomplexorders::InstallComplexOrderLauncher();
  InstallOptionsQuoteWindows();
  InstallOptionChainWnd();
  InstallOptionTimeAndSalesWnd();
  InstallOptionsMostActiveWnd();
  // The key must equal the name used for opening, so both use the same constant.
  SetLayoutTypeMaker(kWindowType, [](nbconfig::QVConfig*) { return std::make_shared<LayoutCOE>(); });
}

}  // namespace nbui::options
