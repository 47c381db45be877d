#pragma once
// Stand-in windows for window classes that are not built yet: a child window that takes
// the window-kind tag of its Layout and draws its window-type name, so that counting,
// limits, the palette and saved states work end to end. Each window class replaces its
// Layout's creator when it arrives.
#include <memory>
#include <string>

#include "platform/gui/Button.h"
#include "platform/gui/Wnd.h"
#include "ui/frame/Layout.h"
#include "ui/frame/QVBaseWnd2.h"
#include "ui/frame/QVWnd.h"

class PlaceholderWnd : public QVBaseWnd2 {
 public:
  PlaceholderWnd() = default;
  void PaintContent(OffDrawGraphics::Canvas& canvas) override;
  // The text it draws: the window-type name.
  std::string Text() { auto l = GetLayout(); return l ? l->windowTypeName : std::string(); }
};

// A check box made from a LayoutCheckBox; the layer's standard check box stands in for the
// drawn one of the controls.
class DynCheckBox : public CButton, public QVWnd {
 public:
  DynCheckBox();
  ~DynCheckBox() override;
  // Only a LayoutCheckBox is accepted.
  bool Create(std::shared_ptr<Layout> layout) override;
  CWnd* GetCWnd() override { return this; }

  COLORREF textColor = 0;
  COLORREF backgroundColor = 0;
  bool flag1 = false;
  bool flag2 = false;
  int32_t pixelOffset = 0;

 private:
  std::shared_ptr<Layout> layout_;
};

// The window style of a Layout's child window: WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
// and WS_VISIBLE when the control id is 0.
DWORD LayoutChildStyle(const Layout& layout);
// The CWnd of the Layout's parent window, or null.
CWnd* LayoutParentCWnd(const Layout& layout);
