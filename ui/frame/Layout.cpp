#include "ui/frame/Layout.h"

#include "runtime/DpiPoints.h"
#include "ui/frame/QVWnd.h"

namespace {
int32_t g_sequence = 0;  // user-interface thread only
}

LayoutEnvironment& LayoutEnvironment::Instance() {
  static LayoutEnvironment env;
  return env;
}

int32_t LayoutPx(double points) { return DpiPoints::ToPixels(points); }

Layout::Layout() : pixelLength2(LayoutPx(3)), sequenceNumber(++g_sequence) {}

void Layout::SetRectPoints(double x, double y, double width, double height) {
  rect = RECT{LayoutPx(x), LayoutPx(y), LayoutPx(x + width), LayoutPx(y + height)};
}

QVWnd* Layout::CreateWindowTree(std::shared_ptr<Layout> layout) {
  if (!layout) return nullptr;
  QVWnd* window = nullptr;
  if (layout->creator) {
    window = layout->creator();
    if (!window) return nullptr;
    if (!window->Create(layout)) {
      if (CWnd* cwnd = window->GetCWnd(); cwnd && cwnd->GetSafeHwnd()) cwnd->DestroyWindow();
      delete window;
      if (const auto& log = LayoutEnvironment::Instance().log)
        log("WINDOWS:", "window creation failed: " + layout->windowTypeName);
      return nullptr;
    }
    QVWnd::Register(window);
  }
  for (const auto& child : layout->children) {
    child->parentWindow = window;
    CreateWindowTree(child);
  }
  return window;
}

bool LayoutOrderLess(const std::shared_ptr<Layout>& a, const std::shared_ptr<Layout>& b) {
  if (a->orderNumber != b->orderNumber) return a->orderNumber < b->orderNumber;
  return a->windowTypeName < b->windowTypeName;
}

const char LayoutStockInput::kRejectedChars[] = "~`@#$%^&*()-_+{}:\"\\|<>? ";

LayoutStockInput::LayoutStockInput(int32_t maxLength) : maxLength(maxLength), rejectedChars(kRejectedChars) {
  windowKind = nb_adt::algebra_case<QVWnd, StockInput>::Tag();
  creator = NewStockInput;
}

LayoutCheckBox::LayoutCheckBox() {
  windowKind = nb_adt::algebra_case<Layout, LayoutCheckBox>::Tag();
  creator = NewDynCheckBox;
}

LayoutQuote::LayoutQuote() {
  windowKind = QVQuoteWndKind();
  creator = NewQVQuoteWnd;
}

LayoutTrace::LayoutTrace() : font2Size(DpiPoints::ToPixels(12.0 * 96 / 72)) {
  windowKind = QVTraceWndKind();
  creator = NewQVTraceWnd;
}

LayoutRandF::LayoutRandF() {
  windowKind = QVRandFWndKind();
  creator = NewQVRandFWnd;
}

// Order entry windows' maker.
namespace {
WindowCreator& OrderEntryWndCreator() {
  static WindowCreator creator = nullptr;
  return creator;
}
}  // namespace
void SetOrderEntryWndCreator(WindowCreator creator) { OrderEntryWndCreator() = creator; }
QVWnd* NewOrderEntryWnd() { return OrderEntryWndCreator() ? OrderEntryWndCreator()() : NewPlaceholderWnd(); }

// The chart window's maker.
namespace {
WindowCreator& AChartWndCreator() {
  static WindowCreator creator = nullptr;
  return creator;
}
}  // namespace
void SetAChartWndCreator(WindowCreator creator) { AChartWndCreator() = creator; }
QVWnd* NewAChartWnd() { return AChartWndCreator() ? AChartWndCreator()() : NewPlaceholderWnd(); }

// The book window's maker.
namespace {
WindowCreator& EcpBookWndCreator() {
  static WindowCreator creator = nullptr;
  return creator;
}
}  // namespace
void SetEcpBookWndCreator(WindowCreator creator) { EcpBookWndCreator() = creator; }
QVWnd* NewQVEcpBookWnd() { return EcpBookWndCreator() ? EcpBookWndCreator()() : NewPlaceholderWnd(); }
