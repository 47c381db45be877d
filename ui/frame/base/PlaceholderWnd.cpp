#include "ui/frame/base/PlaceholderWnd.h"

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
namespace {
// Window classes of the controls install their makers at start; placeholders until then.
enum class ControlKind { StockInput, DynCheckBox, QuoteWnd };
WindowCreator& ControlCreator(ControlKind kind) {
  static WindowCreator creators[3] = {nullptr, nullptr, nullptr};
  return creators[static_cast<int>(kind)];
}
QVWnd* NewControl(ControlKind kind) { return ControlCreator(kind) ? ControlCreator(kind)() : NewPlaceholderWnd(); }
}  // namespace
void SetQuoteWndCreator(WindowCreator creator) { ControlCreator(ControlKind::QuoteWnd) = creator; }
QVWnd* NewQVQuoteWnd() { return NewControl(ControlKind::QuoteWnd); }
void SetStockInputCreator(WindowCreator creator) { ControlCreator(ControlKind::StockInput) = creator; }
QVWnd* NewStockInput() { return NewControl(ControlKind::StockInput); }
namespace {
WindowCreator& RandFWndCreator() {
  static WindowCreator creator = nullptr;
  return creator;
}
}  // namespace
void SetRandFWndCreator(WindowCreator creator) { RandFWndCreator() = creator; }
QVWnd* NewQVRandFWnd() { return RandFWndCreator() ? RandFWndCreator()() : NewPlaceholderWnd(); }

namespace {
WindowCreator& TraceWndCreator() {
  static WindowCreator creator = nullptr;
  return creator;
}
}  // namespace
void SetTraceWndCreator(WindowCreator creator) { TraceWndCreator() = creator; }
QVWnd* NewQVTraceWnd() { return TraceWndCreator() ? TraceWndCreator()() : NewPlaceholderWnd(); }
QVWnd* NewQVFrameWnd() { return NewPlaceholderWnd(); }
void SetDynCheckBoxCreator(WindowCreator creator) { ControlCreator(ControlKind::DynCheckBox) = creator; }
QVWnd* NewDynCheckBox() { return NewControl(ControlKind::DynCheckBox); }
