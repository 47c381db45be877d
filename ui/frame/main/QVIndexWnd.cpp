/*
 * Draws one market index as a label, a value, a signed change and a tick arrow, and repaints it as
 * quote and market status messages arrive. Create picks the symbol from the layout's field number
 * and makes the observer object; OnCreate then asks for permission, and a positive answer in
 * OnSymbolChecked fetches the quote and attaches the observer to it. After that, messages only
 * invalidate the window, and PaintContent reads the quote afresh and turns it into texts and
 * colours through the free functions of IndexField. The observer is held by shared pointer so that
 * a late permission answer can find out that the window has gone.
 */
#include "ui/frame/main/QVIndexWnd.h"

#include <charconv>
#include <cmath>

#include "Business/Application.h"
#include "Business/ApplicationImpl.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/IndexQuote.h"
#include "Business/secmaster/SecurityMaster.h"
#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigSettings.h"
#include "runtime/DpiPoints.h"
#include "runtime/Message.h"
#include "runtime/Observer.h"
#include "ui/draw/BitsView.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/draw/DEText.h"
#include "ui/pictures/TriArrowPic.h"
#include "ui/frame/main/Level1Bar.h"
#include "ui/frame/main/QVTimeWnd.h"
#include "ui/frame/main/StripFieldWnds.h"

using nbrt::Message;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::ObserverSet;

namespace nbui::frame {

using nbconfig::QVConfig;
using plat::CWnd;
using plat::GetWindowRect;
using plat::POINT;
using plat::RECT;
using plat::SIZE;
using nbui::draw::BitsView;
using nbui::draw::DEConstODBitmap;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbbusiness::Application;
namespace DpiPoints = nbrt::DpiPoints;

namespace nb_adt = nbcommon::nb_adt;

using nbsecmaster::IndexQuote;
using nbsecmaster::IndexQuoteData;
using nbsecmaster::PermissionCallback;
using nbsecmaster::SecurityMaster;

namespace IndexField {

// A letter not listed here, lower case included, counts as not live. Compose then shows zeros and
// OnObserved ignores index updates.
bool LiveStatus(char letter) {
  switch (letter) {
    case 'D':
    case 'F':
    case 'G':
    case 'H':
    case 'I':
    case 'J':
    case 'P':
      return true;
    default:
      return false;
  }
}

std::string FormatValue(double value) {
  // NaN, infinities and magnitudes from 1e15 up never reach FormatNumber; they print as zero.
  if (!std::isfinite(value) || std::fabs(value) >= 1e15) return "0.00";
  return FormatNumber(value, 2, 2, 1, '.', ',', false);
}

Text Compose(double value, double change, char tick, char marketStatus, COLORREF textColour, COLORREF up,
             COLORREF down) {
  // Outside the live statuses the numbers of the quote are dropped, so the field reads 0.00 and
  // UNCH with no arrow, whatever the quote still holds.
  if (!LiveStatus(marketStatus)) value = 0, change = 0, tick = 'N';
  Text t;
  t.value = FormatValue(value);
  if (change < 0) {
    t.change = FormatValue(change);
    t.changeColour = down;
  } else if (change > 0) {
    // FormatValue writes a minus sign but no plus sign, so a rise gets its sign here: 12.5 becomes
    // "+12.50". The test runs on the unrounded change, so 0.001 shows as "+0.00" in the up colour
    // and not as UNCH.
    t.change = "+" + FormatValue(change);
    t.changeColour = up;
  } else {
    // Reached by an exact zero and also by NaN, which fails both comparisons above.
    t.change = "UNCH";
    t.changeColour = textColour;
  }
  // No tick yet (blank) draws no arrow, like 'N'.
  if (tick == 'U')
    t.arrow = 'U';
  else if (tick != 'N' && tick != ' ' && tick != 0)
    t.arrow = 'D';
  return t;
}

void ChangeColours(bool colorizeMPL, COLORREF& up, COLORREF& down) {
  if (colorizeMPL) {
    // COLORREF keeps red in the low byte, so 0x00D000 is green and 0x0000E0 is red.
    up = 0x00D000;
    down = 0x0000E0;
  } else {
    // The first colours of the account fields' two lists.
    const AccountFieldColours& lists = AccountFieldColours::Current();
    up = AccountFieldColours::First(lists.text);
    down = AccountFieldColours::First(lists.second);
  }
}

// Splits the spec at its commas and reads face, points, bold, italic, underline and colour by
// position. For "Arial,12,B,N,N,16777215" that gives 12 * 96 / 72 = 16 passed to ToPixels, weight
// 700, neither italic nor underline, and the colour 0xFFFFFF.
nbui::draw::TextFont FontOfSpec(const std::string& spec, COLORREF* colour) {
  std::vector<std::string> parts(1);
  for (char c : spec) {
    if (c == ',')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  // Padding to six parts lets a short or empty spec be indexed below; each missing part falls back
  // to its default. Parts after the sixth are dropped.
  parts.resize(6);
  nbui::draw::TextFont font;
  font.face = parts[0].empty() ? "Arial" : parts[0];
  double points = 12;
  // from_chars leaves its target alone when the text is no number, so the 12 points set above
  // remain. The colour below keeps white in the same way.
  if (!parts[1].empty()) std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), points);
  font.height = DpiPoints::ToPixels(points * 96.0 / 72.0);
  font.weight = parts[2] == "B" ? 700 : 400;
  font.italic = parts[3] == "I";
  font.underline = parts[4] == "U";
  if (colour) {
    uint32_t c = 0xFFFFFF;
    if (!parts[5].empty()) std::from_chars(parts[5].data(), parts[5].data() + parts[5].size(), c);
    *colour = c;
  }
  return font;
}

// The kind is the layout's field number. A further index field needs a case here and one in
// ObserverNameOfKind.
std::string SymbolOfKind(int32_t kind) {
  switch (kind) {
    case 16:
      return ".INDU";
    case 17:
      return ".SPA";
    case 18:
      return ".NDX";
    case 19:
      return ".CCMP";
    default:
      return "";
  }
}

std::string ObserverNameOfKind(int32_t kind) {
  switch (kind) {
    case 16:
      return "IndexWnd INDU";
    case 17:
      return "IndexWnd SPA";
    case 18:
      return "IndexWnd NASDAQF";
    case 19:
      return "IndexWnd CCMP";
    default:
      return "IndexWnd";
  }
}

}  // namespace IndexField

IndexFieldEnvironment& IndexFieldEnvironment::Instance() {
  static IndexFieldEnvironment env;
  return env;
}

void IndexFieldEnvironment::CheckPermission(const std::string& symbol, const std::shared_ptr<PermissionCallback>& answer,
                                            SecurityMaster* master) {
  // With no master the refusal is delivered before this method returns, so during OnCreate the
  // callback runs while the window is still being created.
  if (master)
    master->CheckSymbolPermission(symbol, answer);
  else if (answer && *answer)
    (*answer)(symbol, false);
}

char IndexFieldEnvironment::MarketStatus(Application* app) const {
  // Without a session the status is 'D', which LiveStatus counts as live, so the values of a quote
  // are still shown.
  return app ? app->Impl().MarketStatus() : 'D';
}

std::shared_ptr<IndexQuote> IndexFieldEnvironment::Quote(const std::string& symbol,
                                                         nbmarketdata::MarketDataHost& host) const {
  return IndexQuote::Get(symbol, host);
}

bool IndexFieldEnvironment::ColorizeMPL(QVConfig* config) const {
  return config && config->Layout() && config->Layout()->ColorizeMPL.value;
}

// The data side: bound to the user-interface thread, it outlives the window only until its
// queued calls have run.
class QVIndexWndImpl : public Observer {
 public:
  explicit QVIndexWndImpl(std::string name) : name_(std::move(name)) {}
  std::string GetName() const override { return name_; }
  void HandleMessage(const Message* message) override {
    // The window's destructor clears the pointer, so a message delivered later has no effect.
    if (window) window->OnObserved(message->type);
  }

  // Not owned. Create sets it and the window's destructor resets it; whoever reaches this object
  // later must test it first.
  QVIndexWnd* window = nullptr;
  bool subscribed = false;
  // Stays true until permission is granted; a refusal or a missing answer leaves it so, and the
  // field goes on showing dashes.
  bool waiting = true;
  // Set by the first paint together with registeredKind, which tells the destructor which
  // WindowsById entry to look at.
  bool registered = false;
  int32_t registeredKind = 0;
  std::shared_ptr<IndexQuote> indexQuote;
  std::shared_ptr<PermissionCallback> pendingSymbolCheck;
  attachment quoteAttachment;
  attachment statusAttachment;

 private:
  std::string name_;
};

BEGIN_MESSAGE_MAP(QVIndexWnd, QVBaseWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

// The value font: the configuration's "IBConfigDataFont".
QVIndexWnd::QVIndexWnd(const nbui::frame::WindowContext& context)
    : QVBaseWnd(context), font_(IndexField::FontOfSpec(Config() ? Config()->Settings().IBConfigDataFont
                                                                : std::string(IndexField::kDataFont))) {}

QVIndexWnd::~QVIndexWnd() {
  if (impl_) {
    if (impl_->registered) {
      auto it = WindowsById().find(impl_->registeredKind);
      // A later window of the same kind may have taken over the entry, so it is erased only while
      // it still points to this window.
      if (it != WindowsById().end() && it->second.window == this) WindowsById().erase(it);
    }
    // Cleared before the attachments and the quote are let go, so anyone still sharing the
    // observer finds no window to call.
    impl_->window = nullptr;
    impl_->quoteAttachment = attachment();
    impl_->statusAttachment = attachment();
    impl_->indexQuote.reset();
    impl_->pendingSymbolCheck.reset();
    impl_.reset();
  }
  if (GetSafeHwnd()) DestroyWindow();
}

// The object deletes itself once its native window is gone, so a pointer to it must not be used
// after the window is destroyed.
void QVIndexWnd::PostNcDestroy() { delete this; }

bool QVIndexWnd::Waiting() const { return !impl_ || impl_->waiting; }

bool QVIndexWnd::Create(std::shared_ptr<Layout> layout) {
  LayoutQVIndex* l = layout ? nb_adt::case_cast<LayoutQVIndex>(layout.get()) : nullptr;
  if (!l) return false;
  // The aliasing constructor shares ownership of the layout passed in while pointing at its
  // LayoutQVIndex part, so no second owner count arises.
  layout_ = std::shared_ptr<LayoutQVIndex>(layout, l);
  indexSymbol_ = IndexField::SymbolOfKind(layout_->fieldNumber);
  // layout_, indexSymbol_ and impl_ must be ready before CWnd::Create below, because OnCreate runs
  // inside that call and uses all three.
  impl_ = Observer::make_shared_d<QVIndexWndImpl>(IndexField::ObserverNameOfKind(layout_->fieldNumber));
  impl_->window = this;
  // Subscribed before the native window exists, so a status message can come early; OnObserved
  // therefore checks the handle first.
  if (Application* app = Context().Session()) impl_->statusAttachment = app->Subscribe(impl_.get());
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  // A field with control id 0 is visible at once; one with another id starts hidden.
  if (layout_->controlId == 0) style |= WS_VISIBLE;
  CWnd* parent = layout_->parentWindow ? layout_->parentWindow->GetCWnd() : nullptr;
  return CWnd::Create(nullptr, "", style, layout_->rect, parent, static_cast<UINT>(layout_->controlId)) != FALSE;
}

int QVIndexWnd::OnCreate(LPCREATESTRUCT cs) {
  if (QVBaseWnd::OnCreate(cs) == -1) return -1;
  InitTooltip(this);
  if (!layout_->tooltip.empty()) AddTool(this, layout_->tooltip);
  // The observer stores the callback, so capturing a shared pointer here would make a cycle that
  // keeps both alive. The weak one also lets an answer after the window's end fall away.
  std::weak_ptr<QVIndexWndImpl> weak = impl_;
  impl_->pendingSymbolCheck = std::make_shared<PermissionCallback>([weak](const std::string& symbol, bool permitted) {
    if (auto impl = weak.lock(); impl && impl->window) impl->window->OnSymbolChecked(symbol, permitted);
  });
  // The callback is stored before the question is put, since the answer can arrive during this
  // very call.
  IndexFieldEnvironment::Instance().CheckPermission(indexSymbol_, impl_->pendingSymbolCheck, Context().SecurityMaster());
  return 0;
}

LRESULT QVIndexWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  RelayEvent(this, message, wParam, lParam);
  return QVBaseWnd::WindowProc(message, wParam, lParam);
}

void QVIndexWnd::OnSymbolChecked(const std::string& symbol, bool permitted) {
  if (!permitted || !impl_) return;
  impl_->indexQuote = IndexFieldEnvironment::Instance().Quote(symbol, Context().MarketData());
  // A null quote still ends the waiting state; PaintContent tests the quote itself and keeps
  // drawing dashes.
  if (impl_->indexQuote) impl_->quoteAttachment = impl_->indexQuote->AttachReturningAttachment(impl_.get(), {ObserverSet::kAll});
  impl_->subscribed = true;
  impl_->waiting = false;
  if (GetSafeHwnd()) InvalidateClient();
}

void QVIndexWnd::OnObserved(uint32_t type) {
  if (!GetSafeHwnd()) return;
  if (type == QuoteMessages::kRspIndex || type == QuoteMessages::kRspIndexUpdate) {
    // Under other statuses Compose gives the same zeros for any quote, so a repaint would change
    // nothing. A status message repaints in every case, because it can switch between zeros and
    // real values.
    if (IndexField::LiveStatus(IndexFieldEnvironment::Instance().MarketStatus(Context().Session()))) InvalidateClient();
  } else if (type == QuoteMessages::kRspMarketStatus) {
    InvalidateClient();
  }
}

void QVIndexWnd::PaintBackground(const BitsView& view, const RECT& rect) { view.FillRect(rect, 0); }

void QVIndexWnd::PaintContent(nbui::draw::Canvas& canvas) {
  // The window registers on its first paint, not on creation. It replaces an earlier window of the
  // same kind, which the destructor allows for.
  if (impl_ && !impl_->registered && layout_) {
    impl_->registeredKind = layout_->fieldNumber;
    WindowsById()[impl_->registeredKind] = RegisteredWindow{1, this};
    impl_->registered = true;
  }
  const IndexFieldEnvironment& env = IndexFieldEnvironment::Instance();
  COLORREF up = 0, down = 0;
  IndexField::ChangeColours(env.ColorizeMPL(Config()), up, down);
  if (const auto& paint = TimeWndEnvironment::Instance().paintFrameBackground) {
    RECT r{};
    GetWindowRect(&r);
    paint(canvas, POINT{r.left, r.top});
  }
  int32_t x0 = 0;
  // The label text "----" stands for no label: nothing is drawn and the value starts at 0.
  // Otherwise the value starts 4 pixels after the label.
  if (layout_ && layout_->label && layout_->label->text != "----") {
    x0 = static_cast<int32_t>(canvas.Measurer().GetTextExtent(layout_->label->text, layout_->label->font).cx) + 4;
    layout_->label->Draw(canvas);
  }
  paintedX_ = x0;
  const int32_t y = -DpiPoints::ToPixels(2);
  if (impl_ && !impl_->waiting && impl_->indexQuote) {
    const IndexQuoteData& d = impl_->indexQuote->Data();
    painted_ = IndexField::Compose(d.value, d.change, d.tick, env.MarketStatus(Context().Session()), textColor_, up, down);
    paintedValue_ = painted_.value;
    nbui::draw::TextMeasurer& m = canvas.Measurer();
    const SIZE value = m.GetTextExtent(painted_.value, &font_);
    const SIZE change = m.GetTextExtent(painted_.change, &font_);
    canvas.TextOut(x0, y, painted_.value, &font_, textColor_);
    // With a label 40 wide and a value 60 wide, x0 is 44 and the change starts at 44 + 60 + 5 =
    // 109. A change 50 wide then puts the arrow at 109 + 50 + 1 + 2 = 162 where ToPixels(1) is 1.
    const int32_t cx = x0 + static_cast<int32_t>(value.cx) + 5;
    canvas.TextOut(cx, y, painted_.change, &font_, painted_.changeColour);
    if (painted_.arrow && change.cy > 0) {
      const int32_t ax = cx + static_cast<int32_t>(change.cx) + DpiPoints::ToPixels(1) + 2;
      // The arrow is a square as high as the change text, so it grows with the font.
      const int32_t size = static_cast<int32_t>(change.cy);
      const COLORREF colour = painted_.arrow == 'U' ? up : down;
      auto pic = nbui::pictures::TriArrowPic::GetShared(colour, size, painted_.arrow == 'U' ? 0 : 2);
      DEConstODBitmap(RECT{ax, y, ax + size, y + size}, pic).Draw(canvas);
    }
    return;
  }
  // Resets the record of the last paint, so PaintedText reports no change or arrow from an earlier
  // state.
  painted_ = IndexField::Text{};
  paintedValue_ = "-----";
  const RECT client = nbui::draw::WindowService::GetClientRect();
  canvas.DrawTextInRect(paintedValue_, &font_, textColor_, RECT{client.left + x0, client.top, client.right, client.bottom},
                        0, 0);
}

LayoutQVIndex::LayoutQVIndex() {
  windowKind = nb_adt::algebra_case<QVWnd, QVIndexWnd>::Tag();
  creator = NewQVIndexWnd;
}

// Returns null when memory runs out, so the caller has to test the result.
QVWnd* NewQVIndexWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) QVIndexWnd(context); }

}  // namespace nbui::frame
