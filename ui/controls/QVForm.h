#pragma once
// The dialog base of the settings pages and the program's modal forms: it keeps its form
// layout, sizes its client area to the layout's background (with the window region of a
// rounded background), opens centred on the monitor under the mouse (above any visible
// topmost detached frame), lets its body be dragged like a caption, paints background and
// elements through one canvas, and offers messages to its window service first. Elements
// added to the service at run time are drawn over the layout's.
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/Dialog.h"
#include "platform/gui/WndServiceHost.h"
#include "ui/controls/FormLayout.h"
#include "ui/draw/WindowService.h"

namespace nbui::draw {
class Canvas;
}

namespace nbui::controls {

class QVForm : public plat::CDialog {
 public:
  // layout may be empty (a name nobody registered): the form then gets a plain background
  // of its template's size and one debug-log line.
  QVForm(UINT templateId, std::shared_ptr<FormLayout> layout, plat::CWnd* parent = nullptr);
  ~QVForm() override;

  // Sizes the dialog to its layout, centres it on the monitor under the mouse, makes it
  // topmost while a topmost detached frame is shown, shapes it, and posts the call that
  // sets m_ready once the message loop runs.
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  // A drawn element with a mouse handler is client area; elsewhere the body drags the
  // dialog while the primary button is down.
  LRESULT OnNcHitTest(plat::POINT screenPt);

  // Fits the background to the client rectangle (renewing a rounded window region), then
  // draws it, the layout's elements and the service's elements.
  void PaintContent(nbui::draw::Canvas& canvas);
  void Draw(nbui::draw::Canvas& canvas) { PaintContent(canvas); }

  // The client height of wnd that holds every control it shows, at least height: a
  // template's lines grow with its font, a layout's pixels do not. Forms shown in wnd count
  // only withForms (a holder of one form), else they are sub-pages sized on their own.
  static int HeightHoldingControls(plat::CWnd& wnd, int height, bool withForms = false);
  // A page shown in this form reaches below its client area: a holder of pages grows to hold
  // it (and tells its own holder in turn). Nothing by default.
  virtual void HoldPage(plat::CWnd& page) {}

  nbui::draw::WindowService& Service() { return service_; }
  const std::shared_ptr<FormLayout>& Layout() const { return layout_; }

  // Writes one line to the window layers' debug log (OffDraw::SetDebugLog; nothing while none
  // is set).
  static void WriteDebugLog(const std::string& entry, const std::string& text);

  bool m_ready = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void EnsureLayout();
  void ApplyWindowRegion();

  std::shared_ptr<FormLayout> layout_;
  plat::WndServiceHost host_;
  nbui::draw::WindowService service_;
};

}  // namespace nbui::controls
