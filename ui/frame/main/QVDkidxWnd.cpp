/*
 * Shows one index symbol in a small child window: its value, or its name while hovered, then the
 * change and a tick arrow. Creation passes the configured symbol to SetSymbol, which asks for
 * permission; only a positive answer attaches the private observer, to the ticker alert evaluator
 * for kDkidx or to an index quote for other symbols. Messages from the source mostly just
 * invalidate the window, and index values are read when it paints. A click opens an entry box,
 * whose accepted text goes back through SetSymbol. OnTeardown leaves the market status map and
 * drops the source.
 */
#include "ui/frame/main/QVDkidxWnd.h"

#include <cmath>
#include <cstdio>

#include "Business/Application.h"
#include "Business/news/TickerAlert.h"
#include "Business/news/TickerAlertMessages.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/quotes/SubscriptionMap.h"
#include "Business/secmaster/IndexQuote.h"
#include "Business/secmaster/SecurityMaster.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigSettings.h"
#include "runtime/Message.h"
#include "runtime/Observer.h"
#include "runtime/ObserverSet.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/StockInput.h"
#include "ui/draw/Canvas.h"
#include "ui/pictures/TriArrowPic.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/main/Level1Bar.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/main/QVTimeWnd.h"

using nbrt::Message;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::ObserverSet;

using nbconfig::LayoutOf;
using nbconfig::QVConfig;
using nbconfig::SettingsOf;
using plat::CEdit;
using plat::CPoint;
using plat::CWnd;
using plat::ES_AUTOHSCROLL;
using plat::ES_UPPERCASE;
using plat::GetWindowRect;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using plat::ReleaseCapture;
using plat::SIZE;
using plat::TRACKMOUSEEVENT;
using plat::TrackMouseEvent;
using nbui::draw::BitsView;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::ServiceQuote;
using nbbusiness::Application;
namespace nb_adt = nbcommon::nb_adt;

namespace nbui::frame {

using nbsecmaster::IndexQuote;
using nbsecmaster::IndexQuoteData;
using nbsecmaster::SecurityMaster;

using nbnews::TickerAlert;
namespace TickerAlertMessages = nbnews::TickerAlertMessages;

namespace {

constexpr uint32_t kDkidxPendingRepaint = 3000;
constexpr COLORREF kDkidxSymbolColour = 0xA9B4A5;

// MarketStatus returns 0 without a session or quote service; that is not in this set, so the field
// then keeps the values it already has.
bool DkidxTradingState(char status) {
  return status == 'D' || status == 'F' || status == 'G' || status == 'H' || status == 'I';
}

// A context without a frame counts as still running.
bool DkidxShuttingDown(const WindowContext& context) {
  QVFrameWnd* frame = QVFrameWnd::Of(context);
  return frame && frame->ExitFlag();
}

}  // namespace

DkidxEnvironment& DkidxEnvironment::Instance() {
  static DkidxEnvironment env;
  return env;
}

std::string DkidxNumberText(double v, bool whole) {
  // A value that rounds to zero shows no sign.
  if (!std::isfinite(v) || std::fabs(v) >= 1e15) v = 0;
  const int32_t decimals = whole ? 0 : 2;
  return FormatNumber(v, decimals, decimals, 1, '.', ',', false);
}

// Pure choice of texts and colours, with no window state. The sign is tested before rounding, so a
// change of 0.001 takes the up colour and a plus rather than UNCH, while a NaN change fails both
// comparisons and ends as UNCH.
DkidxTexts DkidxFieldTexts(const std::string& symbol, bool hovered, double value, double change, char tick,
                           const DkidxColours& colours) {
  DkidxTexts t;
  const bool whole = symbol == QVDkidxWnd::kDkidx;
  if (hovered) {
    // Drops the leading dot: ".SOX" reads "SOX". A symbol of one character gives an empty text,
    // which PaintContent skips.
    t.main = symbol.size() > 1 ? symbol.substr(1) : std::string();
    t.mainColour = kDkidxSymbolColour;
  } else {
    t.main = DkidxNumberText(value, whole);
    t.mainColour = colours.value;
  }
  if (change < 0) {
    t.change = DkidxNumberText(change, whole);
    t.changeColour = colours.down;
  } else if (change > 0) {
    t.change = "+" + DkidxNumberText(change, whole);
    t.changeColour = colours.up;
  } else {
    t.change = "UNCH";
    t.changeColour = colours.value;
  }
  t.tick = whole ? 0 : tick;
  return t;
}

// The field's private part: the source it watches and the values it last showed.
class QVDkidxWnd::Impl : public Observer {
 public:
  explicit Impl(QVDkidxWnd& owner) : owner(owner) {}
  std::string GetName() const override { return "DkidxWnd"; }
  // Forwards only the type; the payload is ignored because the owner reads values from the source
  // itself.
  void HandleMessage(const Message* message) override {
    if (message) owner.OnSourceMessage(message->type);
  }

  QVDkidxWnd& owner;
  std::shared_ptr<IndexQuote> indexQuote;
  // Declared after indexQuote, so it is destroyed before the quote it is attached to, the same
  // order Unsubscribe follows.
  attachment quoteAttachment;
  TickerAlert* ticker = nullptr;  // the application's evaluator, for ".DKIDX"
  attachment tickerAttachment;
  // Set for kDkidx even when no evaluator was found, so it tells which kind of source is in use,
  // not that ticker is non-null.
  bool tickerAttached = false;
  bool registered = false;
  bool pendingRepaint = false;
  bool marketStatusJoined = false;
  std::shared_ptr<DkidxEnvironment::PermissionCallback> permission;
  // The values last taken; they stay on display while no newer ones may be read.
  double value = 0;
  double change = 0;
  char tick = 0;
};

QVDkidxWnd::QVDkidxWnd(const nbui::frame::WindowContext& context) : QVBaseWnd(context), impl_(std::make_unique<Impl>(*this)) {}

// Destroys the window while the object is still a QVDkidxWnd, so messages sent during destruction
// still find its handlers and impl_. Unsubscribe may already have run from OnTeardown; the second
// call then finds nothing to drop.
QVDkidxWnd::~QVDkidxWnd() {
  if (impl_->registered && layout_) WindowsById().erase(layout_->controlId);
  if (GetSafeHwnd()) DestroyWindow();
  Unsubscribe();
}

QVWnd* NewQVDkidxWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) QVDkidxWnd(context); }

BEGIN_MESSAGE_MAP(QVDkidxWnd, QVBaseWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

bool QVDkidxWnd::Create(std::shared_ptr<Layout> layout) {
  if (!layout || !nb_adt::case_cast<LayoutDkIndex>(layout.get())) return false;
  layout_ = std::move(layout);
  if (!DkidxShuttingDown(Context())) {
    // Joined before the window exists; Refresh checks the handle, so an early message does
    // nothing. The result is kept so that OnTeardown leaves only a map that was joined.
    if (Application* app = Context().Session())
      if (ServiceQuote* quotes = app->QuoteService())
        if (auto map = quotes->Map("MarketStatus")) impl_->marketStatusJoined = map->SubscribeAll(impl_.get());
  }
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  // A field with control id 0 starts visible; one with another id is created hidden.
  if (layout_->controlId == 0) style |= WS_VISIBLE;
  CWnd* parent = layout_->parentWindow ? layout_->parentWindow->GetCWnd() : nullptr;
  return CWnd::Create(nullptr, "", style, layout_->rect, parent, static_cast<UINT>(layout_->controlId)) != FALSE;
}

// Runs inside CWnd::Create, so layout_ is already set. Returning -1 makes the creation fail.
int QVDkidxWnd::OnCreate(LPCREATESTRUCT cs) {
  if (QVBaseWnd::OnCreate(cs) == -1) return -1;
  valueFont_ = nbui::draw::TextFont{"Arial", LayoutPx(13), 700, false, false};
  symbolFont_ = nbui::draw::TextFont{"Arial", LayoutPx(13), 400, false, false};
  InitTooltip(this);
  if (const auto* field = layout_ ? nb_adt::case_cast<LayoutDkIndex>(layout_.get()) : nullptr; field && !field->tooltip.empty())
    AddTool(this, field->tooltip);
  QVConfig* config = Config();
  SetSymbol(config ? SettingsOf(config)->UserIndex.Get() : std::string(".SOX"));
  // The entry box is the index input: it refuses the punctuation and hides itself when it
  // loses the focus.
  entry_ = std::make_unique<nbui::controls::IndexInput>();
  // Created without WS_VISIBLE and at a dummy size: OnSize places it and a click shows it.
  entry_->Create(WS_CHILD | WS_BORDER | ES_UPPERCASE | ES_AUTOHSCROLL, RECT{0, 0, 10, 10}, this, kEntryId);
  entry_->SetFont(nbui::controls::GetFont("Microsoft Sans Serif", LayoutPx(8), false, false, false), FALSE);
  return 0;
}

// The tooltip gets each message first, since it needs the mouse messages to time its display.
LRESULT QVDkidxWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  RelayEvent(this, message, wParam, lParam);
  return QVBaseWnd::WindowProc(message, wParam, lParam);
}

void QVDkidxWnd::OnSize(UINT, int cx, int cy) {
  clientWidth = cx;
  clientHeight = cy;
  if (!entry_ || !entry_->GetSafeHwnd()) return;
  // The box covers the right five sixteenths: a width of 160 puts it at x 110, 50 wide.
  const int x = cx * 11 / 16;
  entry_->MoveWindow(x, 0, cx - x, cy);
}

// Switches the source. Unsubscribe has to come first, because it does nothing once symbol_ is
// empty. Setting the same symbol again returns early, with no new permission request.
void QVDkidxWnd::SetSymbol(const std::string& text) {
  if (text == symbol_) return;
  Unsubscribe();
  if (!text.empty()) {
    // Replacing the callback also frees the previous one, so a late answer for the old symbol can
    // no longer attach a source.
    impl_->permission = std::make_shared<DkidxEnvironment::PermissionCallback>(
        [this](const std::string& symbol, bool permitted) { OnPermission(symbol, permitted); });
    // Set before the request, as the answer may arrive during the call.
    symbol_ = text;
    // The master keeps only a weak hold on the callback: the field's own, so that a later
    // answer reaches the field while it holds that callback (a holder made for the call
    // alone would be gone before any answer that is not at hand).
    if (SecurityMaster* master = Context().SecurityMaster()) master->CheckSymbolPermission(text, impl_->permission);
  } else {
    impl_->permission.reset();
    symbol_.clear();
  }
  // Stored whether or not permission is granted; an empty text clears the setting.
  if (QVConfig* config = Config()) SettingsOf(config)->UserIndex.Set(symbol_, true);
}

// A refusal leaves the field without a source.
void QVDkidxWnd::OnPermission(const std::string& symbol, bool permitted) {
  if (!permitted) return;
  if (symbol == kDkidx) {
    // The session's ticker alert evaluator gives this one (its service started on first use).
    Application* app = Context().Session();
    impl_->ticker = app ? app->GetTickerAlert() : nullptr;
    if (impl_->ticker) impl_->tickerAttachment = impl_->ticker->AttachReturningAttachment(impl_.get(), {ObserverSet::kAll});
    impl_->tickerAttached = true;
    // Reads the current values at once instead of waiting for the next alert message.
    TakeTickerValues();
  } else {
    impl_->indexQuote = IndexQuote::Get(symbol, Context().MarketData());
    impl_->quoteAttachment = impl_->indexQuote->AttachReturningAttachment(impl_.get(), {ObserverSet::kAll});
  }
  Refresh();
}

// Drops whichever source is attached and clears its marks, so repeated calls are harmless. The
// attachment is released before the source it belongs to.
void QVDkidxWnd::Unsubscribe() {
  if (symbol_.empty()) return;
  if (impl_->tickerAttached) {
    impl_->tickerAttachment = attachment();
    impl_->ticker = nullptr;
    impl_->tickerAttached = false;
  } else if (impl_->indexQuote) {
    impl_->quoteAttachment = attachment();
    impl_->indexQuote.reset();
  }
}

void QVDkidxWnd::OnTeardown() {
  // During shutdown the session is not touched; the flag is cleared all the same, so a second call
  // does not unsubscribe again.
  if (!DkidxShuttingDown(Context()) && impl_->marketStatusJoined)
    if (Application* app = Context().Session())
      if (ServiceQuote* quotes = app->QuoteService())
        if (auto map = quotes->Map("MarketStatus")) map->UnsubscribeAll(impl_.get());
  impl_->marketStatusJoined = false;
  Unsubscribe();
}

void QVDkidxWnd::Refresh() {
  if (GetSafeHwnd()) CWnd::Invalidate(FALSE);
}

char QVDkidxWnd::MarketStatus() const {
  if (Application* app = Context().Session())
    if (ServiceQuote* quotes = app->QuoteService()) return quotes->GetMarketStatusLetter();
  return 0;
}

// Without an evaluator both values become 0, which shows as UNCH. The tick is 0 because this
// source draws no arrow.
void QVDkidxWnd::TakeTickerValues() {
  impl_->value = impl_->ticker ? impl_->ticker->DkidxFirst() : 0;
  impl_->change = impl_->ticker ? impl_->ticker->DkidxSecond() : 0;
  impl_->tick = 0;
}

void QVDkidxWnd::OnSourceMessage(uint32_t type) {
  switch (type) {
    case TickerAlertMessages::kAlertDkidx:
      if (!impl_->tickerAttached) return;
      TakeTickerValues();
      Refresh();
      impl_->pendingRepaint = false;
      return;
    // Leaves a mark that makes the next index message repaint even outside the trading states.
    case kDkidxPendingRepaint:
      impl_->pendingRepaint = true;
      Refresh();
      return;
    case QuoteMessages::kRspMarketStatus:
      Refresh();
      return;
    // A full response repaints in any state; an update does so only in a trading state or with a
    // repaint pending. Repeated invalidations merge into one paint.
    case QuoteMessages::kRspIndex:
      Refresh();
      [[fallthrough]];
    case QuoteMessages::kRspIndexUpdate:
      if (DkidxTradingState(MarketStatus())) Refresh();
      if (impl_->pendingRepaint) {
        impl_->pendingRepaint = false;
        Refresh();
      }
      return;
    default:
      return;
  }
}

DkidxColours QVDkidxWnd::Colours() const {
  DkidxColours c;
  if (layout_ && !layout_->children.empty()) c.value = 0xC0C0C0;  // the neutral strip colour
  QVConfig* config = Config();
  // Without a configuration or layout section the colours stay on.
  const bool colorize = config && LayoutOf(config) ? LayoutOf(config)->ColorizeMPL.value : true;
  if (!colorize) c.up = c.down = 0xC0C0C0;  // the strip's up and down colours
  return c;
}

// Although const, it refreshes the values held in impl_. Outside the trading states it leaves them
// alone, so the last ones taken remain on display.
DkidxTexts QVDkidxWnd::Texts() const {
  // Index values follow the quote only in the trading states.
  if (symbol_ != kDkidx && impl_->indexQuote && DkidxTradingState(MarketStatus())) {
    const IndexQuoteData& d = impl_->indexQuote->Data();
    impl_->value = d.value;
    impl_->change = d.change;
    impl_->tick = d.tick;
  }
  return DkidxFieldTexts(symbol_, hovered_, impl_->value, impl_->change, impl_->tick, Colours());
}

void QVDkidxWnd::PaintBackground(const BitsView& view, const RECT& rect) { view.FillRect(rect, 0); }

void QVDkidxWnd::PaintContent(nbui::draw::Canvas& canvas) {
  // Registered under the control id at the first paint, not at creation; the destructor removes
  // the entry only if this was done.
  if (!impl_->registered && layout_) {
    WindowsById()[layout_->controlId] = RegisteredWindow{2, this};
    impl_->registered = true;
  }
  const auto& frameEnv = TimeWndEnvironment::Instance();
  if (frameEnv.paintFrameBackground) {
    RECT r{};
    GetWindowRect(&r);
    frameEnv.paintFrameBackground(canvas, POINT{r.left, r.top});
  }
  const DkidxTexts t = Texts();
  const int32_t lift = -LayoutPx(2);
  auto& measurer = canvas.Measurer();
  int32_t w = 0;
  if (!t.main.empty()) {
    const nbui::draw::TextFont& font = hovered_ ? symbolFont_ : valueFont_;
    canvas.TextOut(0, hovered_ ? 0 : lift, t.main, &font, t.mainColour);
    w = static_cast<int32_t>(measurer.GetTextExtent(t.main, &font).cx);
  }
  const SIZE c = measurer.GetTextExtent(t.change, &valueFont_);
  // With a main text 40 wide and a change text 30 wide, the change starts at 45 and ends at 75,
  // and the arrow is drawn at 77.
  canvas.TextOut(w + 5, lift, t.change, &valueFont_, t.changeColour);
  if (t.tick == 0 || t.tick == 'N' || c.cy <= 0) return;
  // Any tick other than 'U' that gets this far draws the down arrow.
  const bool up = t.tick == 'U';
  const auto& arrow = nbui::pictures::TriArrowPic::GetShared(up ? Colours().up : Colours().down, c.cy, up ? 0 : 2);
  if (arrow) arrow->ApplyWhole(canvas.GetView(), w + c.cx + 7, lift);
}

void QVDkidxWnd::OnMouseMove(UINT flags, CPoint pt) {
  // TME_LEAVE reports once and is then spent, so it is requested anew each time a hover begins. No
  // hover starts while the button is held.
  if (!hovered_ && !pressed_) {
    TRACKMOUSEEVENT tme{};
    tme.cbSize = sizeof tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = GetSafeHwnd();
    ::TrackMouseEvent(&tme);
    hovered_ = true;
    Refresh();
  }
  QVBaseWnd::OnMouseMove(flags, pt);
}

void QVDkidxWnd::OnMouseLeave() {
  hovered_ = false;
  Refresh();
}

void QVDkidxWnd::OnLButtonDown(UINT flags, CPoint pt) {
  pressed_ = true;
  hovered_ = false;
  Refresh();
  QVBaseWnd::OnLButtonDown(flags, pt);
  // Captures the mouse so that the release arrives even when the pointer has left the field.
  SetCapture();
}

void QVDkidxWnd::OnLButtonUp(UINT flags, CPoint pt) {
  QVBaseWnd::OnLButtonUp(flags, pt);
  // Ignores a release whose press did not begin here. The release point is not tested, so letting
  // go outside the field still opens the entry box.
  if (!pressed_) return;
  pressed_ = false;
  ReleaseCapture();
  if (entry_ && entry_->GetSafeHwnd()) {
    entry_->ShowWindow(SW_SHOW);
    entry_->SetFocus();
  }
}

BOOL QVDkidxWnd::PreTranslateMessage(MSG* msg) {
  // Takes only keys typed into the entry box. Return and Space accept, Escape discards; the dot is
  // added here, so "SOX" becomes ".SOX", and an empty text keeps the current symbol.
  if (msg->message == WM_KEYDOWN && entry_ && entry_->GetSafeHwnd() && msg->hwnd == entry_->GetSafeHwnd()) {
    const UINT key = static_cast<UINT>(msg->wParam);
    if (key == VK_RETURN || key == VK_SPACE || key == VK_ESCAPE) {
      if (key != VK_ESCAPE) {
        std::string text;
        entry_->GetWindowText(text);
        if (!text.empty()) SetSymbol("." + text);
      }
      entry_->ShowWindow(SW_HIDE);
      entry_->SetWindowText("");
      static bool running = false;  // one focus update at a time
      if (!running) {
        running = true;
        if (const auto& update = DkidxEnvironment::Instance().focusUpdate) update();
        running = false;
      }
      // Consumes the key, so a Space that accepts the entry is not also typed into the box.
      return TRUE;
    }
  }
  return QVBaseWnd::PreTranslateMessage(msg);
}

}  // namespace nbui::frame
