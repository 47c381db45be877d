/*
 * Ties the order popups to their surroundings: it works out where one opens, supplies the large
 * popup's default saved frame, and hands both creation and page-switch handling to callers as
 * stored callbacks. The default state and the maker go into shared slots, while the page hook goes
 * into a single main frame, so the hook has to be installed again for each frame. A popup request
 * then runs through the maker, which finds the owning frame from the window it is given.
 */
#include "ui/orderentry/OEPopup.h"

#include <memory>

#include "config/QVConfigLayout.h"
#include "config/WindowState.h"
#include "runtime/DpiPoints.h"
#include "ui/frame/base/ConfigEmbed.h"
#include "ui/frame/base/QVBaseWnd.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/base/QVScreen.h"
#include "ui/orderentry/MouseStylePopup.h"
#include "ui/orderentry/OrderEntryDlg2.h"
#include "ui/orderentry/QVOrderEntryWnd2.h"
#include "ui/quote/QVQuoteWnd.h"

using nbui::frame::ConfigEmbed;
using nbui::frame::GroupMemberWindow;
using nbui::frame::LayoutOrderPopup;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVFrameWnd;
using nbui::frame::QVScreen;

using nbconfig::DetachedWindowState;
using nbconfig::QVConfigLayout;
using nbconfig::WindowState;
using plat::CRect;
using plat::POINT;
using plat::RECT;
using nbui::quote::QVQuoteWnd;
using nbcommands::CommandEnvironment;
using nbcommands::OEPopup;
namespace nbui::orderentry {

using nbrt::GetScreenDpi;

// The anchor is the popup's bottom-left corner, so the rectangle grows upwards and to the right:
// anchor (300, 500) with size 200 x 120 gives left 300, top 380, right 500, bottom 500. A pin wins
// over the window's position. With neither a pin nor a created window the anchor stays at (0, 0),
// which puts the rectangle above the origin, and PlaceRect decides the final place.
RECT OEPopupPlacement(QVQuoteWnd& quoteWindow, int width, int height) {
  POINT anchor{0, 0};
  if (quoteWindow.PopupPin().Pinned()) {
    anchor = quoteWindow.PopupPin().Place();
  } else if (quoteWindow.GetSafeHwnd()) {
    CRect r;
    quoteWindow.GetWindowRect(&r);
    anchor = POINT{r.left, r.top};
  }
  const RECT rect{anchor.x, anchor.y - height, anchor.x + width, anchor.y};
  return QVScreen::Instance()->PlaceRect(rect, QVScreen::kKeepIfInOne);
}

namespace {
// At 144 DPI, 150 pixels become 100 units. The 96.0 keeps the division in floating point, so
// fractions survive.
double PixelsToUnits(int32_t px) { return px * 96.0 / GetScreenDpi(); }
}  // namespace

DetachedWindowState OEPopupDefaultWindowState() {
  DetachedWindowState state;
  LayoutOrderPopup layout;
  const RECT r = layout.rect;
  // The catalogue rectangle is in pixels of the current screen, but the saved state holds
  // 96-per-inch units, so each edge is converted.
  state.left = PixelsToUnits(r.left);
  state.top = PixelsToUnits(r.top);
  state.right = PixelsToUnits(r.right);
  state.bottom = PixelsToUnits(r.bottom);
  // The ticket's default settings, hosted as "Order".
  std::unique_ptr<ConfigEmbed> settings = ConfigEmbed::MakeDefaultEmbed("Order Entry Popup");
  state.window = WindowState::FromEmbed(*settings, "Order");
  return state;
}

void InstallOEPopupMaker() {
  // The layout section's default of the large popup's saved frame.
  QVConfigLayout::MouseStylePopupDefault() = OEPopupDefaultWindowState;
  // The popup stands over the window it opens over: the large one is a frame of the main frame
  // that made that window, the keyboard dialog is owned by that frame's window.
  OEPopup::Maker() = [](bool large, const nbconfig::ConfigHandle& config,
                        GroupMemberWindow* over) -> std::shared_ptr<OEPopup> {
    // A null window, or one that is not a QVBaseWnd, leaves the frame null instead of failing.
    auto* window = dynamic_cast<QVBaseWnd*>(over);
    QVFrameWnd* frame = window ? QVFrameWnd::Of(window->Context()) : nullptr;
    // The large popup cannot exist without a main frame, so the caller must be ready for a null
    // result here.
    if (large) return frame ? MouseStylePopup::Create(*frame) : nullptr;
    // The keyboard dialog is made even without a frame. A frame whose window is not yet created is
    // not passed as owner.
    return std::make_shared<OrderEntryDlg2>(frame && frame->GetSafeHwnd() ? frame : nullptr, config);
  };
}

void InstallOEPopupPageHook(QVFrameWnd& frame) {
  // The callback captures the frame by reference and is stored in that same frame, so it must not
  // be copied to anything that outlives it. The popup is looked up afresh on each switch, and
  // nothing happens when there is none.
  frame.orderPopupPage = [&frame](int page) {
    if (std::shared_ptr<OEPopup> popup = OEPopup::GetInstance(false, frame.UserConfig())) popup->OnPageChange(page);
  };
}

}  // namespace nbui::orderentry
