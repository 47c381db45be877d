#pragma once
// The complex option order window as the rest of the program opens it: its kind record
// (LayoutCOE, the window type "Complex Options Order Entry"), the window object and the opening
// of one window; and the installation of the option order side (the launcher the option
// commands send through). The order entry inside the window comes with its own logic; until
// then the window shows its title.
#include <memory>

#include "ui/frame/LayoutTypes.h"
#include "ui/frame/QVBaseWnd2.h"

class NBComplexOptionOrderEntryWnd : public QVBaseWnd2 {
 public:
  NBComplexOptionOrderEntryWnd() = default;
  void PaintContent(OffDrawGraphics::Canvas& canvas) override;
  // The window's LayoutCOE: a new complex order, or the modification of the order it keeps.
  std::shared_ptr<LayoutCOE> GetLayoutCOE();
  // Opens one window in its own detached frame at the main frame's top-left corner plus
  // (200, 300) pixels; nothing when one is open already (it is not activated).
  static void OpenDefault();
};

QVWnd* NewNBComplexOptionOrderEntryWnd();

// Same as NBComplexOptionOrderEntryWnd::OpenDefault.
void OpenDefaultComplexOrderWindow();

// At start: option orders built from legs go out through the complex order launcher, and the
// window type makes this window.
void InstallOptionWindows();
