#include "ui/frame/main/LayoutKinds.h"

#include "runtime/DpiPoints.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/base/QVWnd.h"

namespace nbui::frame {

using nbui::controls::StockInput;

namespace DpiPoints = nbrt::DpiPoints;

namespace nb_adt = nbcommon::nb_adt;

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

}  // namespace nbui::frame
