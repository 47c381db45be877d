#include "ui/frame/PlaceholderWnd.h"

#include "ui/draw/Canvas.h"

DWORD LayoutChildStyle(const Layout& layout) {
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  if (layout.controlId == 0) style |= WS_VISIBLE;
  return style;
}

CWnd* LayoutParentCWnd(const Layout& layout) {
  return layout.parentWindow ? layout.parentWindow->GetCWnd() : nullptr;
}

void PlaceholderWnd::PaintContent(OffDrawGraphics::Canvas& canvas) {
  canvas.TextOut(2, 2, Text(), nullptr, 0xFFFFFF);
}

QVWnd* NewPlaceholderWnd() { return new (std::nothrow) PlaceholderWnd; }
QVWnd* NewQVQuoteWnd() { return NewPlaceholderWnd(); }
namespace {
WindowCreator& StockInputCreator() {
  static WindowCreator creator = nullptr;
  return creator;
}
}  // namespace
void SetStockInputCreator(WindowCreator creator) { StockInputCreator() = creator; }
QVWnd* NewStockInput() { return StockInputCreator() ? StockInputCreator()() : NewPlaceholderWnd(); }
QVWnd* NewQVRandFWnd() { return NewPlaceholderWnd(); }
QVWnd* NewQVFrameWnd() { return NewPlaceholderWnd(); }
QVWnd* NewQVPaletteWnd() { return NewPlaceholderWnd(); }
namespace {
WindowCreator& DynCheckBoxCreator() {
  static WindowCreator creator = nullptr;
  return creator;
}
}  // namespace
void SetDynCheckBoxCreator(WindowCreator creator) { DynCheckBoxCreator() = creator; }
QVWnd* NewDynCheckBox() { return DynCheckBoxCreator() ? DynCheckBoxCreator()() : NewPlaceholderWnd(); }
