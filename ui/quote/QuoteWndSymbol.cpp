// The quote window's messages, symbol change with its entitlement answer, symbol entry and
// history, the thermograph timer and the web search.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "Business/Application.h"
#include "Business/ApplicationMessages.h"
#include "Business/StartupSettings.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/marketdata/MarketDataMessages.h"
#include "Business/marketdata/QuoteSelection.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/SecurityMaster.h"
#include "common/Codecs.h"
#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigMessages.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/SymbolHistory.h"
#include "net/InternalMessages.h"
#include "platform/gui/Shell.h"
#include "runtime/PriceGrid.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/NoBrowserText.h"
#include "ui/controls/StockInput.h"
#include "ui/quote/QuoteWndCommands.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/quote/QVQuoteWnd.h"

using nbrt::Message;
using nbrt::filter_code_t;

namespace ApplicationMessages = nbbusiness::ApplicationMessages;
using nbui::frame::GroupMember;

using nbaccounts::Account;
using nbaccounts::Position;
using nborders::BPCount;
namespace AccountMessages = nbaccounts::AccountMessages;
using nbconfig::QVConfig;
using nbconfig::QVConfigMMBoxes;
using nbconfig::SymbolHistory;
namespace QVConfigMessages = nbconfig::QVConfigMessages;
using plat::CMenu;
using plat::CWnd;
using plat::ClientToScreen;
using plat::MF_STRING;
using plat::POINT;
using plat::RECT;
using plat::SetFocus;
using plat::ShellExecute;
using plat::TPM_RETURNCMD;
using plat::TPM_RIGHTBUTTON;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbui::controls::StockInput;
using nbbusiness::StartupSettings;
namespace InternalMessages = nbnet::InternalMessages;

using nbcommon::UrlEncode;

namespace FullQuoteMessages = nbmarketdata::FullQuoteMessages;
using nbmarketdata::Quote;


namespace nbui::quote {

namespace {

// Turns messages and entered symbols into window state and repaint areas. HandleMessage lets
// ApplyWindowMessage change state first, then RepaintFor yields a rectangle that Repaint either
// invalidates at once or merges into the area of the next scheduled refresh. A symbol change has
// two stages: OnSymbolChanged asks for permission and starts a delayed clear, and
// OnSymbolPermission takes or refuses the symbol and lays the book out again. Both paths share
// impl->tradingBlocked, set by a permitted symbol and lifted by quote messages. Typed, picked and
// stepped symbols reach the group through ChangeSymbol, and flags in the shared history decide
// whether the answer records them.
QVConfigMMBoxes* SymbolBoxes(QVConfig* config) { return config ? config->MMBoxes() : nullptr; }

// An empty rectangle is left out of the union instead of merged, or a blank {0,0,0,0} would pull
// the result to the origin: with {10,20,50,60} it gives {10,20,50,60}, not {0,0,50,60}.
RECT UnionRect(const RECT& a, const RECT& b) {
  const bool ea = a.right <= a.left || a.bottom <= a.top, eb = b.right <= b.left || b.bottom <= b.top;
  if (ea) return b;
  if (eb) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// A symbol shortcut of the level 2 boxes ("AA" for "AAPL"), else the text itself.
std::string ExpandStockShortcut(QVConfig* config, const std::string& text) {
  QVConfigMMBoxes* mmb = SymbolBoxes(config);
  if (!mmb) return text;
  std::string key = text;
  // Only the lookup key is upper-cased; text without a shortcut goes back as it was typed. The
  // cast to unsigned char is needed because toupper is undefined for negative char values.
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // A shortcut stored with an empty value counts as none, so an entry can never expand to an empty
  // symbol.
  if (auto* found = mmb->MMB_StockShortcut.Find(key); found && !found->value.empty()) return found->value;
  return text;
}

bool HasBook(const Quote& q) { return !q.bids.empty() || !q.asks.empty(); }

// Only the text is lowered, so the prefix must be given in lower case. A text shorter than the
// prefix does not match.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  for (size_t i = 0; prefix[i]; ++i)
    if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Hooks

QuoteWndHooks& QuoteWndHooks::Instance() {
  static QuoteWndHooks hooks;
  return hooks;
}

QuoteSymbolHistory& SharedQuoteSymbolHistory() {
  // One history for the whole process, so its index and its stepping and recentChoice flags are
  // common to the quote windows.
  static QuoteSymbolHistory history;
  return history;
}

// Adding after a step back drops the entries ahead of the index, and a symbol already listed moves
// to the end instead of appearing twice. With A, B, C and index 1, adding A cuts the list to A, B,
// then removes A and appends it: B, A with index 1.
void QuoteSymbolHistory::Add(const std::string& symbol) {
  if (index >= 0 && index + 1 < static_cast<int>(symbols.size())) symbols.resize(static_cast<size_t>(index + 1));
  auto it = std::find(symbols.begin(), symbols.end(), symbol);
  if (it != symbols.end()) symbols.erase(it);
  symbols.push_back(symbol);
  index = static_cast<int>(symbols.size()) - 1;
}

// ---------------------------------------------------------------------------------------------
// Messages

int32_t QVQuoteWnd::DecimalsModeOf(const Quote& q) {
  // Before the first trade the previous close stands in for the last price. With neither above
  // zero, IsSubDollar is not asked and Decimals gets false.
  const double price = q.last > 0 ? q.last : q.previousClose;
  return PriceGrid::Decimals(price > 0 && PriceGrid::IsSubDollar(price));
}

void QVQuoteWnd::HandleMessage(const Message* message) {
  if (!message || !ApplyWindowMessage(*message)) return;
  thermographsFading = true;
  if (windowKind == kKindMontage && !l1_.l1FieldsPlaced) return;
  // RepaintFor does more than choose an area: it lifts trading blocks, updates decimals and passes
  // prints on, so it must run just once for a message.
  Repaint(RepaintFor(*message));
}

// The result tells HandleMessage whether to go on to the repaint step. Only a settings change ends
// here, because OnBoxValuesChanged invalidates for itself. The other types handled here get an
// empty area from RepaintFor, yet Repaint still picks up a change of the inside sizes.
bool QVQuoteWnd::ApplyWindowMessage(const Message& message) {
  switch (message.type) {
    case AccountMessages::kPositionPendingSharesChanged:
      OnPendingSharesMessage(static_cast<const AccountMessages::MsgPositionPendingSharesChanged&>(message));
      return true;
    case AccountMessages::kPositionAdded:
      OnPositionAdded(static_cast<const AccountMessages::MsgPositionAdded&>(message));
      return true;
    case FullQuoteMessages::kGlobalQuoteDataUpdate: OnGlobalQuoteData(); return true;
    case ApplicationMessages::kSelectedAccount:
      OnSelectedAccount(static_cast<const ApplicationMessages::MsgSelectedAccount&>(message));
      return true;
    case ApplicationMessages::kTradingSessionChange: InvalidateWhole(); return true;
    case QVConfigMessages::kValuesChanged:
      OnBoxValuesChanged(static_cast<const QVConfigMessages::ValuesChanged&>(message));
      return false;
    default: return true;
  }
}

void QVQuoteWnd::OnPendingSharesMessage(const AccountMessages::MsgPositionPendingSharesChanged& m) {
  if (quote && quote->IsValid()) BroadcastToAll(m.position);
}

void QVQuoteWnd::OnPositionAdded(const AccountMessages::MsgPositionAdded& m) {
  if (quote && quote->IsValid()) OnPositionChanged(m.position, m.added);
}

void QVQuoteWnd::OnGlobalQuoteData() {
  InvalidateArea(geo_.contentRect);
  LayoutHeader();
  PlaceEmbeddedTimeAndSales(clientWidth);
  ReapplySettings();
  if (quote && HasBook(*quote)) {
    quote->ResortAll();
    firstLine = 0;
    impl->ScheduleRefresh();
  }
  ResetBook();
  if (QVConfigMMBoxes* mmb = Boxes()) ShowPrints(mmb->MMB_ShowPrints.value);
  ResetBook();
  if (windowKind == kKindMontage) TriggerChangeQ2Layout();
  InvalidateWhole();
  impl->ScheduleRefresh();
}

void QVQuoteWnd::OnSelectedAccount(const ApplicationMessages::MsgSelectedAccount& m) {
  std::shared_ptr<Position> found;
  if (quote && quote->IsValid()) {
    // The observer slot has to leave the previous account's set before account_ is overwritten,
    // since afterwards the old account can no longer be reached from here and would keep notifying
    // this window.
    if (Account* previous = GetAccount()) previous->Set()->RemoveAll(WindowObserver().Slot());
    account_ = m.account;
    if (Account* account = GetAccount()) {
      found = account->FindPosition(quote->symbol);
      account->Set()->AddSlot(WindowObserver().Slot(), {static_cast<filter_code_t>(-1)});
    }
  }
  // With nothing found the second argument is false, which clears the position instead of keeping
  // the one of the account left behind.
  OnPositionChanged(found, found != nullptr);
  InvalidateWhole();
  impl->ScheduleRefresh();
}

// A page or the server changed the box settings: the window takes them as they stand.
void QVQuoteWnd::OnBoxValuesChanged(const QVConfigMessages::ValuesChanged& m) {
  if (!BoxSettingsChanged(m.values)) return;
  ReapplySettings();
  if (windowKind == kKindMontage) TriggerChangeQ2Layout();
  InvalidateWhole();
  impl->ScheduleRefresh();
}

// ---- the area a message repaints --------------------------------------------------------------

QVQuoteWnd::RepaintArea QVQuoteWnd::RepaintFor(const Message& message) {
  using namespace QuoteMessages;
  const RECT client{0, 0, clientWidth, clientHeight};
  // From the top of the window down to the end of the book, at full width: header, level 1 and
  // book in one area.
  const RECT toBook{0, 0, clientWidth, geo_.bookRect.bottom};
  switch (message.type) {
    case InternalMessages::kConnectionEstablished: return {client};
    case AccountMessages::kLinkStatus:
      return RepaintForLinkStatus(static_cast<const AccountMessages::MsgLinkStatus&>(message), client);
    case AccountMessages::kOrderChange:
      return RepaintForOrder(static_cast<const AccountMessages::MsgOrderChange&>(message));
    case kRspError: return RepaintForQuoteError(client);
    case kRspECN: return RepaintUnblocked(2);
    case kRspECNUpdate: return RepaintLater();
    case kRspDirectQuotesLost: return RepaintLater(true);
    case kRspL1: return RepaintForLevel1(toBook);
    case kRspL1Change: return RepaintForDecimals(toBook);
    case kRspL2:
    case kRspL2Refresh: return RepaintUnblocked(1);
    case kRspL2Update: return RepaintLater();
    case kRspTRADE: return RepaintForTrades(message);
    case kRspTRADECorrection: return {geo_.levelOneRect};
    case kRspTRADEUpdate: return RepaintForTradeUpdate(static_cast<const MsgRspTRADEUpdate&>(message));
    case kRspTRADEClosingReport:
    case kRspIndicationUpdate: return {toBook, true};
    case kRspStockHalted:
    case kRspStockResumed: return RepaintForHaltChange();
    case kRspOrderImbalance: return RepaintForImbalance(static_cast<const MsgRspOrderImbalance&>(message));
    case kRspOptionLevel1Static:
    case kRspOptionLevel1Update:
    case kRspOptionTradeStatic:
    case kRspOptionTradeUpdate: return RepaintForOption(toBook);
    case kNotifyTierSize: return RepaintForTierSize();
    case nbmarketdata::GroupMessages::kSelectionChanged: return {geo_.bookRect};
    default: return {};
  }
}

// The quote connection was lost: the prints list starts over with blank lines.
QVQuoteWnd::RepaintArea QVQuoteWnd::RepaintForLinkStatus(const AccountMessages::MsgLinkStatus& m, const RECT& client) {
  if (m.status != 2) return {};
  if (windowKind == kKindMontage && prints_.Shown()) ReloadPrints("");
  return {client};
}

// A fill that moves the montage's position line has it drawn at once, ahead of the paint passes
// already queued for other windows.
QVQuoteWnd::RepaintArea QVQuoteWnd::RepaintForOrder(const AccountMessages::MsgOrderChange& m) {
  InvalidateArea(geo_.bookRect);
  if (quote && m.order && m.order->symbol == quote->symbol) {
    InvalidateArea(geo_.levelOneRect);
    // UpdateWindow paints synchronously, so it is kept for the case where the position text
    // differs from what was last painted; other order messages wait for the normal paint.
    if (windowKind == kKindMontage && GetSafeHwnd() && PositionText() != paintedPositionText) CWnd::UpdateWindow();
  }
  return {};
}

QVQuoteWnd::RepaintArea QVQuoteWnd::RepaintForQuoteError(const RECT& client) {
  GroupMember::SetSymbol("", "", {});
  // The symbol has been emptied, so bits set while waiting for its data must not linger.
  impl->tradingBlocked = 0;
  impl->ScheduleRefresh();
  return {client};
}

// The empty rectangle means there is nothing to paint by itself. Repaint drops it unless the
// inside sizes changed, and only then does atOnce matter, for the widened level 1 area.
QVQuoteWnd::RepaintArea QVQuoteWnd::RepaintLater(bool atOnce) {
  impl->ScheduleRefresh();
  return {RECT{0, 0, 0, 0}, atOnce};
}

void QVQuoteWnd::ScheduleRefreshTwice() {
  impl->refreshPending = true;
  impl->ScheduleRefresh();
  impl->ScheduleRefresh();
}

// Book messages lift their bit of the trading block.
QVQuoteWnd::RepaintArea QVQuoteWnd::RepaintUnblocked(int32_t bit) {
  // Each kind of answer clears its own bit, in either order. After a permitted symbol the block is
  // 3: kRspECN gives 3 & ~2 = 1, then kRspL2 gives 1 & ~1 = 0.
  impl->tradingBlocked &= ~bit;
  ScheduleRefreshTwice();
  return {RECT{0, 0, 0, 0}, true};
}

QVQuoteWnd::RepaintArea QVQuoteWnd::RepaintForLevel1(const RECT& toBook) {
  if (frame && frame->GetSafeHwnd()) frame->CWnd::Invalidate(FALSE);
  // A level 1 answer lifts both bits at once, without waiting for the book messages.
  impl->tradingBlocked = 0;
  return RepaintForDecimals(toBook);
}

QVQuoteWnd::RepaintArea QVQuoteWnd::RepaintForDecimals(const RECT& toBook) {
  const int before = decimalsMode;
  if (quote) decimalsMode = DecimalsModeOf(*quote);
  // The sticky mode is only raised here. A price that later needs fewer decimals changes
  // decimalsMode but leaves this at 4 until OnSymbolPermission resets it for the next symbol.
  if (decimalsMode == 4) stickyDecimalsMode = 4;
  if (decimalsMode != before) TriggerChangeQ2Layout();
  return {toBook, true};
}

QVQuoteWnd::RepaintArea QVQuoteWnd::RepaintForTrades(const Message& message) {
  OnPrintsMessage(&message);
  return {geo_.levelOneRect};
}

QVQuoteWnd::RepaintArea QVQuoteWnd::RepaintForTradeUpdate(const QuoteMessages::MsgRspTRADEUpdate& print) {
  // A print of another symbol, or one without a positive secondPrice, leaves the stored value
  // alone. The symbol is kept beside it so that the value can be matched to the quote it came
  // from.
  if (quote && print.text == quote->symbol && print.secondPrice > 0) {
    vwapSymbol = print.text;
    printVwap = print.secondPrice;
  }
  OnPrintsMessage(&print);
  // Bit 2 of lastFlags decides how much is repainted: the whole level 1 area when set, otherwise
  // just the trade rectangle.
  return {quote && (quote->lastFlags & 2) ? geo_.levelOneRect : geo_.l1TradeRect};
}

// Halt and resume: the status mark follows at once, in the header band where it is drawn (a
// halted book brings no refresh that would take the new letter).
QVQuoteWnd::RepaintArea QVQuoteWnd::RepaintForHaltChange() {
  TakeStatusLetter();
  return {RECT{0, 0, clientWidth, geo_.levelOneRect.bottom}, true};
}

// Only an imbalance report of the window's own symbol.
QVQuoteWnd::RepaintArea QVQuoteWnd::RepaintForImbalance(const QuoteMessages::MsgRspOrderImbalance& m) {
  if (!quote || m.text != quote->symbol) return {};
  // The figures come from the quote; the message only supplies the symbol. That is why
  // OnSymbolChanged and OnSymbolPermission can pass HandleMessage a message with nothing but its
  // text filled in to bring these fields up to date.
  imbalancePresent = quote->hasImbalance;
  if (imbalancePresent) {
    infoImbalance = {quote->imbalance.values[0], quote->imbalance.values[1]};
    regImbalance = {quote->imbalance.values[2], quote->imbalance.values[3]};
    imbalanceRef = quote->imbalance.figure1;
    imbalanceClearing = quote->imbalance.figures[0];
    imbalanceNear = quote->imbalance.figures[1];
    imbalanceFar = quote->imbalance.figures[2];
  } else {
    // Without an imbalance the fields are zeroed, or the figures of the previous report would stay
    // behind.
    infoImbalance = regImbalance = {};
    imbalanceClearing = imbalanceNear = imbalanceFar = imbalanceRef = 0;
  }
  TriggerChangeQ2Layout();
  return {};
}

QVQuoteWnd::RepaintArea QVQuoteWnd::RepaintForOption(const RECT& toBook) {
  impl->tradingBlocked = 0;
  ScheduleRefreshTwice();
  return {toBook, true};
}

QVQuoteWnd::RepaintArea QVQuoteWnd::RepaintForTierSize() {
  // Outside the level 1 window the first value rectangle is used, and an empty one if none has
  // been placed. The 4 added above and below turn a cell from 20 to 34 into 16 to 38, while an
  // empty cell keeps zero width.
  RECT cell = windowKind == kKindLevel1 ? geo_.l1ValueCells[kTier] : (geo_.l1ValueRects.empty() ? RECT{} : geo_.l1ValueRects[0]);
  cell.top -= 4;
  cell.bottom += 4;
  InvalidateArea(cell);
  return {};
}

// A change of the inside sizes widens the area over the level 1 size cells.
void QVQuoteWnd::Repaint(RepaintArea area) {
  RECT& r = area.rect;
  // The sizes are compared with those of the last call, so any message can reveal a change, even
  // one with no area of its own. An empty {0,0,0,0} is widened from the window's corner: with the
  // level 1 area ending at 400 across and 90 down, and its cells at positive positions, it becomes
  // {0,0,400,90}.
  if (quote && (quote->bidSize != lastBidSize || quote->askSize != lastAskSize)) {
    lastBidSize = quote->bidSize;
    lastAskSize = quote->askSize;
    r.right = std::max<LONG>(r.right, geo_.levelOneRect.right);
    r.left = std::min<LONG>(r.left, metrics.level1Left);
    r.top = std::min<LONG>(r.top, geo_.l1ValueCells[kSize].top);
    r.bottom = std::max<LONG>(r.bottom, geo_.levelOneRect.bottom);
  }
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (area.atOnce) {
    InvalidateArea(r);
    return;
  }
  // Merged with what is already pending, not put in its place, so several messages before the next
  // refresh do not lose each other's areas.
  impl->pendingRect = UnionRect(impl->pendingRect, r);
  impl->ScheduleRefresh();
}

// ---------------------------------------------------------------------------------------------
// Symbol change

void QVQuoteWnd::OnSymbolChanged() {
  const std::string symbol = GetSymbol();
  QVConfigMMBoxes* mmb = Boxes();
  // A tier size not saved for the symbol left: the quote gets its saved one back.
  if (Config() && Config()->Settings().TS_SymbolChangeNoSave.value && quote && quote->IsValid()) {
    const auto remembered = tierBox_.Remembered();
    // The saved size goes back only if the quote still shows the symbol it was remembered for and
    // the window is really moving to another one.
    if (!remembered.first.empty() && remembered.first == quote->symbol && quote->symbol != symbol) {
      tierBox_.Remember("", 0);
      quote->SetTierSize(remembered.second);
    }
  }
  // Unless multiple windows are allowed, a symbol belongs to one group: other groups showing it
  // are emptied. The window's own group and those linked to it may keep it.
  if (!symbol.empty() && !(mmb && mmb->MMB_MultipleWindows.value)) {
    auto own = GetGroup();
    // The loop walks a copy of the window list, so that a change to the list while a group's
    // symbol is being cleared does not invalidate the iteration.
    for (QVQuoteWnd* w : std::vector<QVQuoteWnd*>(QuoteWindows())) {
      auto g = w->GetGroup();
      if (!g || g == own) continue;
      if (own && own->GetLinkedGroups().count(g)) continue;
      if (g->GetSymbol() == symbol) g->SetSymbol("", 0, "", {});
    }
  }
  // A symbol already shown, or already asked for and not yet answered, is not asked again.
  const bool asked = (impl->permissionCallback && symbol == requestedSymbol) || (!symbol.empty() && symbol == refusedSymbol);
  if (!(quote && symbol == quote->symbol) && !asked) {
    requestedSymbol = symbol;
    // Asking for a different symbol forgets the refusal, so the refused one can be asked for again
    // after that.
    refusedSymbol.clear();
    position.reset();
    statusLetter = 0;
    if (mmb && mmb->MMB_ShowPrints.value) ShowPrints(true);
    if (!delayedClear) {
      delayedClear = std::make_unique<DelayedClear>();
      delayedClear->window = this;
      delayedClear->impl = impl.get();
    }
    // Started before the permission is asked for, because the answer may arrive inside
    // CheckSymbolPermission. OnSymbolPermission then cancels this clear; started afterwards, it
    // would wipe the symbol just accepted.
    delayedClear->Start();
    impl->permissionCallback = std::make_shared<QVQuoteWndImpl::PermissionCallback>(
        [this](const std::string& s, bool permitted) { OnSymbolPermission(s, permitted); });
    Context().CheckSymbolPermission(symbol, impl->permissionCallback);
  }
  InvalidateWhole();
  if (quote && quote->IsValid()) {
    QuoteMessages::MsgRspOrderImbalance m;
    m.text = quote->symbol;
    HandleMessage(&m);
  }
}

void DelayedClear::Start() {
  // The count at the start is kept for comparison when the delay ends. If it was 5 and an answer
  // raised it to 6 meanwhile, the call finds 6 and does nothing; with no answer it still finds 5
  // and empties the symbol.
  const int32_t expected = generation;
  QVQuoteWnd* w = window;
  std::weak_ptr<int> alive = w->AliveToken();
  w->PostCall(
      [this, expected, alive, w] {
        // The token must be tested first. This object is owned by the window, so once the window
        // is gone even reading generation would touch freed memory.
        if (alive.expired() || generation != expected) return;
        impl->SetSymbol("");
        if (w->GetSafeHwnd()) w->InvalidateWhole();
      },
      period);
}

void QVQuoteWnd::OnSymbolPermission(const std::string& symbol, bool permitted) {
  // Any answer, permitted or refused, cancels a clear still waiting.
  if (delayedClear) ++delayedClear->generation;
  if (symbol == requestedSymbol) requestedSymbol.clear();
  // Without the equity right a permitted symbol is turned into a refused one. The message is
  // posted only in that case, not when the symbol was refused anyway.
  if (Config() && !Config()->Rights().UserRightsEquityCommands.value) {
    if (permitted) {
      Context().PostText("Cannot view Equities in Quote Window (" + symbol + ")", 1, 0x1000000);
    }
    permitted = false;
  }
  // The value 3 sets bits 1 and 2, which are lifted by the first kRspL2 and kRspECN answers or
  // both together by level 1 and option data.
  impl->tradingBlocked = permitted ? 3 : 0;
  const bool validBefore = quote && quote->IsValid();
  if (permitted) {
    impl->SetSymbol(symbol);
    if (symbolBox) symbolBox->Select(symbol);
    if (CWnd* edit = GetSafeHwnd() ? GetDlgItem(kSymbolEditId) : nullptr) edit->SetWindowText("");
    auto& history = SharedQuoteSymbolHistory();
    // A symbol reached by stepping or from the recent menu is not added, because Add would cut off
    // the entries ahead. Stepping back from C to B in A, B, C and then adding B would leave A, B
    // and lose C. Both flags serve one answer and are cleared right after.
    if (!history.stepping && !history.recentChoice) AddToHistory(symbol);
    history.stepping = history.recentChoice = false;
    QVConfigMMBoxes* mmb = Boxes();
    if (mmb && mmb->MMB_SaveSymbols.value && Config()) Config()->NoteSymbolUse(symbol);
    // A quote that is valid straight after SetSymbol does not have to wait for the messages that
    // lift the bits.
    if (quote && quote->IsValid()) impl->tradingBlocked = 0;
    Account* const account = GetAccount();
    position = account ? account->FindPosition(symbol) : nullptr;
    // Counted after impl->SetSymbol, since CountOpenOrders compares each order with the symbol of
    // the quote now shown.
    openOrderCount = CountOpenOrders();
    if (quote && quote->IsValid()) impl->tradingBlocked = 0;
  } else {
    // Remembered so that OnSymbolChanged does not send the same request again each time it runs
    // for this symbol.
    refusedSymbol = symbol;
    if (validBefore) impl->tradingBlocked = 0;
    impl->SetSymbol("");
    openOrderCount = 0;
  }
  geo_.lastRowRect[kBid] = geo_.lastRowRect[kAsk] = RECT{0, geo_.lineOrigin, 0, geo_.lineOrigin};
  stickyDecimalsMode = 0;
  const int before = decimalsMode;
  if (quote && (quote->last > 0 || quote->previousClose > 0)) {
    decimalsMode = DecimalsModeOf(*quote);
  } else {
    // No price yet: a symbol that needed 4 decimals earlier starts with 4 again, which avoids a
    // second layout change when its first price arrives.
    decimalsMode = fourDecimalSymbols.count(symbol) ? 4 : 2;
  }
  // A symbol starting with a slash and scaled by 10000 gets 4 decimals whatever its price. It is
  // not entered in fourDecimalSymbols, so the scale is looked at again at each change.
  if (!symbol.empty() && symbol[0] == '/' && quote && quote->priceScale == 10000) {
    decimalsMode = 4;
    stickyDecimalsMode = 4;
  } else if (decimalsMode == 4) {
    stickyDecimalsMode = 4;
    fourDecimalSymbols.insert(symbol);
  }
  // With the same number of decimals it is enough to lay out the book and refresh its lines; a
  // different number needs the full layout change.
  if (decimalsMode == before) {
    LayoutBook();
    InvalidateWhole();
    RefreshLines();
  } else {
    TriggerChangeQ2Layout();
  }
  if (prints_.Shown() && prints_.List()) ReloadPrints(symbol);
  if (quote) {
    QuoteMessages::MsgRspOrderImbalance m;
    m.text = quote->symbol;
    HandleMessage(&m);
  }
}

void QVQuoteWnd::ResetBook() {
  // An empty book is left as it is, including its scroll position.
  if (!quote || !HasBook(*quote)) return;
  quote->RecomputeInside();
  firstLine = 0;
  impl->ScheduleRefresh();
}

int QVQuoteWnd::CountOpenOrders() {
  Account* const account = GetAccount();
  if (!quote || !quote->IsValid() || !account) return 0;
  const BPCount counters = account->GetOrderCounts();
  // When the account's counters are all zero no order can match, which spares the walk through
  // activeOrders.
  if (counters.equity == 0 && counters.second == 0 && counters.option == 0) return 0;
  int n = 0;
  for (const auto& [key, order] : account->activeOrders)
    if (order && order->symbol == quote->symbol && order->activeShares > 0) ++n;
  return n;
}

void QVQuoteWnd::FocusMember() {
  if (!GetSafeHwnd()) return;
  if (windowKind == kKindMontage) {
    SetFocus();
    return;
  }
  if (CWnd* edit = GetDlgItem(kSymbolEditId)) edit->SetFocus();
}

void QVQuoteWnd::OnPositionChanged(const std::shared_ptr<Position>& given, bool present) {
  // A position of another symbol is ignored and the current one stays. A null position passes this
  // test and clears the member below, as does present being false.
  if (given && quote && given->symbol != quote->symbol) return;
  position = present ? given : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Symbol entry

std::string QVQuoteWnd::ExpandSymbol(const std::string& text) const { return ExpandStockShortcut(Config(), text); }

// The symbol is handed to the group, not set on this window directly. An empty one is ignored, so
// this method cannot be used to clear a window.
void QVQuoteWnd::ChangeSymbol(const std::string& symbol) {
  if (symbol.empty()) return;
  Account::AppLogLine("StockEnter:", symbol);
  firstLine = 0;
  if (auto g = GetGroup()) g->SetSymbol(symbol, 0, "", {});
}

void QVQuoteWnd::StockEnter() {
  std::string text;
  if (windowKind == kKindLevel1) {
    // The level 1 window's own symbol edit; one that belongs to another window is not its.
    CWnd* edit = GetSafeHwnd() ? GetDlgItem(kSymbolEditId) : nullptr;
    if (edit && edit->GetParent() != this) return;
    if (edit) text = edit->GetWindowTextString();
  } else if (symbolBox) {
    text = symbolBox->GetSelectedKey();
  }
  if (!text.empty()) {
    firstLine = 0;
    const std::string expanded = ExpandSymbol(text);
    auto g = GetGroup();
    // The expanded text is compared, so typing "AA" while the group already shows "AAPL" changes
    // nothing.
    if (!g || expanded != g->GetSymbol()) ChangeSymbol(expanded);
  } else if (Account* account = GetAccount(); quote && quote->IsValid() && account) {
    if (auto p = account->FindPosition(quote->symbol); p && p->shares != 0) {
      char price[32];
      // The price is shown without its sign while the share count keeps its own. Trailing zeros go
      // first and then a bare point: 12.5000 becomes 12.5, and 12.0000 becomes "12." and then 12.
      std::snprintf(price, sizeof price, "%.4f", std::fabs(p->GetPositionPrice()));
      std::string t = price;
      while (!t.empty() && t.back() == '0') t.pop_back();
      if (!t.empty() && t.back() == '.') t.pop_back();
      Context().PostText(
          "Current position for " + quote->symbol + ": " + std::to_string(p->shares) + " Shares, Price: " + t, 1,
          0x1000000);
    }
  }
  if (auto g = GetGroup()) g->Group::GetPrimaryState(g).Clear();
}

void QVQuoteWnd::StepHistory(int direction) {
  auto& h = SharedQuoteSymbolHistory();
  const int next = h.index + (direction < 0 ? -1 : 1);
  // At either end nothing happens: with 3 symbols and index 2 a forward step stops at 3 >= 3. A
  // direction of 0 counts as forward.
  if (direction < 0 ? h.index <= 0 : h.index + 1 >= static_cast<int>(h.symbols.size())) return;
  h.index = next;
  // Set before ChangeSymbol, because the permission answer that reads the flag may arrive during
  // that call.
  h.stepping = true;
  ChangeSymbol(h.symbols[static_cast<size_t>(next)]);
}

void QVQuoteWnd::AddToHistory(const std::string& symbol) { SharedQuoteSymbolHistory().Add(symbol); }

std::vector<std::string> QVQuoteWnd::RecentSymbolMenu() {
  if (!Config()) return {};
  QVConfigMMBoxes* mmb = Boxes();
  const SymbolHistory& s = Config()->Symbols();
  // Alphabetical order wins if both order settings are on; with neither, the most used symbols are
  // listed.
  if (mmb && mmb->MMB_SSAlphaOrder.value) return s.Alphabetical();
  if (mmb && mmb->MMB_SSTimeOrder.value) return s.Recent();
  return s.Frequent();
}

void QVQuoteWnd::ShowRecentSymbols() {
  const std::vector<std::string> symbols = RecentSymbolMenu();
  if (symbols.empty() || !GetSafeHwnd()) return;
  CMenu menu;
  menu.CreatePopupMenu();
  // Command ids start at 1 because TrackPopupMenu returns 0 when the menu is dismissed. Entry 0
  // therefore has id 1, and the choice is turned back with chosen - 1.
  for (size_t i = 0; i < symbols.size(); ++i) menu.AppendMenu(MF_STRING, static_cast<UINT>(i + 1), symbols[i].c_str());
  const POINT at = RecentSymbolsAnchor();
  const UINT chosen = menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, this);
  if (chosen == 0 || chosen > symbols.size()) return;
  EnterRecentSymbol(symbols[chosen - 1]);
}

POINT QVQuoteWnd::RecentSymbolsAnchor() {
  // The symbol edit's lower left corner (the montage's symbol box), 2 left and 2 below.
  if (CWnd* edit = windowKind == kKindLevel1 && GetSafeHwnd() ? GetDlgItem(kSymbolEditId) : nullptr) {
    RECT r{};
    edit->GetWindowRect(&r);
    return POINT{r.left - 2, r.bottom + 2};
  }
  // This rectangle is in client coordinates and still needs converting, while GetWindowRect above
  // already gives screen coordinates.
  POINT at{geo_.symbolBoxRect.left - 2, geo_.symbolBoxRect.bottom + 2};
  if (GetSafeHwnd()) ClientToScreen(&at);
  return at;
}

void QVQuoteWnd::EnterRecentSymbol(const std::string& symbol) {
  if (windowKind == kKindLevel1) {
    if (CWnd* edit = GetSafeHwnd() ? GetDlgItem(kSymbolEditId) : nullptr) {
      edit->SetFocus();
      edit->SetWindowText(symbol.c_str());
    }
  } else if (symbolBox) {
    symbolBox->ShowKey(symbol);
  }
  // The choice was written into the entry control above, and StockEnter reads it back from there
  // like typed text. The flag must be set first, since the answer may come during that call.
  SharedQuoteSymbolHistory().recentChoice = true;
  StockEnter();
}

namespace {
// The montage's symbol edit types in yellow. Mend: on the grey-blue 0xC0B0B0 once given for
// it, yellow was light on light and the symbol being typed could hardly be read; the same
// grey-blue darkened keeps its hue and reads.
constexpr COLORREF kMontageSymbolText = 0xFFFF;
// A COLORREF holds blue, green and red from high byte to low: 0xFFFF is full green and red, hence
// yellow, and 0x302C2C has blue 0x30 slightly above green and red at 0x2C.
constexpr COLORREF kMontageSymbolBackground = 0x302C2C;
}  // namespace

void QVQuoteWnd::ColourMontageSymbolEdit() {
  if (windowKind != kKindMontage || !symbolBox) return;
  // The box's own edit (control 1400 of the montage) types in yellow on dark grey-blue.
  auto& box = symbolBox->Impl();
  // Both the box's stored layout and the one its edit holds are coloured; either pointer may be
  // null and is then skipped.
  for (const auto& layout : {box.editLayout, box.edit ? box.edit->layout : nullptr}) {
    if (!layout) continue;
    layout->textColour = kMontageSymbolText;
    layout->background = kMontageSymbolBackground;
  }
  if (box.edit && box.edit->GetSafeHwnd()) box.edit->Invalidate(FALSE);
}

void QVQuoteWnd::RestyleSymbolEdit() {
  // The cast yields null when the control with this id is not a StockInput, and the settings below
  // are then skipped.
  auto* edit = GetSafeHwnd() ? dynamic_cast<StockInput*>(GetDlgItem(kSymbolEditId)) : nullptr;
  if (edit) {
    QVConfigMMBoxes* mmb = Boxes();
    if (mmb && mmb->MMB_SaveSymbols.value) {
      // Its Right arrow and a right-button press ask for the recent-symbol menu.
      edit->triggerArmed = true;
      edit->triggerKey = VK_RIGHT;
      edit->message1 = QuoteCommands::kMsgRecentSymbols;
      edit->target1 = this;
    }
    if (windowKind == kKindMontage) {
      // A digit typed into the empty edit opens the tier box.
      edit->textColour = kMontageSymbolText;
      edit->backgroundColour = kMontageSymbolBackground;
      edit->message2 = QuoteCommands::kMsgOpenTierBox;
      edit->target2 = this;
      edit->forwardDigits = true;
      edit->Invalidate(FALSE);
    }
  }
  if (windowKind == kKindMontage && symbolBox) {
    ColourMontageSymbolEdit();
    auto& box = symbolBox->Impl();
    // With symbols saved its Right arrow asks the window for the recent-symbol menu.
    QVConfigMMBoxes* boxes = Boxes();
    if (box.edit && boxes && boxes->MMB_SaveSymbols.value)
      box.edit->onRight = [this](bool, bool, bool) {
        // Posted, not called directly, so that the edit finishes handling the key before the menu
        // opens and runs its own message loop.
        CWnd::PostMessage(QuoteCommands::kMsgRecentSymbols, 0, 0);
        return true;
      };
    // A digit typed into the empty box opens the tier box with it.
    if (box.edit)
      box.edit->onDigitWhenEmpty = [this](char digit) {
        // The digit is stored before the message is posted, so the tier box already holds it when
        // it opens.
        tierBox_.Type(digit);
        CWnd::PostMessage(QuoteCommands::kMsgOpenTierBox, 0, 0);
        return true;
      };
    // The box is framed while the window is out of the tab group.
    symbolBox->SetHighlighted(!inTabGroup);
  }
  InvalidateWhole();
}

void QVQuoteWnd::PeriodicThermographs() {
  QVConfigMMBoxes* mmb = Boxes();
  const bool wanted = windowKind == kKindLevel1 && mmb && mmb->MMB_Thermographs.value;
  // The flag allows one waiting tick at a time. Without it each call would start another chain,
  // since every wanted tick queues its successor.
  if (!wanted || thermographTimerQueued) return;
  thermographTimerQueued = true;
  PostCall(
      [this] {
        // A tick that is no longer wanted clears the flag, so that switching thermographs
        // off and on again restarts them.
        thermographTimerQueued = false;
        QVConfigMMBoxes* boxes = Boxes();
        if (!(windowKind == kKindLevel1 && boxes && boxes->MMB_Thermographs.value)) return;
        // A tick repaints only the thermograph band, and only after a message has set
        // thermographsFading. The chain goes on even when this repaint is skipped.
        if (thermographsFading && quote && quote->IsValid() && GetSafeHwnd()) InvalidateArea(geo_.thermographBand);
        PeriodicThermographs();
      },
      1000);
}

std::string QVQuoteWnd::WebSearchAddress(const std::string& templateText, const std::string& symbol) {
  std::string encoded;
  UrlEncode(encoded, symbol);
  std::string address = templateText;
  // The marker is replaced by hand instead of through a printf call, so other percent signs in the
  // template stay as they are. Only the first %s is filled; a template without one gets the symbol
  // at its end.
  const size_t at = address.find("%s");
  if (at == std::string::npos)
    address += encoded;
  else
    address.replace(at, 2, encoded);
  // Checked on the finished address because ShellExecute opens whatever its string names,
  // including programs and local files. An empty result tells the caller to open nothing.
  if (!StartsWithNoCase(address, "https://") && !StartsWithNoCase(address, "http://")) return {};
  return address;
}

std::string QVQuoteWnd::WebSearchTemplate() {
  // Trailing slashes are dropped so that the path does not begin with two. An empty host leaves a
  // template starting with "/search", which WebSearchAddress turns into an empty address and
  // OpenWebSearch reports as refused.
  std::string host = StartupSettings::Instance().webSearchHost;
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host + "/search?hl=en&q=%s";
}

void QVQuoteWnd::OpenWebSearch() {
  if (!quote || quote->symbol.empty()) return;
  const std::string address = WebSearchAddress(WebSearchTemplate(), quote->symbol);
  if (address.empty()) {
    Context().PostText("Web search address refused (only http and https are opened)", 1, 0x1000000);
    return;
  }
  // Said on the message line when no browser takes it (the command would otherwise do nothing).
  if (reinterpret_cast<intptr_t>(ShellExecute(GetSafeHwnd(), "open", address.c_str(), nullptr, nullptr, 5)) > 32) return;
  // ShellExecute reports failure with values of 32 or less, so only those reach this line.
  if (nbui::frame::QVFrameWnd* frame = nbui::frame::QVFrameWnd::Of(Context())) frame->ShowMessage(nbui::controls::NoBrowserText(address));
}

void QVQuoteWnd::SetTierSize(int size) {
  // A new size is ignored while either trading bit is still set, that is, until the data for the
  // current symbol has come in.
  if (impl->tradingBlocked != 0 || !quote) return;
  ApplyTierSize(size);
}

}  // namespace nbui::quote
