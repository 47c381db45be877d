#pragma once
// A system tooltip over a whole classic window with one text. The window creates it from
// WM_CREATE (InitTooltip, then AddTool) and passes its messages to RelayEvent.
#include <string>

#include "platform/gui/CommonControls.h"

namespace plat {

class TooltipMixin {
 public:
  virtual ~TooltipMixin() = default;

  // Always shown, no prefix processing; 1 s before showing, 5 s shown.
  void InitTooltip(CWnd* parent);
  // The window's whole area as tool 1 with the text; again to change the text.
  void AddTool(CWnd* wnd, const std::string& text);
  // Mouse messages go to the tooltip; a showing tip is raised to the top. Always 0.
  LRESULT RelayEvent(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam);

  CToolTipCtrl& Tooltip() { return tooltip_; }

 private:
  CToolTipCtrl tooltip_;
};

}  // namespace plat
