#pragma once
// What the order popups share: where a popup opens over its quote window, the large popup's
// default saved frame, and the maker the confirmation check creates popups through.
#include "commands/CommandConfirmable.h"
#include "config/WindowState.h"
#include "platform/gui/WinGeometry.h"

namespace nbui::quote {
class QVQuoteWnd;
}  // namespace nbui::quote
namespace nbui::frame { class QVFrameWnd; }

namespace nbui::orderentry {

// A popup of the size over the quote window: bottom-left at the pinned position, else on the
// window's top-left corner; fitted onto a work area.
plat::RECT OEPopupPlacement(nbui::quote::QVQuoteWnd& quoteWindow, int width, int height);
// The default of "MouseStylePopup": the popup ticket's catalogue rectangle and default settings.
nbconfig::DetachedWindowState OEPopupDefaultWindowState();
// Installs the popup maker (keyboard dialog or large popup by "OrderEntryPopupStyle"), on the
// main frame of the window a popup opens over.
void InstallOEPopupMaker();
// The main frame tells an existing popup every page switch (installed for each frame made).
void InstallOEPopupPageHook(frame::QVFrameWnd& frame);

}  // namespace nbui::orderentry
