#include "ui/controls/QVForm.h"

#include "platform/gui/DC.h"
#include "platform/gui/GdiObjects.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/DEBackground.h"

namespace {

QVForm::DebugLog& Log() {
  static QVForm::DebugLog log;
  return log;
}

constexpr COLORREF kPageColour = 0x73846B;

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

void QVForm::SetDebugLog(DebugLog log) { Log() = std::move(log); }

QVForm::QVForm(UINT templateId, std::shared_ptr<FormLayout> layout, CWnd* parent)
    : CDialog(templateId, parent), layout_(std::move(layout)), host_(this), service_(&host_, nullptr, nullptr) {}

QVForm::~QVForm() { service_.ClearElements(); }

void QVForm::EnsureLayout() {
  if (layout_) return;
  RECT client{};
  if (GetSafeHwnd() != nullptr) GetClientRect(&client);
  layout_ = MakeFormLayout(std::make_shared<DEBackground>(client, kPageColour));
  if (Log()) Log()("QVForm", "form without a registered layout: plain background");
}

void QVForm::ApplyWindowRegion() {
  auto* background = dynamic_cast<DEBackground*>(layout_->background.get());
  if (background == nullptr || GetSafeHwnd() == nullptr) return;
  const auto shape = background->GetWindowRegion();
  if (!shape) return;
  CRgn region;
  region.CreateRectRgn(0, 0, 0, 0);
  for (const auto& band : shape->bands) {
    for (const auto& span : band.spans) {
      CRgn piece;
      piece.CreateRectRgn(span.left + background->x, band.top + background->y, span.right + background->x,
                          band.bottom + background->y);
      region.CombineRgn(&region, &piece, RGN_OR);
    }
  }
  // The window copies the shape.
  SetWindowRgn(reinterpret_cast<HRGN>(region.GetSafeHandle()), TRUE);
}

BOOL QVForm::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  EnsureLayout();
  if (const auto& bg = layout_->background) {
    RECT window{}, client{};
    GetWindowRect(&window);
    GetClientRect(&client);
    const int extraW = (window.right - window.left) - client.right, extraH = (window.bottom - window.top) - client.bottom;
    SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, bg->width + extraW, bg->height + extraH,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ApplyWindowRegion();
  }
  return result;
}

BOOL QVForm::PreTranslateMessage(MSG* msg) {
  if (msg != nullptr && service_.HandleMessage(*msg)) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

void QVForm::PaintContent(OffDrawGraphics::Canvas& canvas) {
  EnsureLayout();
  if (const auto& bg = layout_->background) {
    RECT client{};
    if (GetSafeHwnd() != nullptr) GetClientRect(&client);
    if (GetSafeHwnd() != nullptr && !SameRect(client, bg->Rect())) {
      const RECT old = bg->Rect();
      bg->Place(client);
      if (old.right - old.left != client.right - client.left || old.bottom - old.top != client.bottom - client.top)
        ApplyWindowRegion();
    }
    bg->Draw(canvas);
  }
  for (const auto& e : layout_->elements) e->Draw(canvas);
  service_.ForEachElement(canvas);
}

LRESULT QVForm::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) return 1;
  if (message == WM_PAINT) {
    CPaintDC dc(this);
    const RECT r = dc.m_ps.rcPaint;
    if (r.right > r.left && r.bottom > r.top) {
      OffDrawGraphics::Canvas canvas(r);
      PaintContent(canvas);
      if (CDC* src = canvas.GetHdc()) dc.BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, src, 0, 0, SRCCOPY);
    }
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
