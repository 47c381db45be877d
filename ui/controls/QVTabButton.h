#pragma once
// A drawn tab of the settings dialog and of pages with sub-pages: an owner-drawn button that
// paints itself with the shared button looks and calls its function object when clicked.
// The current tab is wider and taller than the others and reaches over the page's top edge.
#include <functional>
#include <string>

#include "platform/gui/Button.h"

namespace nbui::draw {
class ClickText;
}  // namespace nbui::draw
namespace nbui::draw {
class Canvas;
}

namespace nbui::controls {

class QVTabButton : public plat::CButton {
 public:
  using ClickFn = std::function<void(QVTabButton&)>;

  // alternateLooks: the sub-tab looks.
  QVTabButton(std::string caption, ClickFn onClick, bool alternateLooks);

  // The first shown tab of a row draws with the first-tab look when current.
  void SetFirstInRow();
  // Rows are 20 units apart, row 0 the lowest; with a dialog the tab moves at once.
  void Place(int row, int rowCount, plat::CWnd* dialog);
  // Places the tab at x in its row and advances x (neighbours overlap slightly).
  void LayoutInRow(int& x, int rowCount);
  // Moves and shows the tab at the rectangle of its state; with a dialog, the strip the
  // other rectangle no longer covers is repainted.
  void UpdatePosition(plat::CWnd* dialog);

  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  // Draws the look of the tab's state with the caption over rect of the canvas.
  void PaintLook(nbui::draw::Canvas& canvas, const plat::RECT& rect);

  std::string caption;
  ClickFn onClick;
  plat::RECT normalRect{};
  plat::RECT currentRect{};
  nbui::draw::ClickText* currentLook = nullptr;
  nbui::draw::ClickText* otherLook = nullptr;
  int currentWidth = 0;
  int normalWidth = 0;
  int row = 0;
  int verticalOffset = 0;
  bool isCurrent = false;
  bool alternateLooks = false;
  bool shown = true;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace nbui::controls
