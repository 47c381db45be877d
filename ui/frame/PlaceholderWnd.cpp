#include "ui/frame/PlaceholderWnd.h"

#include "ui/draw/Canvas.h"

namespace {
constexpr DWORD kMultiline = 0x2000;  // BS_MULTILINE
}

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

DynCheckBox::DynCheckBox() { kindTag = nb_adt::algebra_case<Layout, LayoutCheckBox>::Tag(); }

DynCheckBox::~DynCheckBox() {
  layout_.reset();
  if (GetSafeHwnd()) DestroyWindow();
}

bool DynCheckBox::Create(std::shared_ptr<Layout> layout) {
  if (!layout || !nb_adt::is<LayoutCheckBox>(*layout)) return false;
  layout_ = layout;
  auto& box = static_cast<LayoutCheckBox&>(*layout);
  textColor = box.textColor;
  backgroundColor = box.background;
  flag1 = box.flag1;
  flag2 = box.flag2;
  pixelOffset = box.pixelOffset;
  const DWORD style = LayoutChildStyle(box) | BS_AUTOCHECKBOX | kMultiline;
  return CButton::Create(box.caption.c_str(), style, box.rect, LayoutParentCWnd(box),
                         static_cast<UINT>(box.controlId)) != FALSE;
}

QVWnd* NewPlaceholderWnd() { return new (std::nothrow) PlaceholderWnd; }
QVWnd* NewDynCheckBox() { return new (std::nothrow) DynCheckBox; }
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
