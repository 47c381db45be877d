/*
 * Draws and runs the tiles of the frame's index strip: index quotes, account figures in two
 * styles, and the two buttons that page through them. A factory makes the window, Create casts the
 * layout to its own kind, and OnCreate subscribes an observer that hands messages to OnObserved
 * while the window lives. OnObserved takes in the new data and invalidates; painting then works
 * out the texts and keeps them in the painted members, against which later messages are compared
 * to spare a repaint. The first paint of a tile that sizes itself only measures, then posts itself
 * a width change that also shifts the later fields. A removal is put on a list shared by the tiles
 * and announced to the frame by a posted command.
 */
#include "ui/frame/main/StripFieldWnds.h"

#include <algorithm>
#include <cmath>

#include "Business/Application.h"
#include "Business/ApplicationMessages.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountFigureGetters.h"
#include "Business/accounts/AccountFills.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/RiskSources.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/IndexQuote.h"
#include "Business/secmaster/MarketData.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/PaintsAtOnce.h"
#include "runtime/DpiPoints.h"
#include "runtime/Message.h"
#include "runtime/Observer.h"
#include "runtime/PriceTolerance.h"
#include "ui/draw/BitsView.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/draw/DEText.h"
#include "ui/draw/IndexTileBackground.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/Level1Bar.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/main/QVIndexWnd.h"
#include "ui/frame/main/QVTimeWnd.h"

using nbrt::Message;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::ObserverSet;

namespace ApplicationMessages = nbbusiness::ApplicationMessages;

namespace nbui::frame {

using nbaccounts::Account;
using nborders::BPAmount;
using nborders::BPCount;
namespace AccountFigureGetters = nbaccounts::AccountFigureGetters;
namespace AccountMessages = nbaccounts::AccountMessages;
namespace RiskFigures = nbaccounts::RiskFigures;
using nbconfig::QVConfig;
using plat::CMenu;
using plat::CPoint;
using plat::CRect;
using plat::CWnd;
using plat::GetWindowRect;
using plat::MF_STRING;
using plat::POINT;
using plat::RECT;
using plat::SIZE;
using plat::SetWindowPos;
using nbui::draw::BitsView;
using nbui::draw::DEConstODBitmap;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbbusiness::Application;
namespace DpiPoints = nbrt::DpiPoints;
using nbrt::kPriceTolerance;

namespace nb_adt = nbcommon::nb_adt;

using nbsecmaster::IndexQuote;
using nbsecmaster::IndexQuoteData;
namespace MarketData = nbsecmaster::MarketData;
using nbsecmaster::PermissionCallback;

namespace {

int32_t StripPx(double points) { return DpiPoints::ToPixels(points); }

// The strip's colour of values and of unchanged figures.
constexpr COLORREF kStripValueColour = 0xFFFFFF;

// A text drawn at (x, y) as TextOut draws it, its extent measured already.
void DrawAt(nbui::draw::Canvas& canvas, int32_t x, int32_t y, SIZE size, std::string_view text,
            const nbui::draw::TextFont* font, COLORREF colour) {
  if (size.cx == 0 && size.cy == 0) return;
  canvas.DrawTextInRect(text, font, colour, RECT{x, y, x + size.cx, y + size.cy}, 0, 0);
}

// Fills the triangle a, b, c: every pixel whose centre lies inside it or on an edge.
void FillTriangle(nbui::draw::Canvas& canvas, POINT a, POINT b, POINT c, COLORREF colour) {
  const BitsView view = canvas.GetView();
  // Twice the signed area of the triangle p, q, (x, y): zero on the line through p and q, with
  // opposite signs on its two sides. Called with the third corner it gives the winding of the
  // whole triangle.
  const auto side = [](POINT p, POINT q, double x, double y) {
    return (static_cast<double>(q.x) - p.x) * (y - p.y) - (static_cast<double>(q.y) - p.y) * (x - p.x);
  };
  const double area = side(a, b, c.x, c.y);
  if (area == 0) return;
  const int32_t top = std::min({a.y, b.y, c.y}), bottom = std::max({a.y, b.y, c.y});
  const int32_t left = std::min({a.x, b.x, c.x}), right = std::max({a.x, b.x, c.x});
  // Bottom and right are exclusive because pixel centres are tested: the centre of row bottom lies
  // half a pixel below the lowest corner.
  for (int32_t y = top; y < bottom; ++y) {
    // An empty run, from beyond to. It stays empty when no centre of the row is inside, and the
    // fill below is then skipped.
    int32_t from = right, to = left;
    for (int32_t x = left; x < right; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double u = side(a, b, px, py), v = side(b, c, px, py), w = side(c, a, px, py);
      // Corners may come in either order, so the sign of the area decides which side is inside.
      // The page buttons need this: with steps of 5 and 10 pixels the "next" arrow has area 50 and
      // the "previous" arrow -50.
      const bool inside = area > 0 ? u >= 0 && v >= 0 && w >= 0 : u <= 0 && v <= 0 && w <= 0;
      if (!inside) continue;
      from = std::min(from, x);
      to = std::max(to, x + 1);
    }
    if (from < to) view.FillRectColorRef(RECT{from, y, to, y + 1}, colour);
  }
}

// The account a tile starts with: the selected one, else the one named after the user, else the
// default account. The result is null only without an application, so callers have to allow for
// that.
Account* StripAccount(Application* app) {
  if (!app) return nullptr;
  if (Account* selected = app->SelectedAccount()) return selected;
  if (Account* own = app->FindAccount(app->UserName())) return own;
  return &app->DefaultAccount();
}

// One list for all tiles, made on first use. It has no lock of its own, so keep both adding and
// taking on the user-interface thread.
std::vector<FieldRemovalRequest>& PendingRemovals() {
  static std::vector<FieldRemovalRequest> pending;
  return pending;
}

}  // namespace

// The swap empties the shared list before the caller sees the requests, so each request is handed
// out once, and one added while these are being worked on waits for the next call.
std::vector<FieldRemovalRequest> TakeFieldRemovalRequests() {
  std::vector<FieldRemovalRequest> taken;
  taken.swap(PendingRemovals());
  return taken;
}

bool FieldRemovalPending() { return !PendingRemovals().empty(); }

// The observer part of a field: on the user-interface thread, it outlives its window only
// until the queued calls have run.
class StripFieldObserver : public Observer {
 public:
  explicit StripFieldObserver(std::string name) : name_(std::move(name)) {}
  std::string GetName() const override { return name_; }
  // The window is gone once its destructor has cleared the pointer; a message that still arrives
  // after that is dropped here.
  void HandleMessage(const Message* message) override {
    if (window) window->OnObserved(message);
  }
  // Not owned. CreateField sets it and the tile's destructor clears it, so test it before each
  // use.
  StripFieldWnd* window = nullptr;
  std::shared_ptr<IndexQuote> indexQuote;
  // A custom symbol's level 1 and trades.
  std::shared_ptr<MarketData::Data> marketData;
  // Attach gave back no attachment object for this source, so the observer has to be detached by
  // hand before the reference is let go.
  void DropMarketData() {
    if (marketData) marketData->Detach(this);
    marketData.reset();
  }
  // Kept for the life of the tile. The callback itself holds this observer weakly, so the two do
  // not keep each other alive.
  std::shared_ptr<PermissionCallback> pendingSymbolCheck;
  // The current source of data, an index quote or an account. It is replaced by an empty
  // attachment before a new source is attached, so that messages of the old one do not mix with
  // the new.
  attachment dataAttachment;
  attachment appAttachment;

 private:
  std::string name_;
};

// ---- account figures

AccountFieldColours& AccountFieldColours::Current() {
  static AccountFieldColours colours;
  return colours;
}

namespace AccountField {

std::string Format(double value, int decimals) {
  if (decimals == 2) return IndexField::FormatValue(value);
  std::string s = IndexField::FormatValue(std::round(value));
  return s.substr(0, s.size() - 3);
}

// Gives the raw value of a tile, the decimals to show and whether its sign chooses the colour.
// ShownValue turns an empty result into "-". Masked figures are sorted out by HiddenText before
// this is called.
std::optional<Figure> FigureOf(int32_t code, const Account& a) {
  auto both = [](const BPAmount& b) { return b[0] + b[1]; };
  auto count = [](const BPCount& c) { return static_cast<double>(c.equity + c.second + c.option); };
  switch (code) {
    case 1:
      return Figure{both(RiskFigures::MarkedPL(a)), 0, true};
    case 2:
      return Figure{both(RiskFigures::DollarValue(a)), 0, false};
    case 3:
      // In thousands with two decimals: 2,500 shares show as 2.50. Code 17 shows the same count in
      // full.
      return Figure{count(RiskFigures::SharesTraded(a)) / 1000.0, 2, false};
    case 5:
      return Figure{both(RiskFigures::Value(a)), 0, false};
    case 6:
      return Figure{count(RiskFigures::OpenPositions(a)), 0, false};
    case 7: {
      // The frame keeps counts of its own, asked for without naming an account; they are added to
      // the order counts of this account.
      const QVFrameWnd::PendingCounts p = QVFrameWnd::GetPendingCounts();
      return Figure{count(a.GetOrderCounts()) + p.equities + p.unused + p.options, 0, false};
    }
    case 8:
      return Figure{both(RiskFigures::ClosedPL(a)), 0, true};
    case 4:
      // Mend: the field is the P&L per thousand shares traded, the account window's "Marked
      // Avg." (P&L / traded x 1000). Taking that figure and multiplying by 1000 again would show
      // the P&L per million shares.
      return Figure{AccountFigureGetters::MarkedAverage(a) * 1000, 0, false};
    case 10:
      return Figure{a.GetBuyingPower()[0], 0, false};
    case 24:
    case 25: {
      // The buying power stands in while the requirement is unknown.
      const double pm = AccountFigureGetters::PortfolioMargin(a);
      // NaN marks the unknown requirement, and it has to be tested with isnan because NaN compares
      // unequal even to itself. The substitute is the same for both codes; the factor of code 25
      // is not applied to it.
      if (std::isnan(pm)) return Figure{a.GetBuyingPower()[0], 0, false};
      // Code 25 shows the requirement raised by a fifth: 50,000 becomes 60,000.
      return Figure{code == 25 ? pm * 1.2 : pm, 0, false};
    }
    case 11:
      return Figure{a.GetBuyingPower()[1], 0, false};
    case 16:
      return Figure{both(RiskFigures::OpenPL(a)), 0, true};
    case 17:
      return Figure{count(RiskFigures::SharesTraded(a)), 0, false};
    case 18: {  // the buying power less the remaining part ("Rem BP")
      // With a buying power of 100 and a base of 40 the remaining part is 60 and the tile shows
      // 40, which is the base again. Code 20 shows the 60.
      const double bp = a.GetBuyingPower()[0], remaining = bp - a.GetBaseBP()[0];
      return Figure{bp - remaining, 0, false};
    }
    case 19:
      return Figure{AccountFigureGetters::UnrealizedBPMod(a), 0, false};
    case 20:
      return Figure{a.GetBuyingPower()[0] - a.GetBaseBP()[0], 0, false};
    case 21:  // the contracts: the option slot of the traded counters
      return Figure{static_cast<double>(RiskFigures::SharesTraded(a).option), 0, false};
    case 22:
      // Truncated here because Format would round: 1999.99 shows as 1999, not 2000. Negative
      // values also move toward zero.
      return Figure{std::trunc(both(RiskFigures::Equity(a))), 0, false};
    case 23: {  // added liquidity, shares and contracts
      // The first operand is widened so that the sum is formed in 64 bits.
      return Figure{static_cast<double>(int64_t{a.Fills().Fees()[0][1]} + a.Fills().Fees()[1][1]), 0, false};
    }
    default:
      return std::nullopt;
  }
}

std::string ObserverName(int32_t code) {
  // Indexed by the account code, 0 to 25; a null entry is a code without a name of its own. The
  // leading blank belongs to the suffix.
  static const char* const kSuffix[] = {
      nullptr,          " MarkedPL",          " Exposure",         " Count",       " MarkedPLPerThousand",
      " Value",         " OpenPositions",     " PendingOrders",    " ClosedPL",    nullptr,
      " BuyingPower",   " FuturesBP",         nullptr,             nullptr,        nullptr,
      nullptr,          " OpenPL",            " Shares",           " BuyingPowerInUse", " UnrealizedBPMod",
      " AvailableBP",   " OpenContractsTraded", " Equity",         " Liquidity",   " PortfolioMargin",
      " CorvethPortfolioMargin"};
  // The range is tested before the table is read, so an unset code such as -1, like an unnamed one
  // such as 9, falls through to the plain name.
  if (code >= 0 && code <= 25 && kSuffix[code]) return std::string("AccountWnd") + kSuffix[code];
  return "AccountWnd";
}

// An empty result means "not hidden", which is what HiddenBy and ShownValue test for. The masks
// have a fixed length, so they do not tell how large the hidden figure is.
std::string HiddenText(int32_t code, bool hidePnL, bool hideCounts) {
  if (hidePnL && (code == 1 || code == 8 || code == 16)) return "$$$$$$$$";
  if (hideCounts && (code == 3 || code == 17)) return "$$$$$$";
  return {};
}

// How many letters "a" NBAccountWnd::PaintContent measures to get the least width of a tile, so
// that a short figure does not make a tile that is soon too narrow. 0 sets no such minimum.
int32_t TemplateLength(int32_t code) {
  switch (code) {
    case 6: case 7: return 2;
    case 21: return 5;
    case 3: case 4: return 6;
    case 11: case 17: case 23: return 7;
    case 1: case 8: case 16: case 22: return 8;
    case 2: case 5: case 10: case 18: case 19: case 20: case 24: case 25: return 9;
    default: return 0;
  }
}

}  // namespace AccountField

namespace ClassicAccountField {

// Classic kinds are numbered apart from the codes in AccountField: 1 to 8, 10, 11 and 19 agree,
// but 9 and 12 to 15 have a meaning only here. Do not pass one numbering to the functions of the
// other.
std::string ObserverName(int32_t kind) {
  static const char* const kSuffix[] = {nullptr,          " MarkedPL",       " Exposure",       " SharesTraded",
                                        " MarkedAverage", " Value",          " OpenPositions",  " PendingOrders",
                                        " ClosedPL",      " ClosedAverage",  " BuyingPower",    " FuturesBuyingPower",
                                        " MaxIntraday",   " LongShortPositions", " PosNegOpenPL", " PosNegValue"};
  if (kind >= 1 && kind <= 15) return std::string("AccountWnd") + kSuffix[kind];
  if (kind == 19) return "AccountWnd UnralizedBPMod";
  return "AccountWnd";
}

namespace {
std::string Fixed(double value, int decimals) {
  // Infinities, NaN and magnitudes of 1e15 or more are shown as 0, before the scaling below can
  // work on them.
  if (!std::isfinite(value) || std::fabs(value) >= 1e15) value = 0;
  const double scale = std::pow(10.0, decimals);
  value = std::round(value * scale) / scale;
  // -0.4 without decimals rounds to negative zero, which compares equal to 0 and is replaced by
  // the plain one. The test therefore has to follow the rounding.
  if (value == 0) value = 0;  // no "-0"
  return FormatNumber(value, decimals, decimals, 1, '.', ',', false);
}
double Count(const BPCount& c) { return static_cast<double>(c.equity + c.second + c.option); }
double Both(const BPAmount& b) { return b[0] + b[1]; }
}  // namespace

// The one rule for masking the classic kinds, used by TextOf for the text and by
// QVAccountWnd::HiddenBy, so that both agree on which tiles the toggles touch.
bool Hidden(int32_t kind, bool hidePnL, bool hideCounts) {
  return (hidePnL && (kind == 1 || kind == 8)) || (hideCounts && kind == 3);
}

std::optional<Text> TextOf(int32_t kind, const Account& a, bool hidePnL, bool hideCounts) {
  // Masks come first and carry the sign 0, so that the colour does not give away whether the
  // hidden figure is a gain or a loss.
  if (Hidden(kind, hidePnL, hideCounts)) return Text{kind == 3 ? "$$$$$$" : "$$$$$$$$", 0};
  switch (kind) {
    case 1: {
      const double v = Both(RiskFigures::MarkedPL(a));
      // The sign is taken before rounding: a value of 0.3 is shown as 0 but in the colour of a
      // gain. The other kinds leave the sign at 0 and so keep the colour of the layout.
      return Text{Fixed(v, 0), v > 0 ? 1 : v < 0 ? -1 : 0};
    }
    case 2:
      return Text{Fixed(Both(RiskFigures::DollarValue(a)), 0)};
    case 3:
      return Text{Fixed(Count(RiskFigures::SharesTraded(a)) / 1000.0, 2)};
    case 5:
      return Text{Fixed(Both(RiskFigures::Value(a)), 0)};
    case 6:
      return Text{Fixed(Count(RiskFigures::OpenPositions(a)), 0)};
    case 7: {
      const QVFrameWnd::PendingCounts p = QVFrameWnd::GetPendingCounts();
      return Text{Fixed(Count(a.GetOrderCounts()) + p.equities + p.unused + p.options, 0)};
    }
    case 8:
      return Text{Fixed(Both(RiskFigures::ClosedPL(a)), 0)};
    case 9: {
      const double traded = Count(RiskFigures::SharesTraded(a));
      // Without trades the average is 0 rather than a division by zero. A closed result of 150 on
      // 1,000 traded gives 0.15, formatted with three decimals.
      return Text{Fixed(traded == 0 ? 0 : Both(RiskFigures::ClosedPL(a)) / traded, 3)};
    }
    case 10:
      return Text{Fixed(a.GetBuyingPower()[0], 0)};
    case 11:
      return Text{Fixed(a.GetBuyingPower()[1], 0)};
    case 4:  // Mend: per thousand shares traded, once (as the tile's kind 4).
      return Text{Fixed(AccountFigureGetters::MarkedAverage(a) * 1000, 0)};
    case 12:
      return Text{Fixed(Both(AccountFigureGetters::MaxIntradayValue(a)), 0)};
    case 13:
      // Two counts in one text: three long and two short positions read "3 /2". Kinds 14 and 15
      // are put together in the same way.
      return Text{Fixed(Count(RiskFigures::LongOpenPositions(a)), 0) + " /" +
                  Fixed(Count(RiskFigures::ShortOpenPositions(a)), 0)};
    case 14:
      return Text{Fixed(Count(AccountFigureGetters::WinnerCounts(a)), 0) + " /" + Fixed(Count(AccountFigureGetters::LoserCounts(a)), 0)};
    case 15:
      return Text{Fixed(Both(AccountFigureGetters::Gains(a)), 0) + " /" + Fixed(Both(AccountFigureGetters::Losses(a)), 0)};
    case 19:
      return Text{Fixed(AccountFigureGetters::UnrealizedBPMod(a), 0)};
    default:
      return std::nullopt;
  }
}

}  // namespace ClassicAccountField

namespace IndexPaging {

// The distance by which to shift all fields, negative to the left. The edges must ascend and share
// the coordinates of left and right; p is the width of a page button. With no edges there is
// nothing to move.
int32_t Offset(bool forward, int32_t left, int32_t right, const std::vector<int32_t>& edges, int32_t p) {
  if (edges.empty()) return 0;
  auto firstAtLeast = [&](int32_t v) -> std::optional<size_t> {
    for (size_t i = 0; i < edges.size(); ++i)
      if (edges[i] >= v) return i;
    return std::nullopt;
  };
  const int32_t last = edges.back();
  const auto f = firstAtLeast(left);
  // The first field that starts inside the visible part is the reference. When all of them start
  // left of it, the last edge takes its place.
  const int32_t first = f ? edges[*f] : last;
  if (forward) {
    // While fields go on beyond the right side, the button there covers p pixels, so the page ends
    // that much earlier.
    const int32_t limit = right < last ? right - p : right;
    const auto t = firstAtLeast(limit);
    // The last edge before the limit, that of the field that may be cut off, becomes the start of
    // the next page. When no edge reaches the limit, or the very first one does, there is no such
    // predecessor and the last edge is used.
    const int32_t target = !t || *t == 0 ? last : edges[*t - 1];
    // With left 0, right 1000, p 20 and edges 10, 310, 610, 910, 1210, 1510 the limit is 980 and
    // the target 910, so the shift is 10 - 910 + 20 = -880. The field at 910 lands at 30: p is
    // added because paging away from the start brings up the button on the left.
    return first - target + (left < edges.front() ? p : 0);
  }
  // Backward: looks for the first edge no more than one visible width left of the visible part.
  const auto t = firstAtLeast(left - (right - left));
  const size_t ti = t ? *t : edges.size() - 1;
  // Back at the first field the room of the left button is given up again. After the shift of the
  // example above the edges start at -870 and the reference is 30, so the shift is 30 - (20 - 870)
  // = 880 and the fields are where they were.
  if (ti == 0) return first - (p + edges.front());
  return first - edges[ti];
}

}  // namespace IndexPaging

// ---- layouts

LayoutNBIndex::LayoutNBIndex() {
  // The tag names the window class that the creator makes; the two have to be changed together.
  windowKind = nb_adt::algebra_case<QVWnd, NBIndexWnd>::Tag();
  creator = NewNBIndexWnd;
}

LayoutAccount::LayoutAccount() {
  windowKind = nb_adt::algebra_case<QVWnd, NBAccountWnd>::Tag();
  creator = NewNBAccountWnd;
  textColor = 0xFFFFFF;
}

LayoutQVAccount::LayoutQVAccount() {
  // The classic tile carries the tag of NBAccountWnd, from which its class derives; the creator is
  // what tells the two layouts apart.
  windowKind = nb_adt::algebra_case<QVWnd, NBAccountWnd>::Tag();
  creator = NewQVAccountWnd;
}

LayoutIndexPageBtn::LayoutIndexPageBtn() {
  windowKind = nb_adt::algebra_case<QVWnd, NBIndexPageBtn>::Tag();
  creator = NewNBIndexPageBtn;
}

// ---- the shared tile part

BEGIN_MESSAGE_MAP(StripFieldWnd, QVBaseWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

StripFieldWnd::StripFieldWnd(const nbui::frame::WindowContext& context) : QVBaseWnd(context) {
  // These fonts hold when there is no configuration. They are read once, at construction, and the
  // text measurements below are kept by the addresses of the three font members.
  std::string symbolFont = "Arial,9,B,I,N,10859689", valueFont = "Arial,9,B,N,N,16777215",
              changeFont = "Arial,12,B,N,N,16777215";
  if (QVConfig* config = Config()) {
    symbolFont = config->Settings().IndexFieldSymbolFont.value;
    valueFont = config->Settings().IndexFieldValueFont.value;
    changeFont = config->Settings().IndexFieldChangeFont.value;
  }
  labelFont_ = IndexField::FontOfSpec(symbolFont);
  valueFont_ = IndexField::FontOfSpec(valueFont);
  changeFont_ = IndexField::FontOfSpec(changeFont);
}

StripFieldWnd::~StripFieldWnd() {
  // Queued calls may keep the observer beyond this point. The window pointer is cleared first, so
  // that whatever arrives while the sources are being released no longer reaches the
  // half-destroyed tile.
  if (observer_) {
    observer_->window = nullptr;
    observer_->dataAttachment = attachment();
    observer_->appAttachment = attachment();
    observer_->indexQuote.reset();
    observer_->DropMarketData();
    observer_->pendingSymbolCheck.reset();
    observer_.reset();
  }
  if (QVFrameWnd* frame = QVFrameWnd::Of(Context()))
    for (auto it = frame->fieldWindows.begin(); it != frame->fieldWindows.end(); ++it)
      if (it->second == this) {
        // Erasing invalidates the iterator, so the loop has to end here.
        frame->fieldWindows.erase(it);
        break;
      }
  if (GetSafeHwnd()) DestroyWindow();
}

// The tile is made with new by its factory and deletes itself when its window is gone; nothing may
// touch it after this call.
void StripFieldWnd::PostNcDestroy() { delete this; }

// The common end of the Create methods. The field must be part of the layout: field_ is a plain
// pointer, kept valid by the reference in layout_.
bool StripFieldWnd::CreateField(std::shared_ptr<Layout> layout, LayoutField* field) {
  if (!field) return false;
  layout_ = std::move(layout);
  field_ = field;
  // A derived class that wants another name has to set it before calling; this fills in only an
  // empty one.
  if (observerName_.empty()) observerName_ = field->symbol.empty() ? "IndexWnd" : "IndexWnd " + field->symbol;
  // The observer has to exist before CWnd::Create, because OnCreate runs inside that call and
  // attaches it.
  observer_ = Observer::make_shared_d<StripFieldObserver>(observerName_);
  observer_->window = this;
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  // A field without a control identifier shows at once; the others start hidden.
  if (layout_->controlId == 0) style |= WS_VISIBLE;
  CWnd* parent = layout_->parentWindow ? layout_->parentWindow->GetCWnd() : nullptr;
  return CWnd::Create(nullptr, "", style, layout_->rect, parent, static_cast<UINT>(layout_->controlId)) != FALSE;
}

int StripFieldWnd::OnCreate(LPCREATESTRUCT cs) {
  if (QVBaseWnd::OnCreate(cs) == -1) return -1;
  // A quote burst changes the tiles together: they are painted at the burst's end, in one pass.
  plat::SetPaintsAtOnce(*this, true);
  InitTooltip(this);
  if (field_ && !field_->tooltip.empty()) AddTool(this, field_->tooltip);
  return 0;
}

LRESULT StripFieldWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  RelayEvent(this, message, wParam, lParam);
  // The remove command is taken both here, as a plain message, and in OnCmdMsg, when it is routed;
  // both end in RequestRemoval.
  if (message == WM_COMMAND && LOWORD(wParam) == kCmdFieldRemove) {
    RequestRemoval();
    return 0;
  }
  // Posted by ResizeInStrip. The paint that asked for the width drew no figures, so the tile is
  // painted again even when the width turns out unchanged.
  if (message == kMsgFitWidth) {
    FitWidthNow();
    InvalidateClient();
    return 0;
  }
  return QVBaseWnd::WindowProc(message, wParam, lParam);
}

BOOL StripFieldWnd::OnCmdMsg(UINT message, UINT nID, UINT nCode, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (nID == kCmdFieldRemove) {
    RequestRemoval();
    return TRUE;
  }
  return QVBaseWnd::OnCmdMsg(message, nID, nCode, wParam, lParam, pResult);
}

void StripFieldWnd::AppendSettingsMenu(CMenu& menu, UINT flags, POINT point) {
  QVBaseWnd::AppendSettingsMenu(menu, flags, point);
  menu.AppendMenu(MF_STRING, kCmdFieldRemove, "Remove");
}

void StripFieldWnd::RequestRemoval() {
  QVFrameWnd* frame = QVFrameWnd::Of(Context());
  // Without a field there is no number to name in the request, and without a frame window nobody
  // to receive it.
  if (!frame || !frame->GetSafeHwnd() || !field_) return;
  // The command takes every request kept so far; a later one finds none left.
  PendingRemovals().push_back(FieldRemovalRequest{field_->fieldNumber, GetSafeHwnd()});
  // Posted rather than sent, so that the tile's own command handler has returned before the frame
  // deals with the removal.
  frame->PostMessage(WM_COMMAND, kCmdRemoveField, 0);
}

void StripFieldWnd::PaintBackground(const BitsView& view, const RECT& rect) { view.FillRect(rect, 0); }

// Paints what lies under the figures, from back to front: the frame's background, the tile, the
// label. Returns the right end of the label in pixels, 0 without one, from which the callers place
// their text or work out a width.
int32_t StripFieldWnd::PaintCommon(nbui::draw::Canvas& canvas) {
  const RECT client = nbui::draw::WindowService::GetClientRect();
  const int32_t w = client.right - client.left, h = client.bottom - client.top;
  const auto& frameBackground = TimeWndEnvironment::Instance().paintFrameBackground;
  std::shared_ptr<nbui::draw::IndexTileBackground> tile;
  if (DrawsTile() && w > 0 && h > 0) tile = nbui::draw::IndexTileBackground::ForSize(w, h);
  // A label of "----" counts as no label.
  const bool labelled = field_ && field_->label && field_->label->text != "----";
  paintedLabel = labelled ? field_->label->text : std::string();
  const COLORREF colour = labelled ? LabelColour() : 0;
  // The frame's background behind a tile follows its place on the screen and the frame's stamp.
  POINT onScreen{};
  if (frameBackground) {
    RECT r{};
    GetWindowRect(&r);
    onScreen = POINT{r.left, r.top};
  }
  const uint64_t behindStamp = TimeWndEnvironment::Instance().frameBackgroundStamp;
  const bool keep = w > 0 && h > 0;
  const BitsView view = canvas.GetView();
  const RECT bounds = view.GetBounds();
  CommonLayer& layer = commonLayer_;
  // Everything the kept picture depends on has to be compared here; a new influence on the
  // background or label needs a member in the layer too, or stale pixels are shown. The tile is
  // compared by its address.
  const bool same = keep && layer.width == w && layer.height == h && layer.tile == tile.get() &&
                    layer.behind == static_cast<bool>(frameBackground) && layer.onScreen.x == onScreen.x &&
                    layer.onScreen.y == onScreen.y && layer.behindStamp == behindStamp &&
                    layer.label == paintedLabel && layer.colour == colour && !layer.pixels.empty();
  // The copy also serves a canvas that covers just a part of the client, as long as it does not
  // reach beyond the kept pixels.
  if (same && bounds.left >= 0 && bounds.top >= 0 && bounds.right <= w && bounds.bottom <= h) {
    // Copied row by row, as the canvas may lay out its rows differently. The layer is packed: at a
    // width of 100 the pixel (5, 2) is element 205.
    for (int32_t y = bounds.top; y < bounds.bottom; ++y)
      std::copy_n(layer.pixels.data() + static_cast<size_t>(y) * w + bounds.left, bounds.right - bounds.left,
                  view.Row(y) + bounds.left);
    return layer.labelEnd;
  }
  if (frameBackground) frameBackground(canvas, onScreen);
  if (tile) DEConstODBitmap(RECT{0, 0, w, h}, tile).Draw(canvas);
  int32_t labelEnd = 0;
  if (labelled) {
    std::string shown;
    for (size_t i = 0; i < paintedLabel.size(); ++i) {
      // A doubled ampersand stands for one: "S&&P" is drawn as "S&P". A single one is kept as it
      // is.
      if (paintedLabel[i] == '&' && i + 1 < paintedLabel.size() && paintedLabel[i + 1] == '&') ++i;
      shown += paintedLabel[i];
    }
    const SIZE size = Extent(canvas.Measurer(), shown, &labelFont_);
    DrawAt(canvas, StripPx(4), StripPx(2), size, shown, &labelFont_, colour);
    labelEnd = static_cast<int32_t>(size.cx) + StripPx(4);
  }
  // Kept from a paint of the whole client (what was below it was the background's fill).
  if (keep && bounds.left <= 0 && bounds.top <= 0 && bounds.right >= w && bounds.bottom >= h) {
    // Taken before the callers draw their figures, so the copy holds only background, tile and
    // label and outlives a change of value. A partial paint is not kept, because the rest of the
    // client would be missing from it.
    layer.width = w;
    layer.height = h;
    layer.tile = tile.get();
    layer.behind = static_cast<bool>(frameBackground);
    layer.onScreen = onScreen;
    layer.behindStamp = behindStamp;
    layer.label = paintedLabel;
    layer.colour = colour;
    layer.labelEnd = labelEnd;
    layer.pixels.resize(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; ++y) std::copy_n(view.Row(y), w, layer.pixels.data() + static_cast<size_t>(y) * w);
  }
  return labelEnd;
}

// Remembers the extents of the last texts, since a tile measures the same few again on each paint.
// Fonts are told apart by address, so pass one that lives as long as the tile and does not change.
SIZE StripFieldWnd::Extent(nbui::draw::TextMeasurer& measurer, const std::string& text,
                           const nbui::draw::TextFont* font) {
  // A new generation of the text factory may measure differently, so the kept extents are dropped.
  if (const uint64_t now = nbui::draw::TextRenderer::FactoryGeneration(); now != measuredGeneration_) {
    measured_.clear();
    nextMeasured_ = 0;
    measuredGeneration_ = now;
  }
  for (const MeasuredText& t : measured_)
    if (t.font == font && t.text == text) return t.size;
  constexpr size_t kKept = 16;
  MeasuredText t{text, font, measurer.GetTextExtent(text, font)};
  const SIZE size = t.size;
  if (measured_.size() < kKept) {
    measured_.push_back(std::move(t));
  } else {
    // With all 16 places taken the oldest entry gives way: places 0 to 15 are overwritten in turn,
    // then 0 again.
    measured_[nextMeasured_] = std::move(t);
    nextMeasured_ = (nextMeasured_ + 1) % kKept;
  }
  return size;
}

void StripFieldWnd::ResizeInStrip(int32_t width) {
  // Called while painting, so the resize is put off by a message. Of several requests before that
  // message arrives the last width counts. If the message cannot be posted the width is set at
  // once.
  fitWidth_ = width;
  if (!GetSafeHwnd() || !PostMessage(kMsgFitWidth)) FitWidthNow();
}

void StripFieldWnd::FitWidthNow() {
  const int32_t width = fitWidth_;
  if (width <= 0 || !GetSafeHwnd()) return;
  // The request is used up, so a second message for the same fit stops at the test above.
  fitWidth_ = 0;
  CRect r;
  GetWindowRect(&r);
  // Growing from 80 to 100 pixels gives 20, and the fields after this one move right by 20; a
  // shrinking tile pulls them left.
  const int32_t change = width - r.Width();
  if (change == 0) return;
  SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, width, r.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  QVFrameWnd* frame = QVFrameWnd::Of(Context());
  if (!frame || !field_) return;
  frame->ShiftIndexFields(field_->fieldNumber + 1, change);
  // A field pushed over either visible edge hides, as after paging.
  frame->RefreshFields();
}

// ---- index tile

BEGIN_MESSAGE_MAP(NBIndexWnd, StripFieldWnd)
  ON_WM_CREATE()
  ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

bool NBIndexWnd::Create(std::shared_ptr<Layout> layout) {
  LayoutNBIndex* l = layout ? nb_adt::case_cast<LayoutNBIndex>(layout.get()) : nullptr;
  if (!l) return false;
  // Set before CreateField, because OnCreate runs inside it and asks for the permission of this
  // symbol.
  symbol_ = l->symbol;
  return CreateField(std::move(layout), l);
}

int NBIndexWnd::OnCreate(LPCREATESTRUCT cs) {
  if (StripFieldWnd::OnCreate(cs) == -1) return -1;
  if (Application* app = Context().Session()) observer_->appAttachment = app->Subscribe(observer_.get());
  // The answer may come after the tile has gone. The callback therefore holds the observer weakly
  // and tests its window pointer too, as queued calls can keep the observer longer than the
  // window.
  std::weak_ptr<StripFieldObserver> weak = observer_;
  observer_->pendingSymbolCheck = std::make_shared<PermissionCallback>([weak](const std::string& symbol, bool permitted) {
    if (auto o = weak.lock(); o && o->window)
      if (auto* w = dynamic_cast<NBIndexWnd*>(o->window)) w->OnSymbolChecked(symbol, permitted);
  });
  // Nothing is subscribed for the symbol yet; OnSymbolChecked does that when the answer comes. The
  // callback is stored first, so that it is already held during this call.
  IndexFieldEnvironment::Instance().CheckPermission(symbol_, observer_->pendingSymbolCheck, Context().SecurityMaster());
  return 0;
}

void NBIndexWnd::OnSymbolChecked(const std::string& symbol, bool permitted) {
  if (!observer_) return;
  if (!permitted) {
    // A refused symbol is forgotten: no source is attached, and a double click on the tile does
    // nothing.
    symbol_.clear();
    return;
  }
  symbol_ = symbol;
  // The sources of an earlier symbol are let go before the new one is attached, otherwise both
  // would write to the same figures.
  observer_->dataAttachment = attachment();
  observer_->indexQuote.reset();
  observer_->DropMarketData();
  if (symbol_.empty()) return;
  // A leading point marks an index, which is served by an index quote; other symbols use market
  // data.
  if (symbol_[0] != '.') {
    // Any other symbol: its level 1 and trades, released with the field.
    observer_->marketData = std::make_shared<MarketData::Data>(Context().MarketData(), symbol_);
    observer_->marketData->Attach(observer_.get(), MarketData::FieldMaskOf({MarketData::FieldMask::kLevel1,
                                                                             MarketData::FieldMask::kTrades}));
    return;
  }
  observer_->indexQuote = IndexFieldEnvironment::Instance().Quote(symbol_, Context().MarketData());
  if (!observer_->indexQuote) return;
  observer_->dataAttachment = observer_->indexQuote->AttachReturningAttachment(observer_.get(), {ObserverSet::kAll});
  // An index already known shows at once.
  const IndexQuoteData& d = observer_->indexQuote->Data();
  if (d.hasData) {
    // Both values are set alike, as there is no earlier price to compare with.
    value_ = previous_ = d.value;
    change_ = d.change;
    waiting_ = false;
    if (GetSafeHwnd()) InvalidateClient();
  }
}

void NBIndexWnd::OnObserved(const Message* message) {
  if (!GetSafeHwnd()) return;
  using namespace QuoteMessages;
  switch (message->type) {
    case kRspIndex: {
      const auto* m = static_cast<const MsgRspIndex*>(message);
      value_ = previous_ = m->price1;
      change_ = m->price2;
      if (field_ && !m->text1.empty() && field_->tooltip != m->text1) {
        field_->tooltip = m->text1;
        AddTool(this, field_->tooltip);
      }
      break;
    }
    case kRspIndexUpdate: {
      const auto* m = static_cast<const MsgRspIndexUpdate*>(message);
      // The old value has to be saved before it is overwritten, as the tick is the comparison of
      // the two: 100 followed by 101 gives 'U', the reverse 'D'. An equal value clears the tick,
      // unlike a trade, which leaves it.
      previous_ = value_;
      value_ = m->price1;
      change_ = m->price2;
      tick_ = previous_ > value_ ? 'D' : previous_ < value_ ? 'U' : ' ';
      break;
    }
    case kRspL1: {
      const auto* m = static_cast<const MsgRspL1*>(message);
      // The market data's close: the previous day's once it knows it.
      close_ = m->close;
      // A previous close of 0 means it is not known yet; the close of the message then stays.
      if (observer_ && observer_->marketData && observer_->marketData->impl &&
          observer_->marketData->impl->previousClose != 0)
        close_ = observer_->marketData->impl->previousClose;
      // A last price of exactly 0 gives way to the message's price.
      value_ = m->last != 0 ? m->last : m->price[0];
      change_ = value_ - close_;
      tick_ = ' ';
      if (field_ && !m->levelText.empty() && field_->tooltip != m->levelText) {
        field_->tooltip = m->levelText;
        AddTool(this, field_->tooltip);
      }
      break;
    }
    case kRspL1Update: {
      // The message itself is not read; only the change is worked out again from the value and
      // close already held.
      change_ = value_ - close_;
      break;
    }
    case kRspL1Change: {
      const auto* m = static_cast<const MsgRspL1Change*>(message);
      close_ = m->close;
      change_ = value_ - close_;
      break;
    }
    case kRspTRADEUpdate: {
      const auto* m = static_cast<const MsgRspTRADEUpdate*>(message);
      // Without market data (the tile fed by hand) the tick follows the trades, kept on an
      // unchanged price; with it, the market data's indicator is drawn.
      if (value_ != 0 && m->price > value_) tick_ = 'U';
      if (value_ != 0 && m->price < value_) tick_ = 'D';
      value_ = m->price;
      change_ = value_ - close_;
      break;
    }
    case kRspMarketStatus:
      // Leaves the figures and the waiting state alone: a change of market status is not data.
      InvalidateClient();
      return;
    default:
      return;
  }
  // The first data fits the width again.
  if (waiting_) sized_ = false;
  waiting_ = false;
  // Most updates move a figure by less than its last digit: the tile repaints only when what
  // it shows changes.
  if (sized_) {
    const Shown now = WhatIsShown();
    if (now.value == paintedValue && now.change == paintedChange && now.changeColour == paintedChangeColour &&
        now.tick == paintedTick)
      return;
  }
  InvalidateClient();
}

// Used by both the comparison in OnObserved and the paint. Anything new that depends on the data
// belongs in here, or its changes will not cause a repaint.
NBIndexWnd::Shown NBIndexWnd::WhatIsShown() const {
  COLORREF up = 0, down = 0;
  IndexField::ChangeColours(IndexFieldEnvironment::Instance().ColorizeMPL(Config()), up, down);
  Shown s;
  s.value = waiting_ ? std::string() : IndexField::FormatValue(value_);
  // A change within the tolerance on either side of zero counts as unchanged: it shows "-" in the
  // neutral colour instead of a coloured zero.
  if (change_ < -kPriceTolerance) {
    s.change = IndexField::FormatValue(change_);
    s.changeColour = down;
  } else if (change_ > kPriceTolerance) {
    s.change = IndexField::FormatValue(change_);
    s.changeColour = up;
  } else {
    s.change = "-";
    s.changeColour = kStripValueColour;
  }
  const char tick = Tick();
  s.tick = tick == 'U' || tick == 'D' ? tick : ' ';
  return s;
}

char NBIndexWnd::Tick() const {
  // With market data the indicator kept there wins over tick_, which serves indexes and tiles
  // without it.
  if (observer_ && observer_->marketData && observer_->marketData->impl) return observer_->marketData->impl->tick;
  return tick_;
}

void NBIndexWnd::PaintContent(nbui::draw::Canvas& canvas) {
  const int32_t labelEnd = PaintCommon(canvas);
  const RECT client = nbui::draw::WindowService::GetClientRect();
  const int32_t w = client.right - client.left, h = client.bottom - client.top;
  if (w <= 0 || h <= 0) return;
  COLORREF up = 0, down = 0;
  IndexField::ChangeColours(IndexFieldEnvironment::Instance().ColorizeMPL(Config()), up, down);
  const COLORREF neutral = kStripValueColour;
  Shown shown = WhatIsShown();
  // Kept for OnObserved, which compares the next update with them; they must hold what this paint
  // shows.
  paintedValue = std::move(shown.value);
  paintedChange = std::move(shown.change);
  paintedChangeColour = shown.changeColour;
  paintedTick = shown.tick;
  nbui::draw::TextMeasurer& m = canvas.Measurer();
  // Only the height of this extent is used, so the doubled ampersands can stay in the text.
  const SIZE label = field_ && field_->label && field_->label->text != "----"
                         ? Extent(m, field_->label->text, &labelFont_)
                         : SIZE{0, 0};
  const SIZE change = Extent(m, paintedChange, &changeFont_);
  if (!sized_) {
    // The first paint fits the width to the texts, moves the later fields and paints again.
    const int32_t valueWidth =
        paintedValue.empty() ? 0 : static_cast<int32_t>(Extent(m, paintedValue, &valueFont_).cx);
    // The wider of two rows: label and value with a margin, or the change with room for the arrow.
    // With margins of 10 and 25 pixels, a label ending at 30 and a value of 50 need 90, a change
    // of 60 needs 85, so the tile becomes 90 wide.
    const int32_t needed =
        std::max(valueWidth + StripPx(10) + labelEnd, static_cast<int32_t>(change.cx) + StripPx(25));
    // Set before the request, so that the next paint draws instead of measuring again.
    sized_ = true;
    ResizeInStrip(needed);
    return;
  }
  // The change is centred in the space below the label; in a low tile the offset stops at 0, so
  // the text does not move up into the label.
  const int32_t top = StripPx(2) + static_cast<int32_t>(label.cy);
  DrawAt(canvas, w - StripPx(10) / 2 - static_cast<int32_t>(change.cx),
         top + std::max<int32_t>(0, (h - top - static_cast<int32_t>(change.cy)) / 2), change, paintedChange,
         &changeFont_, paintedChangeColour);
  if (!paintedValue.empty()) {
    const SIZE value = Extent(m, paintedValue, &valueFont_);
    DrawAt(canvas, w - static_cast<int32_t>(value.cx) - StripPx(5), StripPx(2), value, paintedValue, &valueFont_,
           neutral);
  }
  const int32_t s5 = StripPx(5), s10 = StripPx(10), s15 = StripPx(15), mid = h / 2;
  // With steps of 5, 10 and 15 pixels the arrow covers five rows: pointing down it narrows from
  // ten pixels to two. A blank tick draws nothing.
  if (paintedTick == 'D')
    FillTriangle(canvas, POINT{s5, mid + s5}, POINT{s15, mid + s5}, POINT{s10, mid + s10}, down);
  else if (paintedTick == 'U')
    FillTriangle(canvas, POINT{s5, mid + s10}, POINT{s10, mid + s5}, POINT{s15, mid + s10}, up);
}

void NBIndexWnd::OnLButtonDblClk(UINT, CPoint) {
  // Empty also covers a symbol that was refused. One that begins with '!' is not handed to a
  // group.
  if (symbol_.empty() || symbol_[0] == '!') return;
  // The group of the focused tool window, else group 0.
  std::shared_ptr<Group> group;
  // Walks from the focused window up through its parents and takes the group of the first member
  // window, stopping at the frame. Strip tiles and page buttons are passed over, so that the focus
  // on one of them does not choose the group.
  for (CWnd* w = CWnd::GetFocus(); w && !group && !dynamic_cast<QVFrameWnd*>(w); w = w->GetParent())
    if (auto* member = dynamic_cast<GroupMember*>(w);
        member && dynamic_cast<QVWnd*>(w) && !dynamic_cast<StripFieldWnd*>(w) && !dynamic_cast<NBIndexPageBtn*>(w))
      group = member->GetGroup();
  if (!group) group = Context().Groups().GetGroup(0);
  // Set only when it differs, which spares the group's windows a reload of the same symbol; the
  // entry is logged in either case.
  if (group && group->GetSymbol() != symbol_) group->SetSymbol(symbol_, 0, "", nullptr);
  if (Application* app = Context().Session()) app->Log("StockEnter:", symbol_);
}

// ---- account tiles

BEGIN_MESSAGE_MAP(NBAccountWnd, StripFieldWnd)
  ON_WM_CREATE()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

bool NBAccountWnd::Create(std::shared_ptr<Layout> layout) {
  LayoutAccount* l = layout ? nb_adt::case_cast<LayoutAccount>(layout.get()) : nullptr;
  if (!l) return false;
  // Set before CreateField, which would otherwise name the observer as an index window.
  observerName_ = AccountField::ObserverName(l->accountCode);
  return CreateField(std::move(layout), l);
}

// The frame repaints its account windows with the colours; a window that goes leaves it.
NBAccountWnd::~NBAccountWnd() {
  if (QVFrameWnd* frame = QVFrameWnd::Of(Context())) frame->ForgetLayoutWindow(this);
}

void NBAccountWnd::AttachAccount(Account* account) {
  // The old account is released before the new one is attached. A null account leaves the tile
  // detached, and its figure then counts as missing.
  observer_->dataAttachment = attachment();
  account_ = account;
  if (account_) observer_->dataAttachment = account_->AttachReturningAttachment(observer_.get(), {ObserverSet::kAll});
}

int NBAccountWnd::OnCreate(LPCREATESTRUCT cs) {
  if (StripFieldWnd::OnCreate(cs) == -1) return -1;
  if (Application* app = Context().Session()) observer_->appAttachment = app->Subscribe(observer_.get());
  AttachAccount(StripAccount(Context().Session()));
  if (QVFrameWnd* frame = QVFrameWnd::Of(Context())) frame->TrackLayoutWindow(this);
  return 0;
}

// Tells whether the given toggles would mask this tile, so it can be asked about settings other
// than the current ones. The classic tile overrides it with the rule of its own numbering.
bool NBAccountWnd::HiddenBy(bool pnl, bool counts) const {
  return field_ && !AccountField::HiddenText(field_->accountCode, pnl, counts).empty();
}

bool QVAccountWnd::HiddenBy(bool pnl, bool counts) const {
  return field_ && ClassicAccountField::Hidden(field_->accountCode, pnl, counts);
}

void NBAccountWnd::OnLButtonDown(UINT flags, CPoint) {
  // A press on an account tile is passed on as one on the frame. The position is replaced by 0,
  // since the tile's coordinates would mean another place there.
  if (QVFrameWnd* frame = QVFrameWnd::Of(Context()); frame && frame->GetSafeHwnd())
    frame->PostMessage(WM_LBUTTONDOWN, flags, 0);
}

void NBAccountWnd::OnObserved(const Message* message) {
  if (!GetSafeHwnd()) return;
  switch (message->type) {
    case AccountMessages::kAccountChange:
    case AccountMessages::kOrderChange:
    case AccountMessages::kPositionChange:
      // Works once: the next change of the account makes the paint measure the width again, and
      // later changes go back to the comparison below.
      if (widthRearm_) {
        widthRearm_ = false;
        widthSet_ = false;
      } else if (!noData_ && widthSet_) {
        // Most changes of the account leave this tile's figure as it is.
        std::string text;
        COLORREF colour = 0;
        ShownValue(text, colour);
        if (text == paintedValue && colour == paintedChangeColour) break;
      }
      noData_ = false;
      InvalidateClient();
      break;
    case ApplicationMessages::kSelectedAccount:
      noData_ = false;
      // The account is attached again only when it really is another one; the repaint below
      // happens in any case, as noData_ may have hidden the figure.
      if (const auto* m = dynamic_cast<const ApplicationMessages::MsgSelectedAccount*>(message);
          m && m->account && m->account != account_)
        AttachAccount(m->account);
      InvalidateClient();
      break;
    default:
      break;
  }
}

// The text and colour for the current state, without side effects: OnObserved compares them with
// what was painted, and the paints draw them.
void NBAccountWnd::ShownValue(std::string& text, COLORREF& colour) const {
  colour = 0xFFFFFF;
  std::optional<AccountField::Figure> figure;
  std::string hidden;
  if (!SizesItself()) {
    // The classic field: its kind's text, hidden by the configuration's toggles.
    QVConfig* config = Config();
    std::optional<ClassicAccountField::Text> classic;
    if (field_) colour = field_->textColor;
    if (account_ && field_)
      classic = ClassicAccountField::TextOf(field_->accountCode, *account_, config && config->HidePnL(),
                                            config && config->HideCounts());
    // A kind that TextOf does not know leaves the classic tile empty, whereas the newer tile shows
    // "-".
    text = classic ? classic->text : std::string();
    if (classic && classic->sign != 0) {
      COLORREF up = 0, down = 0;
      IndexField::ChangeColours(IndexFieldEnvironment::Instance().ColorizeMPL(Config()), up, down);
      colour = classic->sign > 0 ? up : down;
    }
    return;
  }
  if (!noData_ && account_ && field_) {
    QVConfig* config = Config();
    hidden = AccountField::HiddenText(field_->accountCode, config && config->HidePnL(), config && config->HideCounts());
    // A masked figure is not even computed, and so its colour stays white.
    if (hidden.empty()) figure = AccountField::FigureOf(field_->accountCode, *account_);
  }
  if (!hidden.empty()) {
    text = hidden;
  } else if (figure) {
    text = AccountField::Format(figure->value, figure->decimals);
    if (figure->signColours) {
      COLORREF up = 0, down = 0;
      IndexField::ChangeColours(IndexFieldEnvironment::Instance().ColorizeMPL(Config()), up, down);
      // Zero keeps white. As the sign is that of the unrounded figure, 0.3 shows as 0 in the
      // colour of a gain.
      if (figure->value > 0) colour = up;
      if (figure->value < 0) colour = down;
    }
  } else {
    text = "-";
  }
}

void NBAccountWnd::PaintContent(nbui::draw::Canvas& canvas) {
  const int32_t labelEnd = PaintCommon(canvas);
  const RECT client = nbui::draw::WindowService::GetClientRect();
  if (client.right <= client.left || client.bottom <= client.top) return;
  COLORREF colour = 0xFFFFFF;
  ShownValue(paintedValue, colour);
  paintedChangeColour = colour;
  nbui::draw::TextMeasurer& m = canvas.Measurer();
  const SIZE size = m.GetTextExtent(paintedValue, &valueFont_);
  if (SizesItself() && !widthSet_) {
    // Wide enough for the kind's template, the figure with its margins and the label.
    const int32_t templateWidth = static_cast<int32_t>(
        m.GetTextExtent(std::string(static_cast<size_t>(AccountField::TemplateLength(field_ ? field_->accountCode : 0)), 'a'),
                        &valueFont_).cx);
    // Keeps the tile at least as wide as its label and a small gap; without a label this sets no
    // minimum.
    const int32_t leastStart = labelEnd > 0 ? labelEnd + StripPx(8) : 0;
    const int32_t needed = std::max({templateWidth, static_cast<int32_t>(size.cx) + StripPx(10), leastStart});
    // Set before the resize is asked for, so that the paint after it draws the figure. OnObserved
    // clears it again through widthRearm_.
    widthSet_ = true;
    ResizeInStrip(needed);
    return;
  }
  // The row of the label is measured with a single letter, as just its height counts. Without a
  // label the figure is centred in the whole tile.
  const int32_t labelBottom = labelEnd > 0 ? StripPx(2) + static_cast<int32_t>(m.GetTextExtent("A", &labelFont_).cy) : 0;
  const int32_t h = client.bottom - client.top;
  const int32_t y = labelBottom + std::max<int32_t>(0, (h - labelBottom - static_cast<int32_t>(size.cy)) / 2);
  canvas.TextOut(client.right - StripPx(5) - static_cast<int32_t>(size.cx), y, paintedValue, &valueFont_, colour);
}

QVAccountWnd::QVAccountWnd(const nbui::frame::WindowContext& context) : NBAccountWnd(context) {}

// Unlike the base class this has no measuring step: the classic tile keeps the width of its layout
// and writes the figure right after the label.
void QVAccountWnd::PaintContent(nbui::draw::Canvas& canvas) {
  const int32_t labelEnd = PaintCommon(canvas);
  paintedLabelEnd_ = labelEnd;
  const RECT client = nbui::draw::WindowService::GetClientRect();
  if (client.right <= client.left || client.bottom <= client.top) return;
  COLORREF colour = 0xFFFFFF;
  ShownValue(paintedValue, colour);
  paintedChangeColour = colour;
  // 8 pixels after the label (the left edge without one), raised by 2 units.
  paintedX_ = labelEnd > 0 ? labelEnd + 8 : 0;
  paintedY_ = -StripPx(2);
  canvas.TextOut(paintedX_, paintedY_, paintedValue, &valueFont_, colour);
}

bool QVAccountWnd::Create(std::shared_ptr<Layout> layout) {
  LayoutQVAccount* l = layout ? nb_adt::case_cast<LayoutQVAccount>(layout.get()) : nullptr;
  // A negative code means none was given, and the number of the field serves as the kind. It is
  // written back to the layout, from which painting and masking read it later.
  if (!l) return false;
  // The classic field's type names its figure.
  if (l->accountCode < 0) l->accountCode = l->fieldNumber;
  observerName_ = ClassicAccountField::ObserverName(l->accountCode);
  return CreateField(std::move(layout), l);
}

// ---- page buttons

BEGIN_MESSAGE_MAP(NBIndexPageBtn, QVBaseWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

bool NBIndexPageBtn::Create(std::shared_ptr<Layout> layout) {
  LayoutIndexPageBtn* l = layout ? nb_adt::case_cast<LayoutIndexPageBtn>(layout.get()) : nullptr;
  if (!l) return false;
  // Shares ownership with the given layout but points to its derived part, so the whole layout
  // stays alive with the button.
  layout_ = std::shared_ptr<LayoutIndexPageBtn>(layout, l);
  // Has to be known before the window is created: OnCreate picks the tooltip by it.
  direction_ = l->direction;
  CWnd* parent = layout_->parentWindow ? layout_->parentWindow->GetCWnd() : nullptr;
  if (!CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, layout_->rect, parent,
                    static_cast<UINT>(layout_->controlId)))
    return false;
  // Hidden until the strip overflows; hidden explicitly, so that the layer does not show it
  // with its parent.
  ShowWindow(SW_HIDE);
  return true;
}

int NBIndexPageBtn::OnCreate(LPCREATESTRUCT cs) {
  if (QVBaseWnd::OnCreate(cs) == -1) return -1;
  InitTooltip(this);
  AddTool(this, direction_ == 1 ? "Next index fields page" : "Previous index fields page");
  return 0;
}

void NBIndexPageBtn::PostNcDestroy() { delete this; }

LRESULT NBIndexPageBtn::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  RelayEvent(this, message, wParam, lParam);
  switch (message) {
    case WM_LBUTTONDOWN:
      Page();
      return 0;
    case WM_MOUSEMOVE:
      // Only the first move after entering repaints; without the flag each mouse move would.
      if (!hover_) {
        hover_ = true;
        InvalidateClient();
      }
      break;
    case WM_MOUSELEAVE:
      hover_ = false;
      InvalidateClient();
      break;
    default:
      break;
  }
  return QVBaseWnd::WindowProc(message, wParam, lParam);
}

void NBIndexPageBtn::Page() {
  QVFrameWnd* frame = QVFrameWnd::Of(Context());
  if (!frame || !frame->GetSafeHwnd()) return;
  // Brings the fields to their places first, so that the edges read below are current.
  frame->LayoutIndexFields();
  CRect r;
  frame->GetWindowRect(&r);
  // Offset compares the frame's sides directly with the field edges, so both must be in the same
  // coordinates.
  const int32_t offset = IndexPaging::Offset(direction_ == 1, r.left, r.right, frame->FieldEdges().edges,
                                             frame->Caption().pageButtonWidth);
  // From field 0 on, which moves the whole strip. RefreshFields comes after the shift, as which
  // fields are visible depends on their new places.
  frame->ShiftIndexFields(0, offset);
  frame->CWnd::Invalidate(FALSE);
  frame->RefreshFields();
}

void NBIndexPageBtn::PaintBackground(const BitsView& view, const RECT& rect) { view.FillRect(rect, 0); }

void NBIndexPageBtn::PaintContent(nbui::draw::Canvas& canvas) {
  if (const auto& paint = TimeWndEnvironment::Instance().paintFrameBackground) {
    RECT r{};
    GetWindowRect(&r);
    paint(canvas, POINT{r.left, r.top});
  }
  const RECT client = nbui::draw::WindowService::GetClientRect();
  const int32_t w = client.right - client.left, h = client.bottom - client.top;
  if (w <= 0 || h <= 0) return;
  DEConstODBitmap(RECT{0, 0, w, h}, nbui::draw::IndexTileBackground::ForSize(w, h)).Draw(canvas);
  // The strip's value colour, as the tiles' texts.
  const int32_t m = h / 2, s5 = StripPx(5), s10 = StripPx(10);
  if (direction_ == 1)
    FillTriangle(canvas, POINT{s5, m - s5}, POINT{s10, m}, POINT{s5, m + s5}, kStripValueColour);
  else
    FillTriangle(canvas, POINT{s10, m - s5}, POINT{s5, m}, POINT{s10, m + s5}, kStripValueColour);
}

// These factories give null instead of throwing when memory runs out, so the caller has to test
// the result. A window once created deletes itself in PostNcDestroy.
QVWnd* NewNBIndexWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) NBIndexWnd(context); }
QVWnd* NewNBAccountWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) NBAccountWnd(context); }
QVWnd* NewQVAccountWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) QVAccountWnd(context); }
QVWnd* NewNBIndexPageBtn(nbui::frame::WindowContext& context) { return new (std::nothrow) NBIndexPageBtn(context); }

}  // namespace nbui::frame
