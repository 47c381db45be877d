// The orders window's place in the program: its window types, its settings page, the
// supervisors' rows, the modification windows its rows open and the manual fill question.
#include <algorithm>
#include <cstdlib>

#include "Business/orders/Order.h"
#include "commands/CommandCancel.h"
#include "common/StringToInt.h"
#include "platform/gui/Screens.h"
#include "platform/gui/Wnd.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/EditSpin.h"
#include "ui/controls/FormStyle.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/draw/DEText.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/main/OrderWindowsDisplay.h"
#include "ui/frame/base/QVBaseWnd2.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/orders/QVFormWindowsOrder.h"
#include "ui/orders/OrderWindows.h"
#include "ui/orders/QVOrderWnd.h"
#include "ui/frame/main/LayoutKinds.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::IWindowManager;
using nbui::frame::Layout;
using nbui::frame::LayoutCOE;
using nbui::frame::LayoutOrderModification;
using nbui::frame::LayoutOrderModificationWndKind;
using nbui::frame::OrderWindowsDisplay;
using nbui::frame::QVBaseWnd2;
using nbui::frame::QVFrameWnd;
using nbui::frame::LayoutSession;
using nbui::frame::SetSessionLayoutTypeMaker;
using nbui::frame::SettingsPageList;

using nbaccounts::OrderInfoValues;
using nbaccounts::OrderModifier;
using nbaccounts::OrderModifierValues;
using nbaccounts::OrderSupervisor;
using nborders::Order;
using nbui::grid::QVColumnedWnd2;
using plat::CWnd;
using plat::GetMonitorInfo;
using plat::IDOK;
using plat::MONITORINFO;
using plat::MonitorFromPoint;
using plat::POINT;
using plat::RECT;
using plat::SIZE;
using nbui::draw::DETextInRect;
using nbui::controls::EditSpin;
using nbui::controls::GetStyleFont;
using nbui::controls::MakeFormBackground;
using nbui::controls::QVResources;
using nbui::controls::ResolveColor;
using nbui::controls::YesNoDialog;
using nbcommands::CommandCancel;

namespace nbui::orders {

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::DpiRect;
using nbrt::DpiSize;

using nbcommon::StringToInt;
namespace nb_adt = nbcommon::nb_adt;

namespace {

constexpr uint32_t kQuestionColour = 0x1000018;
constexpr int32_t kOneLine = 0x20;

// Answers an all-zero rectangle when there is no window or it has no handle yet.
RECT WindowRectOf(CWnd* w) {
  RECT r{};
  if (w && w->GetSafeHwnd()) w->GetWindowRect(&r);
  return r;
}

// The rectangle the new window is placed against. Mend: the frame of the orders window the
// trader works in (the one holding the selection, else the first shown), else the main frame;
// against the main frame's current child a modification opened away from the orders window
// whose row was modified, often under another page's windows.
RECT ReferenceRect(IWindowManager& windows) {
  // A window whose frame has no width is passed over, and the main frame is used as if no orders
  // window were open.
  if (auto cache = OrderCache::Find())
    if (OrderCacheWindow* w = cache->CurrentWindow())
      if (const RECT r = w->FrameRect(); r.right > r.left) return r;
  return WindowRectOf(windows.MainFrameCWnd());
}

RECT ScreenHolding(POINT p) {
  MONITORINFO info{};
  // GetMonitorInfo requires cbSize to be set beforehand and fails without it; the fixed rectangle
  // below is the answer when no monitor can be read.
  info.cbSize = sizeof info;
  if (HMONITOR m = MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST); m && GetMonitorInfo(m, &info)) return info.rcMonitor;
  return RECT{0, 0, 1920, 1080};
}

// Takes the size from the layout's own rectangle and the position from the reference. The centre
// of the reference picks the monitor, so with several screens the new window is fitted to the one
// that holds the middle of the orders window.
void OpenPlaced(IWindowManager& windows, const std::shared_ptr<Layout>& layout) {
  const RECT reference = ReferenceRect(windows);
  const SIZE size{layout->rect.right - layout->rect.left, layout->rect.bottom - layout->rect.top};
  const POINT centre{(reference.left + reference.right) / 2, (reference.top + reference.bottom) / 2};
  // On the screen and clear of the main frame's strips.
  const RECT at = QVFrameWnd::PlaceClearOfFrame(PlaceModificationWindow(reference, size, ScreenHolding(centre)),
                                                windows.MainFrameCWnd());
  IWindowManager::Opened opened = windows.OpenDetachedWindow(layout, POINT{at.left, at.top});
  if (opened.frame && opened.frame->GetSafeHwnd()) opened.frame->SetActiveWindow();
}

// Looks through the live windows instead of keeping a flag, so closing a window needs no
// bookkeeping here. An option modification counts only while its layout holds an order; a share
// modification is known by its window kind alone.
bool ModificationOpen(bool option) {
  for (QVBaseWnd2* w : QVBaseWnd2::LiveWindows()) {
    std::shared_ptr<Layout> l = w ? w->GetLayout() : nullptr;
    if (!l) continue;
    if (option && nb_adt::is<LayoutCOE>(*l) && static_cast<LayoutCOE&>(*l).order) return true;
    if (!option && l->windowKind == LayoutOrderModificationWndKind()) return true;
  }
  return false;
}

std::shared_ptr<Layout> MakeOrderLayout(nbconfig::QVConfig* config, const LayoutSession& session) {
  return std::make_shared<LayoutOrder>(config, session.accounts);
}

}  // namespace

void OpenOrderModification(IWindowManager& windows, OrderRow& row, const OrderInfoValues& values) {
  std::shared_ptr<Layout> made = CreateLayoutForType("Order Modification", windows.UserConfig().Get());
  // The kind check is what makes the static cast below valid. It also comes before the row joins,
  // so a failed creation leaves the row in no modification.
  if (!made || made->windowKind != LayoutOrderModificationWndKind()) return;
  auto layout = std::static_pointer_cast<LayoutOrderModification>(made);
  auto modifier = std::make_shared<OrderModifier>();
  modifier->order = row.key;
  modifier->current = std::make_shared<OrderModifierValues>(ModifierValuesOf(values, values.timeInForce));
  // The modifier already has its order and current values when the row joins, and the row has
  // joined before the window opens, so the window starts with a modification the row takes part
  // in.
  row.JoinModification(modifier);
  layout->modifier = modifier;
  OpenPlaced(windows, layout);
}

// Takes complex orders and single options, known by the leading '!'; for anything else, or a null
// order, nothing opens. The row is not used: unlike the share modification, it joins nothing here.
void OpenOptionOrderModification(IWindowManager& windows, OrderRow&, const std::shared_ptr<Order>& order) {
  if (!order || (order->legs.empty() && (order->symbol.empty() || order->symbol[0] != '!'))) return;
  auto layout = std::make_shared<LayoutCOE>("Option Order Modification", order);
  // Its caption: the title of the modification.
  layout->nameStem = layout->title;
  OpenPlaced(windows, layout);
}

// Runs the question modally and writes `shares` only after "Yes"; on "Cancel" the caller's number
// stays as it was. `shown`, if given, is called once the spin control is set up, with the dialog
// and the control.
bool AskFillShares(int32_t& shares, plat::CWnd* parent, const std::function<void(YesNoDialog&, EditSpin&)>& shown) {
  auto layout = MakeFormBackground(DpiSize::ToPixels(275, 103), true, false, false);
  layout->Add(std::make_shared<DETextInRect>("Fill shares?", DpiRect::ToPixels(70, 21, 255, 57),
                                             QVResources::TextFontOf(GetStyleFont(DpiPoints::ToPixelsCached(12), false)),
                                             ResolveColor(kQuestionColour), kOneLine));
  std::unique_ptr<EditSpin> spin;
  std::string text = std::to_string(shares);
  YesNoDialog dialog(layout, parent, "Yes", "Cancel", nullptr, std::string(), 0, 0, 0);
  // The spin control can be made only here, since it attaches to the dialog's service. The lambdas
  // capture locals by reference, which holds because DoModal returns before this function does.
  dialog.initCallback = [&](YesNoDialog& d) {
    spin = std::make_unique<EditSpin>(
        1, [&text](const std::string& t) { text = t; }, 0, 0, false, false,
        [](bool up, bool, bool, bool) { return up ? 1.0 : -1.0; });
    // The upper limit of 1e9 fits the int32_t the text is turned into below.
    spin->SetRange(0, 1e9);
    spin->SetText(text);
    spin->SetPlacement(DpiRect::ToPixels(70, 40, 235, 60));
    spin->AttachTo(&d.Service());
    if (shown) shown(d, *spin);
  };
  const bool yes = dialog.DoModal() == IDOK;
  // The control's text is read once more before detaching, so the last typed value counts even if
  // the change callback has not delivered it. `spin` is null if the dialog ended without running
  // its init callback.
  if (spin) {
    text = spin->GetValueText();
    spin->Detach();
  }
  if (!yes) return false;
  shares = StringToInt<int32_t>(text);
  return true;
}

// Tries below the reference, then above it, then centred over it; left and right stay centred on
// the reference throughout. On a screen 1080 high with a window 300 high, a reference from 100 to
// 600 gives 600 to 900. A reference from 100 to 900 would end at 1200, and above it would start at
// -200, so the window is centred at 350 to 650.
RECT PlaceModificationWindow(const RECT& reference, SIZE size, const RECT& screen) {
  const int32_t centreX = (reference.left + reference.right) / 2;
  const int32_t centreY = (reference.top + reference.bottom) / 2;
  RECT r{centreX - size.cx / 2, reference.bottom, 0, 0};
  r.right = r.left + size.cx;
  r.bottom = r.top + size.cy;
  // Ending exactly on the screen's bottom edge still counts as fitting; only going past it moves
  // the window above.
  if (r.bottom > screen.bottom) {
    r.bottom = reference.top;
    r.top = r.bottom - size.cy;
    if (r.top < screen.top) {
      r.top = centreY - size.cy / 2;
      r.bottom = r.top + size.cy;
    }
  }
  return r;
}

void QVOrderWnd::AddSettingsPages(SettingsPageList& pages, CWnd* parent) {
  QVColumnedWnd2::AddSettingsPages(pages, parent);
  // Inserted at the front after the base class has added its pages, so "Display" comes first in
  // the list.
  pages.emplace(pages.begin(), "Display", std::make_shared<OrderSettingsPage>(*this));
}

// Connects the orders windows to the rest of the program through replaceable entries. It has to
// run before a layout of these three names is made or a row asks for a modification state or a
// fill; until then the entries hold whatever they held before. The names share one layout maker.
void InstallOrderWindows() {
  for (const std::string name : {"Blotter", "Orders", "Orders2"}) SetSessionLayoutTypeMaker(name, MakeOrderLayout);
  OrderWindowsDisplay& display = OrderWindowsDisplay::Instance();
  display.notifySupervisor = [](const std::shared_ptr<OrderSupervisor>& s, bool add) {
    OrderCache::NotifySupervisor(s, add);
  };
  display.removeSupervisor = [](const std::shared_ptr<OrderSupervisor>& s) { OrderCache::RemoveSupervisor(s); };
  display.postToOrderWindows = [](uint32_t command) {
    // The cancel command's mode 6 cancels the rows of the windows' shared selection.
    if (command == CommandCancel::kCancelSelectionCommand)
      OrderCache::CancelSelectedRows();
    else
      OrderCache::PostToOrderWindows(command);
  };
  // Only these two row hooks are replaced; postToUi and now keep their current entries.
  OrderRowHooks& rows = OrderRowHooks::Instance();
  rows.modificationOpen = ModificationOpen;
  rows.askFillShares = [](int32_t& shares, plat::CWnd* parent) { return AskFillShares(shares, parent); };
}

}  // namespace nbui::orders
