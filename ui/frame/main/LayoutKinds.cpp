#include "ui/frame/main/LayoutKinds.h"

#include "runtime/DpiPoints.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/StockInput.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/base/QVWnd.h"
#include "ui/frame/base/WindowContext.h"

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
// The quote window installs its maker at start; a placeholder until then.
enum class ControlKind { QuoteWnd };
WindowCreator& ControlCreator(ControlKind kind) {
  static WindowCreator creators[1] = {nullptr};
  return creators[static_cast<int>(kind)];
}
QVWnd* NewControl(ControlKind kind, WindowContext& context) {
  return ControlCreator(kind) ? ControlCreator(kind)(context) : NewPlaceholderWnd(context);
}
}  // namespace
void SetQuoteWndCreator(WindowCreator creator) { ControlCreator(ControlKind::QuoteWnd) = creator; }
QVWnd* NewQVQuoteWnd(nbui::frame::WindowContext& context) { return NewControl(ControlKind::QuoteWnd, context); }
// The symbol box takes the configuration of the window it is made for.
QVWnd* NewStockInput(nbui::frame::WindowContext& context) { return new StockInput(context.Config()); }
namespace {
WindowCreator& RandFWndCreator() {
  static WindowCreator creator = nullptr;
  return creator;
}
}  // namespace
void SetRandFWndCreator(WindowCreator creator) { RandFWndCreator() = creator; }
QVWnd* NewQVRandFWnd(nbui::frame::WindowContext& context) { return RandFWndCreator() ? RandFWndCreator()(context) : NewPlaceholderWnd(context); }

namespace {
WindowCreator& TraceWndCreator() {
  static WindowCreator creator = nullptr;
  return creator;
}
}  // namespace
void SetTraceWndCreator(WindowCreator creator) { TraceWndCreator() = creator; }
QVWnd* NewQVTraceWnd(nbui::frame::WindowContext& context) { return TraceWndCreator() ? TraceWndCreator()(context) : NewPlaceholderWnd(context); }
QVWnd* NewQVFrameWnd(nbui::frame::WindowContext& context) { return NewPlaceholderWnd(context); }
QVWnd* NewDynCheckBox(nbui::frame::WindowContext&) { return new (std::nothrow) nbui::controls::DynCheckBox; }

// Order entry windows' maker.
namespace {
WindowCreator& OrderEntryWndCreator() {
  static WindowCreator creator = nullptr;
  return creator;
}
}  // namespace
void SetOrderEntryWndCreator(WindowCreator creator) { OrderEntryWndCreator() = creator; }
QVWnd* NewOrderEntryWnd(nbui::frame::WindowContext& context) { return OrderEntryWndCreator() ? OrderEntryWndCreator()(context) : NewPlaceholderWnd(context); }

// The chart window's maker.
namespace {
WindowCreator& AChartWndCreator() {
  static WindowCreator creator = nullptr;
  return creator;
}
}  // namespace
void SetAChartWndCreator(WindowCreator creator) { AChartWndCreator() = creator; }
QVWnd* NewAChartWnd(nbui::frame::WindowContext& context) { return AChartWndCreator() ? AChartWndCreator()(context) : NewPlaceholderWnd(context); }

// The book window's maker.
namespace {
WindowCreator& EcpBookWndCreator() {
  static WindowCreator creator = nullptr;
  return creator;
}
}  // namespace
void SetEcpBookWndCreator(WindowCreator creator) { EcpBookWndCreator() = creator; }
QVWnd* NewQVEcpBookWnd(nbui::frame::WindowContext& context) { return EcpBookWndCreator() ? EcpBookWndCreator()(context) : NewPlaceholderWnd(context); }

}  // namespace nbui::frame
