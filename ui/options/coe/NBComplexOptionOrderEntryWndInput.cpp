// The complex order window's input: hover and clicks on the quote cells, footer clicks, the
// keys seen before the focused editor, the group messages that hand legs over, and the host
// calls through which the logic object asks the window for its prices and dialogs.
#include <algorithm>
#include <cmath>
#include <utility>

#include "Business/marketdata/Quote.h"
#include "Business/secmaster/IndexQuote.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigMessages.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/KeyState.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/EditSpin.h"
#include "ui/controls/QVMessageBox.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/GroupMessages.h"
#include "ui/frame/base/Increments.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/options/OptionsQuoteTicket.h"
#include "ui/options/coe/COEInternal.h"
#include "ui/options/coe/COEOffDraw.h"
#include "ui/options/coe/NBComplexOptionOrderEntryWnd.h"

#include <utility>
#include "ui/options/SaveSpreadDlg.h"

using nbrt::Message;

namespace GroupMessages = nbui::frame::GroupMessages;
using nbui::frame::GetPriceIncrement;
using nbui::frame::GetSizeIncrement;
using nbui::frame::Group;
using nbui::frame::IWindowManager;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVBaseWnd2;
using nbui::frame::QVDetachedFrame;

using nborders::SymData;
using nbconfig::ConfigValue;
using nbconfig::OptionDefaultsOf;
using nbconfig::QVConfig;
using nbconfig::QVConfigOptionDefaults;
namespace QVConfigMessages = nbconfig::QVConfigMessages;
using plat::CPoint;
using plat::GetAsyncKeyState;
using plat::IDOK;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using nbui::controls::QVMessageBox;

namespace nbui::options {

namespace DpiPoints = nbrt::DpiPoints;

using nbmarketdata::Quote;

using nboptions::OptionProfitLoss;

namespace {

// The right and bottom edges lie outside, so cells that share an edge never both claim a point,
// and an all-zero rectangle holds no point.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The high bit of the returned SHORT is set while the key is down, which makes it negative. This
// reads the keyboard as it is now, not as it was when the current message was posted.
bool Down(int vk) { return GetAsyncKeyState(vk) < 0; }

// The order the hover test meets the cells in: last, bid, ask, mid.
constexpr int kHoverOrder[4] = {NBComplexOptionOrderEntryWnd::kQuoteLast, NBComplexOptionOrderEntryWnd::kQuoteBid,
                                NBComplexOptionOrderEntryWnd::kQuoteAsk, NBComplexOptionOrderEntryWnd::kQuoteMid};

// Sets at most one flag and clears the others. kQuoteLast matches none, so following the last
// price ends any follow that was on.
void SetFollow(bool& bid, bool& ask, bool& mid, int kind) {
  bid = kind == NBComplexOptionOrderEntryWnd::kQuoteBid;
  ask = kind == NBComplexOptionOrderEntryWnd::kQuoteAsk;
  mid = kind == NBComplexOptionOrderEntryWnd::kQuoteMid;
}

}  // namespace

// Rows from MaxLegs up mean the equity row and are answered before the leg arrays are touched; a
// negative row or an unknown kind gives 0, so callers may pass an unset hover state.
double NBComplexOptionOrderEntryWnd::QuoteOf(int row, int kind) const {
  const NBComplexOptionOrderEntryImpl& m = *impl;
  if (row >= NBComplexOptionOrderEntryImpl::MaxLegs) {
    switch (kind) {
      case kQuoteBid: return m.underlierBid;
      case kQuoteAsk: return m.underlierAsk;
      case kQuoteMid: return m.underlierMid;
      case kQuoteLast: return m.underlierLast;
      default: return 0;
    }
  }
  if (row < 0) return 0;
  switch (kind) {
    case kQuoteBid: return m.legBids[row];
    case kQuoteAsk: return m.legAsks[row];
    case kQuoteMid: return m.legMids[row];
    case kQuoteLast: return m.legLasts[row];
    default: return 0;
  }
}

// The two tables are indexed by QuoteKind (bid 0, ask 1, mid 2, last 3), so their order must
// follow that enum. An unknown kind gives an empty rectangle; the row must be 0 or more.
RECT NBComplexOptionOrderEntryWnd::QuoteCellRect(int row, int kind) const {
  static constexpr int kLegColumn[4] = {coentry::kColBid, coentry::kColAsk, coentry::kColMid, coentry::kColLast};
  static constexpr int kEquityCell[4] = {coentry::kEqBid, coentry::kEqAsk, coentry::kEqMid, coentry::kEqLast};
  if (kind < 0 || kind > 3) return RECT{0, 0, 0, 0};
  RECT r = row >= NBComplexOptionOrderEntryImpl::MaxLegs ? geometry.equityCells[kEquityCell[kind]]
                                                          : geometry.legCells[row][kLegColumn[kind]];
  // The hover test and the repaint share this widened rectangle, so the area that reacts to the
  // mouse is also the area that gets invalidated.
  r.right += DpiPoints::ToPixelsCached(2);
  return r;
}

void NBComplexOptionOrderEntryWnd::OnMouseMove(UINT flags, CPoint point) {
  NBComplexOptionOrderEntryImpl& m = *impl;
  // The crosshair, left where it is while Shift is held.
  if (!Down(VK_SHIFT) && renderer_ && m.showDiagram.value && (m.showProfitCrosshair.value || m.showPriceCrosshair.value) &&
      IsSettingsActive()) {
    // The renderer takes y from the top of the diagram band but x as it is in the client area:
    // with diagramTop at 300, a mouse at y 340 is passed as 40. Outside the band the crosshair is
    // cleared.
    const RECT client = ClientRect();
    if (point.x >= client.left && point.x < client.right && point.y >= geometry.diagramTop &&
        point.y < geometry.diagramBottom)
      renderer_->UpdateMouse({static_cast<double>(point.x), static_cast<double>(point.y - geometry.diagramTop)});
    else
      renderer_->ClearMouse();
  }
  // The hovered quote cell: the leg rows first, then the equity row.
  hoveredLegKind = kNoQuote;
  // -1 also keeps the search below running: the break leaves only the inner loop, and the outer
  // one stops because hoveredLegRow is no longer negative.
  hoveredLegRow = -1;
  hoveredEquityKind = kNoQuote;
  RECT hit{0, 0, 0, 0};
  const POINT p{point.x, point.y};
  for (int r = 0; r < m.legCount && hoveredLegRow < 0; ++r)
    for (int kind : kHoverOrder)
      if (const RECT cell = QuoteCellRect(r, kind); Inside(cell, p)) {
        hoveredLegKind = kind;
        hoveredLegRow = r;
        hit = cell;
        break;
      }
  // The equity row is tried only when no leg cell was hit, so a leg and the equity row are never
  // hovered together. PickHoveredPrice relies on this when it looks at the equity kind first.
  if (hoveredLegRow < 0 && m.hasEquityLeg)
    for (int kind : kHoverOrder)
      if (const RECT cell = QuoteCellRect(NBComplexOptionOrderEntryImpl::MaxLegs, kind); Inside(cell, p)) {
        hoveredEquityKind = kind;
        hit = cell;
        break;
      }
  const RECT old = hotRect;
  hotRect = hit;
  // Both rectangles are invalidated, the old one to take its highlight away and the new one to
  // show it. Empty rectangles are skipped, and before the window exists only the hover state is
  // kept.
  if (GetSafeHwnd()) {
    if (old.right > old.left)
      nbui::draw::WindowService::Invalidate(POINT{old.left, old.top}, POINT{old.right, old.bottom});
    if (hit.right > hit.left)
      nbui::draw::WindowService::Invalidate(POINT{hit.left, hit.top}, POINT{hit.right, hit.bottom});
  }
  m.ArmRefresh();
  QVBaseWnd::OnMouseMove(flags, point);
}

// Copies the hovered cell's quote into the matching price field, as number and as editor text.
// With nothing hovered it returns before changing anything. It does not schedule the settings
// apply itself; its callers do that afterwards.
void NBComplexOptionOrderEntryWnd::PickHoveredPrice(bool ctrl) {
  NBComplexOptionOrderEntryImpl& m = *impl;
  const bool equity = hoveredEquityKind != kNoQuote;
  if (!equity && hoveredLegRow < 0) return;
  // One flag covers all the prices, so every leg editor and the equity editor go back to the
  // normal text colour even though only one price is picked. The mask keeps the three colour
  // bytes.
  if (m.pricesDerived) {
    const COLORREF text = static_cast<COLORREF>(m.textColor.value.value & 0xFFFFFF);
    for (auto& spin : m.legPriceSpins) spin->SetTextColor(text);
    m.equityPriceSpin->SetTextColor(text);
    m.pricesDerived = false;
  }
  // A picked price does not go with a market or stop order, so both flags are dropped and the
  // default order type is selected before the price is written.
  if (m.orderIsMarket || m.orderIsStop) {
    m.orderIsMarket = m.orderIsStop = false;
    m.SelectDefaultOrderType();
  }
  if (equity) {
    const int kind = hoveredEquityKind;
    const double x = QuoteOf(NBComplexOptionOrderEntryImpl::MaxLegs, kind);
    // The bid is where one sells and the ask where one buys, so Ctrl on the bid sets Sell and on
    // the ask Buy. Mid and last point to neither side and leave it as it was.
    if (ctrl && (kind == kQuoteBid || kind == kQuoteAsk)) {
      m.equitySide = kind == kQuoteBid ? coentry::kEquitySell : coentry::kEquityBuy;
      m.equitySideText = kind == kQuoteBid ? "Sell" : "Buy";
      m.equitySideDrop->Select(m.equitySideText);
    }
    // A plain pick fixes the price, so any follow of a quote ends here. FollowHoveredQuote must
    // therefore run after this method, not before.
    m.equityPriceFromBid = m.equityPriceFromAsk = m.equityPriceFromMid = false;
    m.equityPriceText = coentry::FormatDecimals(x, 2, 4);
    // The equity price is stored unrounded, unlike a leg price: a mid of 10.015 stays 10.015 here,
    // where a leg would be rounded to two decimals.
    m.equityPrice = x;
    m.equityPriceSpin->SetText(m.equityPriceText);
    return;
  }
  const int r = hoveredLegRow, kind = hoveredLegKind;
  const double x = QuoteOf(r, kind);
  if (ctrl && (kind == kQuoteBid || kind == kQuoteAsk)) {
    const bool plain = m.plainSides;  // the short-sale management right
    // The side code is the same with or without plainSides; only the wording differs. The drop is
    // selected by that wording, so the text has to be chosen before the Select call.
    m.legSides[r] = kind == kQuoteBid ? coentry::kSellClose : coentry::kBuyOpen;
    m.legSideTexts[r] = kind == kQuoteBid ? (plain ? "Sell" : "Sell - Close") : (plain ? "Buy" : "Buy - Open");
    m.legSideDrops[r]->Select(m.legSideTexts[r]);
  }
  m.legPriceFromBid[r] = m.legPriceFromAsk[r] = m.legPriceFromMid[r] = false;
  m.legPriceTexts[r] = coentry::FormatDecimals(x, 2, 2);
  // Halves round away from zero, so a leg mid of 0.125 is stored as 0.13.
  m.legPrices[r] = coentry::RoundHalfAway(x, 2);
  m.legPriceSpins[r]->SetText(m.legPriceTexts[r]);
  m.legPriceFilled[r] = false;  // the trader's pick
}

// Sets only the follow flags and leaves the price alone; the price itself comes from the
// PickHoveredPrice call that goes before it.
void NBComplexOptionOrderEntryWnd::FollowHoveredQuote() {
  NBComplexOptionOrderEntryImpl& m = *impl;
  if (hoveredLegRow >= 0)
    SetFollow(m.legPriceFromBid[hoveredLegRow], m.legPriceFromAsk[hoveredLegRow], m.legPriceFromMid[hoveredLegRow],
              hoveredLegKind);
  else if (hoveredEquityKind != kNoQuote)
    SetFollow(m.equityPriceFromBid, m.equityPriceFromAsk, m.equityPriceFromMid, hoveredEquityKind);
}

void NBComplexOptionOrderEntryWnd::OnLButtonDown(UINT flags, CPoint point) {
  // Ctrl is taken from the message, so it is the state at the time of the click. The cell is the
  // one found by the last OnMouseMove; the click's own point is not tested here.
  PickHoveredPrice((flags & MK_CONTROL) != 0);
  ScheduleSettingsApply();
  QVBaseWnd::OnLButtonDown(flags, point);
}

void NBComplexOptionOrderEntryWnd::OnLButtonDblClk(UINT flags, CPoint point) {
  // Windows sends an ordinary button-down before the double click, so the price has already been
  // picked and its follow flags cleared by then; this step only turns the follow on.
  FollowHoveredQuote();
  InvalidateWhole();
  QVBaseWnd::OnLButtonDblClk(flags, point);
}

// A click on one of the three prices makes it the net price. A region without a price ends the
// search, so no empty text is set, yet the click still counts as used when it lies in the footer.
bool NBComplexOptionOrderEntryWnd::ClickFooter(POINT point) {
  for (size_t i = 0; i < footerRegions.size(); ++i)
    if (Inside(footerRegions[i], point)) {
      if (footerPrices[i].empty()) break;
      impl->SetNetPriceText(footerPrices[i]);
      return true;
    }
  return Inside(geometry.footer, point);
}

bool NBComplexOptionOrderEntryWnd::HandleKey(uint32_t key, LPARAM keyData, bool ctrl, bool alt, bool shift) {
  NBComplexOptionOrderEntryImpl& m = *impl;
  // Letters, and without Shift the comma and period, type into the underlying's box.
  if (!ctrl && !alt && m.symbolDrop) {
    char32_t c = 0;
    // Virtual key codes of letters equal their capitals, so without Shift the code is moved to
    // lower case: B is 66, and 66 - 65 + 97 gives 98, b. Caps Lock is not looked at.
    if (key >= 'A' && key <= 'Z') c = shift ? key : key - 'A' + 'a';
    else if (!shift && key == VK_OEM_COMMA) c = ',';
    else if (!shift && key == VK_OEM_PERIOD) c = '.';
    if (c) {
      m.symbolDrop->ForwardChar(c, keyData);
      return true;
    }
  }
  if (key == VK_LEFT || key == VK_RIGHT) {
    // With all three modifiers down the step is 0, but the key still counts as used. The direction
    // goes into GetPriceIncrement, since StepNetPrice receives nothing but the step.
    const double step = ctrl && alt && shift ? 0 : GetPriceIncrement(m.Config(), key == VK_RIGHT, alt, shift, ctrl);
    m.StepNetPrice(step);
    return true;
  }
  if (key == VK_UP || key == VK_DOWN) {
    const bool up = key == VK_UP;
    // Up and Down alone walk the routes, with Ctrl the times in force, with Shift the order types;
    // other combinations return false and go on to the base window. An empty list still uses up
    // the key, but returns before an index is computed for it.
    if (!ctrl && !alt && !shift) {
      const std::vector<std::string>& routes = m.orderMode == coentry::kSingle ? m.singleRoutes : m.complexRoutes;
      if (routes.empty()) return true;
      const int at = optionsquote::WrapListStep(m.routeIndex, static_cast<int>(routes.size()), up);
      m.HandleMenuSelection(routes[at], coentry::kRouteKey, -1, at);
    } else if (ctrl && !alt && !shift) {
      if (m.tifNames.empty()) return true;
      const int at = optionsquote::WrapListStep(m.tifIndex, static_cast<int>(m.tifNames.size()), up);
      m.HandleMenuSelection(m.tifNames[at], coentry::kTifKey, -1, at);
    } else if (shift && !alt && !ctrl) {
      if (m.orderTypeNames.empty()) return true;
      const int at = optionsquote::WrapListStep(m.orderTypeIndex, static_cast<int>(m.orderTypeNames.size()), up);
      m.HandleMenuSelection(m.orderTypeNames[at], coentry::kOrderTypeKey, 0, at);
    } else {
      return false;
    }
    ScheduleSettingsApply();
    return true;
  }
  if (const int direction = optionsquote::QuantityKeyDirection(key)) {
    const double step = ctrl && alt && shift ? 0 : GetSizeIncrement(m.Config(), direction > 0, alt, shift, ctrl);
    // The cast cuts toward zero, so an increment of 2.5 steps the quantity by 2.
    m.StepQuantity(static_cast<int32_t>(step));
    ScheduleSettingsApply();
    return true;
  }
  return false;
}

BOOL NBComplexOptionOrderEntryWnd::PreTranslateMessage(MSG* msg) {
  if (!impl) return QVBaseWnd2::PreTranslateMessage(msg);
  switch (msg->message) {
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Only clicks on the window itself count, not those on its child editors. The cast to short
      // keeps the sign, so 0xFFFF is read as -1 and not 65535. Returning TRUE stops the message
      // here, so OnLButtonDown does not also pick a hovered price for a footer click.
      if (msg->hwnd == GetSafeHwnd() &&
          ClickFooter(POINT{static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))}))
        return TRUE;
      break;
    case WM_KEYDOWN:
    // Windows reports keys pressed together with Alt as WM_SYSKEYDOWN, so the Alt combinations of
    // HandleKey arrive through this case.
    case WM_SYSKEYDOWN:
      // Keys typed into an open editor stay the editor's.
      if (msg->hwnd == GetSafeHwnd() && HandleKey(static_cast<uint32_t>(msg->wParam), msg->lParam, Down(VK_CONTROL),
                                                  Down(VK_MENU), Down(VK_SHIFT)))
        return TRUE;
      break;
    default:
      break;
  }
  return QVBaseWnd2::PreTranslateMessage(msg);
}

void NBComplexOptionOrderEntryWnd::FillLegPrices() {
  NBComplexOptionOrderEntryImpl& m = *impl;
  // A strategy's plan names each priced leg's own bid or ask and the equity leg's side of the
  // underlier's quote; a quote not in yet leaves that price as it is. A closing set sells at
  // the bid and buys at the ask.
  const coentry::StrategyPlan plan = std::exchange(m.strategyPricePlan, coentry::StrategyPlan{});
  // A plan with priced legs wins over the sources of a reverse population. Both are used once: the
  // plan was just swapped for an empty one, and the remembered sources are cleared at the end even
  // when the plan was used.
  const bool planned = plan.pricedLegs > 0;
  std::vector<int> sources;
  if (planned) {
    // A source packs row and side into one number: the ask of row 2 becomes 2 + 4 = 6, and below 6
    // % 4 gives row 2 back while 6 >= 4 selects the ask.
    for (int i = 0; i < plan.pricedLegs && i < static_cast<int>(plan.prices.size()); ++i)
      if (plan.prices[i] != coentry::kPriceNone) sources.push_back(i + (plan.prices[i] == coentry::kPriceBid ? 0 : 4));
  } else {
    sources = reversePriceSources;
  }
  for (const int s : sources) {
    const int row = s % 4;
    if (row >= m.legCount) continue;
    const double x = s < 4 ? m.legBids[row] : m.legAsks[row];
    // A plan skips a quote of zero or below, and NaN too because of the negated test. A remembered
    // source has no such test, and its value is written as it stands.
    if (planned && !(x > 0)) continue;
    m.legPriceTexts[row] = coentry::FormatDecimals(x, 2, 2);
    m.legPrices[row] = coentry::RoundHalfAway(x, 2);
    m.legPriceSpins[row]->SetText(m.legPriceTexts[row]);
  }
  const bool equity = planned ? plan.equityPrice != coentry::kPriceNone : reversePriceEquity;
  if (equity && m.hasEquityLeg) {
    // A plan names the side of the quote outright. After a reverse population it follows from the
    // equity side: selling takes the bid, buying the ask.
    const bool atBid = planned ? plan.equityPrice == coentry::kPriceBid : m.equitySide == coentry::kEquitySell;
    const double x = atBid ? m.underlierBid : m.underlierAsk;
    if (!planned || x > 0) {
      m.equityPriceText = coentry::FormatDecimals(x, 2, 2);
      m.equityPrice = coentry::RoundHalfAway(x, 2);
      m.equityPriceSpin->SetText(m.equityPriceText);
    }
  }
  reversePriceSources.clear();
  reversePriceEquity = false;
  ScheduleSettingsApply();
}

// ---- group messages

bool NBComplexOptionOrderEntryWnd::OnThisPage(int32_t page) {
  // A negative page means the message is for any page. A window without a detached frame also
  // counts as being on the page.
  if (page < 0) return true;
  auto* frame = dynamic_cast<QVDetachedFrame*>(GetTopLevelParent());
  return !frame || frame->IsOnPage(page);
}

// True tells the caller that the message was put away and that it must stop. An empty underlying
// counts as the current one and waits only for the chain. A replayed message comes back through
// HandleMessage and meets the same tests again.
bool NBComplexOptionOrderEntryWnd::QueueUnlessCurrent(const Message* message, const std::string& underlying) {
  NBComplexOptionOrderEntryImpl& m = *impl;
  if (!underlying.empty() && underlying != m.underlierSymbol) {
    // Another underlying first becomes the window's; the set waits for its chain.
    m.QueueGroupMessage(message);
    m.ChangeUnderlying(underlying, true);
    return true;
  }
  if (!m.chainReady) {
    m.QueueGroupMessage(message);
    return true;
  }
  return false;
}

bool NBComplexOptionOrderEntryWnd::HandleLegMessage(const Message* message) {
  if (!message || !impl) return false;
  NBComplexOptionOrderEntryImpl& m = *impl;
  if (message->type == GroupMessages::kOptionSymbolSelected) {
    const auto* s = static_cast<const GroupMessages::OptionSymbolSelected*>(message);
    // A set meant for another target or page also returns true: the message type is dealt with
    // here, even though nothing is loaded.
    if (s->target != GroupMessages::OptionSymbolSelected::kComplexOrderEntry || !OnThisPage(s->pageIndex)) return true;
    if (QueueUnlessCurrent(message, s->Underlier())) return true;
    coentry::PopulationRequest request;
    request.underlying = s->Underlier();
    request.optionSymbols = s->optionSymbols;
    request.quantities = s->quantities;
    // An equity entry of zero shares is not an equity leg.
    request.withEquityLeg = s->hasEquity && s->equityQuantity != 0;
    request.equityShares = s->equityQuantity;
    request.reverse = s->closing;
    request.strategyName = s->text;
    // A closing set gets the same kind as a roll, whatever extra values it carries; otherwise the
    // first extra value decides, or 0 when there is none.
    request.kind = s->closing ? 5 : (s->extraValues.empty() ? 0 : s->extraValues[0]);
    PopulateLegs(request);
    return true;
  }
  if (message->type == GroupMessages::kRollOrder) {
    const auto* roll = static_cast<const GroupMessages::MsgRollOrder*>(message);
    if (QueueUnlessCurrent(message, roll->Underlier())) return true;
    coentry::PopulationRequest request;
    request.underlying = roll->Underlier();
    request.kind = 5;
    // Each entry gives two legs, the old contract with the sign turned and the target with the
    // sign kept: 3 shares become -3 of the old and +3 of the new, and -2 become +2 and -2. An
    // entry without an option or target is skipped whole, so half a roll is never added.
    for (const GroupMessages::MsgRollOrder::Entry& leg : roll->rolls) {
      if (!leg.option) continue;
      const std::shared_ptr<const SymData> target = m.FindRollTarget(leg.option, roll->kind);
      if (!target) continue;
      request.optionSymbols.push_back(leg.option->symbol);
      request.quantities.push_back(-leg.shares);
      request.optionSymbols.push_back(target->symbol);
      request.quantities.push_back(leg.shares);
    }
    // This test comes before ResetLegs, so a roll that finds no target leaves the legs already
    // entered untouched.
    if (request.optionSymbols.empty()) {
      m.SetStatusText("Nothing to roll: no contract to roll to");
      return true;
    }
    // The legs go; the chain stays (a full reset would drop it with the underlying).
    m.ResetLegs(false);
    PopulateLegs(request);
    return true;
  }
  return false;
}

bool NBComplexOptionOrderEntryWnd::NamesADefault(const Message* message) const {
  if (!message || message->type != QVConfigMessages::kValuesChanged || !impl || !impl->Config()) return false;
  QVConfig& c = *impl->Config();
  const auto* changed = static_cast<const QVConfigMessages::ValuesChanged*>(message);
  QVConfigOptionDefaults* o = OptionDefaultsOf(&c);
  // Settings are recognised by address, not by name or value. Without an option-defaults section
  // its entries are null, which leaves the GTC market setting to match.
  const std::vector<const void*> watched{
      o ? &o->COEDefltQty : nullptr,         o ? &o->COEDefltMkt : nullptr,        o ? &o->COEDefltCMkt : nullptr,
      o ? &o->COEDefltTIF : nullptr,         o ? &o->COEDefltOrderType : nullptr,  o ? &o->COEDefltMode : nullptr,
      o ? &o->COEDefltBuyPriceX2 : nullptr,  o ? &o->COEDefltSellPriceX2 : nullptr, o ? &o->COEDefltAutoUpdate : nullptr,
      o ? &o->COEDefltResetOrder : nullptr,  &TradingOf(&c)->GTCOrderMarketOptions};
  for (ConfigValue* v : changed->values)
    if (std::find(watched.begin(), watched.end(), static_cast<const void*>(v)) != watched.end()) return true;
  return false;
}

// ---- host calls

std::function<std::string()>& NBComplexOptionOrderEntryWnd::SpreadNameDialog() {
  // One function shared by all windows, created at first use. While it is empty, AskSpreadName
  // runs the real dialog.
  static std::function<std::string()> dialog;
  return dialog;
}

std::function<bool(const std::string&)>& NBComplexOptionOrderEntryWnd::OkCancelDialog() {
  static std::function<bool(const std::string&)> dialog;
  return dialog;
}

std::string NBComplexOptionOrderEntryWnd::AskSpreadName() {
  if (SpreadNameDialog()) return SpreadNameDialog()();
  // Declared before the dialog, which holds a pointer to it, so that it is destroyed after the
  // dialog.
  SpreadNameTarget target;
  SaveSpreadDlg dialog(&target, this);
  // OK alone is not enough: the name is returned only with saveState 2, and every other outcome
  // gives an empty string.
  if (dialog.DoModal() != IDOK || target.saveState != 2) return {};
  return target.pendingSpreadName;
}

bool NBComplexOptionOrderEntryWnd::AskOkCancel(const std::string& text) {
  if (OkCancelDialog()) return OkCancelDialog()(text);
  return QVMessageBox(text, 1) == 1;
}

std::shared_ptr<Quote> NBComplexOptionOrderEntryWnd::GroupQuote() {
  std::shared_ptr<Group> group = GetGroup();
  return group ? group->impl->quote : nullptr;
}

void NBComplexOptionOrderEntryWnd::CloseOnCurrentPage() {
  QVDetachedFrame* frame = GetDetachedFrame();
  if (!frame) return;
  IWindowManager& manager = Context().Windows();
  manager.CloseFrameOnPage(frame, manager.CurrentPage(), nullptr);
}

// PickHoveredPrice and FollowHoveredQuote read their cell from the hover fields, so these are
// borrowed for the given row and put back afterwards. The trader's real hover and its hot
// rectangle stay as they were.
void NBComplexOptionOrderEntryWnd::ClickPriceMark(int row, int which) {
  // As a click and a double click on that quote cell.
  const int legKind = hoveredLegKind, legRow = hoveredLegRow, equityKind = hoveredEquityKind;
  if (row >= NBComplexOptionOrderEntryImpl::MaxLegs) {
    hoveredLegRow = -1;
    hoveredLegKind = kNoQuote;
    hoveredEquityKind = which;
  } else {
    hoveredLegRow = row;
    hoveredLegKind = which;
    hoveredEquityKind = kNoQuote;
  }
  // The pick clears the follow flags and the follow sets one again; in the opposite order the
  // follow would be lost.
  PickHoveredPrice(false);
  FollowHoveredQuote();
  hoveredLegKind = legKind;
  hoveredLegRow = legRow;
  hoveredEquityKind = equityKind;
  ScheduleSettingsApply();
}

int NBComplexOptionOrderEntryWnd::InvalidatePriceMarks(int row) {
  if (!GetSafeHwnd()) return 0;
  // The last price has no follow flag and is not repainted here.
  for (int kind : {kQuoteBid, kQuoteAsk, kQuoteMid}) {
    const RECT r = QuoteCellRect(row, kind);
    if (r.right > r.left) nbui::draw::WindowService::Invalidate(POINT{r.left, r.top}, POINT{r.right, r.bottom});
  }
  return 0;
}

void NBComplexOptionOrderEntryWnd::RereadUnderlierQuote() {
  NBComplexOptionOrderEntryImpl& m = *impl;
  if (!m.underlierData) return;
  const Quote& q = *m.underlierData;
  // Each price is taken only when positive, so a missing one keeps its earlier value, and the mid
  // may pair a new bid with a kept ask. A bid of 10.01 and an ask of 10.02 give 10.015.
  if (q.bid > 0) m.underlierBid = q.bid;
  if (q.ask > 0) m.underlierAsk = q.ask;
  if (q.last > 0) m.underlierLast = q.last;
  if (m.underlierBid > 0 && m.underlierAsk > 0)
    m.underlierMid = coentry::RoundHalfAway((m.underlierBid + m.underlierAsk) / 2, 4);
}

void NBComplexOptionOrderEntryWnd::ApplyUnderlyingQuote() {
  NBComplexOptionOrderEntryImpl& m = *impl;
  const std::shared_ptr<Quote> record = GroupQuote();
  // Here the bid decides for the whole quote, unlike in RereadUnderlierQuote: once it is above the
  // threshold, ask, high, low and close are taken as they come, zero included. Only a last price
  // of zero leaves the earlier one standing.
  if (record && record->bid > 1e-7) {
    m.underlierBid = record->bid;
    m.underlierAsk = record->ask;
    m.underlierMid = coentry::RoundHalfAway((record->bid + record->ask) / 2, 4);
    if (record->last != 0) m.underlierLast = record->last;
    m.underlierHigh = record->high;
    m.underlierLow = record->low;
    m.underlierClose = record->previousClose;
  }
  if (record) {
    // The text is drawn with '&' prefixes: the first one is doubled to show as itself.
    underlierDescription = record->l1Text;
    // The text was copied afresh from the quote just above, so repeated refreshes do not pile up
    // more ampersands.
    if (const size_t at = underlierDescription.find('&'); at != std::string::npos) underlierDescription.insert(at, 1, '&');
  }
  if (m.underlierIndexData) {
    m.underlierIndexValue = m.underlierIndexData->Data().value;
    m.underlierIndexValue2 = m.underlierIndexData->Data().change;
  }
  if (record && !record->symbol.empty() && m.symbolDrop && m.symbolDrop->GetSelectedKey().empty()) {
    m.symbolDrop->Select(record->symbol);
    m.legContractTexts[0] = coentry::WithoutDot(record->symbol);
  }
}

void NBComplexOptionOrderEntryWnd::RecomputeTotals() {
  RecomputeOrder();
  InvalidateWhole();
}

void NBComplexOptionOrderEntryWnd::MarkLevel1Changed() {
  // The equity cells need a repaint only while that leg is shown; the refresh is armed in either
  // case.
  if (impl && impl->hasEquityLeg) InvalidatePriceMarks(NBComplexOptionOrderEntryImpl::MaxLegs);
  if (impl) impl->ArmRefresh();
}

void NBComplexOptionOrderEntryWnd::MarkIndexChanged() {
  if (impl) impl->ArmRefresh();
}

void NBComplexOptionOrderEntryWnd::UpdateDiagData(RECT destination, std::shared_ptr<const PLVisualParams> visual,
                                                  std::shared_ptr<const OptionProfitLoss> profitLoss,
                                                  double underlierPrice) {
  if (!renderer_ || !visual || !profitLoss) return;
  // The caller's parameters are shared and const, so the band's size goes into a copy. A rectangle
  // turned inside out gives a width or height of 0, not a negative one.
  PLVisualParams params = *visual;
  params.width = std::max<int32_t>(0, destination.right - destination.left);
  params.height = std::max<int32_t>(0, destination.bottom - destination.top);
  renderer_->UpdateDiagData(std::make_shared<const OffDrawParamDestRect>(OffDrawParamDestRect{
                                destination.left, destination.top, destination.right, destination.bottom}),
                            std::make_shared<const PLVisualParams>(params), std::move(profitLoss), underlierPrice);
}

void NBComplexOptionOrderEntryWnd::ClearRowMark(int row) {
  // Without this, a click before the next mouse move would still pick a price for the cleared row.
  // Emptying hotRect also keeps that move from repainting the old cell.
  if (hoveredLegRow == row) {
    hoveredLegRow = -1;
    hoveredLegKind = kNoQuote;
    hotRect = RECT{0, 0, 0, 0};
  }
}

void NBComplexOptionOrderEntryWnd::ClearOrderText() {
  footerText.clear();
  // The click regions stay in place, but with empty prices ClickFooter no longer changes the net
  // price.
  footerPrices = {};
}

void NBComplexOptionOrderEntryWnd::ClearWindowFigures() {
  ClearOrderText();
  underlierDescription.clear();
  // The equity hover goes too, so a click before the next mouse move does not pick a cleared
  // underlier's price.
  hoveredEquityKind = kNoQuote;
}

}  // namespace nbui::options
