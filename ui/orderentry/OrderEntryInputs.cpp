// The ticket's outside inputs: entered commands, level 2 selections, the group's symbol, its
// quote and tier size, and price adjustment.
#include "Business/marketdata/Level2Selected.h"
#include "Business/marketdata/MarketDataMessages.h"
#include "Business/marketdata/Quote.h"
#include <algorithm>
#include <cmath>
#include <set>

#include "Business/accounts/Account.h"
#include "Business/accounts/Position.h"
#include "Business/quotes/QuoteMessages.h"
#include "commands/CommandConfirmable.h"
#include "commands/CommandStop.h"
#include "ui/controls/EditSpin.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEText.h"
#include "config/QVConfigTrading.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/main/QVDetachedFrame.h"

#include "commands/OEW2CommandVisitor.h"
#include "commands/CommandOEW.h"
#include "config/QVConfig.h"
#include "config/QVConfigMessages.h"
#include "config/QVConfigSettings.h"
#include "runtime/PriceTolerance.h"
#include "ui/orderentry/OrderEntryWndMakers.h"
#include "ui/orderentry/QVOrderEntryWnd2.h"

using nbrt::Message;
using nbrt::Observer;

namespace GroupMessages = nbui::frame::GroupMessages;
using nbui::frame::CreateLayoutForType;
using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::IWindowManager;
using nbui::frame::Layout;
using nbui::frame::LayoutOrderPopupWndKind;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVBaseWnd2;
using nbui::frame::QVDetachedFrame;

using nbaccounts::Account;
using nbaccounts::HasOrderTag;
using nbaccounts::Position;
using nbconfig::QVConfig;
using plat::CWnd;
using plat::InvalidateRect;
using plat::IsWindowVisible;
using plat::POINT;
using plat::RECT;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbcommands::CommandEnvironment;
using nbcommands::CommandOEW;
using nbcommands::CommandOEWKey;
using nbcommands::CommandStop;
using nbcommands::OEPopup;
using nbcommands::OEW2CommandVisitor;
namespace nbui::orderentry {

using nbrt::PricesEqual;
using nbrt::kPriceTolerance;

namespace FullQuoteMessages = nbmarketdata::FullQuoteMessages;
using nbmarketdata::GetTierSize;
using nbmarketdata::MMQuote;
using nbmarketdata::MMQuoteList;
using nbmarketdata::Quote;

using nborderentry::ApplyOrderEntrySettings;
using nborderentry::IsSellSideChar;
using nborderentry::OrderEntryDefaults;
using nborderentry::OrderEntrySetFlags;
using nborderentry::OverrideParams;

namespace {

// The brackets make the match exact: "X" is not found in "[TRX]", nor "P" in "[DP]". Case counts
// as well.
bool HasOrderTag(const std::string& tags, std::string_view tag) {
  return tags.find("[" + std::string(tag) + "]") != std::string::npos;
}

bool IsMarketKind(const std::string& type) {
  return type == "Market" || type == "Market On Close" || type == "Market On Open";
}

// The instruction switches of a window command: order type from the tags and flags.
void TakeInstructions(OrderEntryDefaults& t, const CommandOEW& c) {
  // With a contra party the caller runs TakeContra afterwards, which replaces the order type, so
  // the plain and stop types are not set here.
  const bool contra = c.TakesContra() && !c.Contra().empty();
  const std::string& tags = c.OrderTypes();
  // Flags left by an earlier command would otherwise still qualify the new order type.
  t.overrideParams.reset();
  if (!contra) t.orderType = "Limit";
  if (HasOrderTag(tags, "TRX")) {
    if (!contra) t.orderType = "Trailing Stop";
    // The stop routes are filled in only when the command brings no market of its own.
    if (!c.TakesMarket()) t.route = "TSTP";
  } else if (HasOrderTag(tags, "X")) {
    if (!contra) t.orderType = "Stop";
    if (!c.TakesMarket()) t.route = "STOP";
  }
  const char noRoute = c.NoRoute(), addOnly = c.AddOnly();
  // The first match wins and may replace the stop type set above while its route stays. Tags
  // "[X][P]" without a contra or market give the route STOP with the type Primary Peg.
  if (noRoute == 'N' || noRoute == 'n') t.orderType = "Non-Routable";
  else if (addOnly == 'A' || addOnly == 'a') t.orderType = "Add Only";
  else if (HasOrderTag(tags, "P")) t.orderType = "Primary Peg";
  else if (HasOrderTag(tags, "Q")) t.orderType = "Midpoint Peg";
  else if (HasOrderTag(tags, "DP")) t.orderType = "Discretionary Peg";
  else if (HasOrderTag(tags, "O")) t.orderType = IsMarketKind(t.orderType) ? "Market On Open" : "Limit On Open";
  else if (HasOrderTag(tags, "M")) t.orderType = IsMarketKind(t.orderType) ? "Market On Close" : "Limit On Close";
  else if (HasOrderTag(tags, "u")) {
    t.orderType = "Super Smart";
    t.route = c.SuperSmartName();
  }
}

// A contra party names the order type; with instructions, the first matching flag is kept
// in a fresh flag record and marked on the type.
void TakeContra(OrderEntryDefaults& t, const CommandOEW& c) {
  // Must run after TakeInstructions, whose order type it replaces. A contra "ABC" on an add-only
  // command ends as "ABC-A".
  t.orderType = c.Contra();
  auto flags = std::make_shared<OverrideParams>();
  flags->fromRouteCommand = 1;
  if (c.TakesInstructions()) {
    const std::string& tags = c.OrderTypes();
    const char noRoute = c.NoRoute(), addOnly = c.AddOnly();
    const char* suffix = nullptr;
    // The comma joins both assignments under one condition, so a flag and its suffix are set
    // together. The chain stops at the first match, which leaves at most one flag and one suffix.
    if (noRoute == 'N' || noRoute == 'n') flags->nonRoutable = true, suffix = "-N";
    else if (addOnly == 'A' || addOnly == 'a') flags->addOnly = true, suffix = "-A";
    else if (HasOrderTag(tags, "P")) flags->primaryPeg = true, suffix = "-P";
    else if (HasOrderTag(tags, "Q")) flags->midpointPeg = true, suffix = "-M";
    else if (HasOrderTag(tags, "DP")) flags->discretionaryPeg = true, suffix = "-D";
    else if (HasOrderTag(tags, "O")) flags->onOpen = true, suffix = "-O";
    else if (HasOrderTag(tags, "M")) flags->onClose = true, suffix = "-C";
    else if (HasOrderTag(tags, "X")) flags->stop = true, suffix = "-S";
    else if (HasOrderTag(tags, "TRX")) flags->trailingStop = true, suffix = "-T";
    if (suffix) t.orderType += suffix;
  }
  // The record is attached even when no instruction matched; it then carries just the route
  // command mark.
  t.overrideParams = std::move(flags);
}

// A bid of 0 means there is none at the moment, so the previous one stands in.
double BidWithFallback(const Quote& q) { return q.bid == 0 ? q.previousBid : q.bid; }
double AskWithFallback(const Quote& q) { return q.ask > Quote::kNoAsk ? q.previousAsk : q.ask; }

// The size a level 2 selection's size mode asks for: the tier size, or the account's position.
int32_t TierOrPositionSize(Account* account, int sizeMode, const std::string& symbol) {
  const int32_t tier = GetTierSize(symbol);
  // Only mode 13 looks at the position: short 300 shares gives 300. Without an account, a position
  // or any shares in it, the tier size is used.
  if (sizeMode != 13) return tier;
  std::shared_ptr<Position> p = account ? account->FindPosition(symbol) : nullptr;
  return p && p->shares != 0 ? std::abs(p->shares) : tier;
}

}  // namespace

void QVOrderEntryWnd2::ScheduleQuoteRefresh(int64_t delayTicks) {
  // Each call makes the earlier posted tasks stale. After two quick calls the rounds are, say, 5
  // and 6; the first task finds 6 and does nothing, so one refresh runs.
  const int64_t round = ++impl->quoteTaskRound;
  Observer::Post(
      [this, round] {
        if (round == impl->quoteTaskRound) RefreshFromQuote();
      },
      delayTicks);
}

void QVOrderEntryWnd2::WatchQuote(const std::shared_ptr<Quote>& q) {
  // Returning on the same quote keeps the window from attaching twice.
  if (impl->quote == q) return;
  if (impl->quote) {
    // Both registrations on the old quote have to go before the pointer is replaced, since its
    // symbol is needed to end the tier size watch. Passing null just stops watching.
    impl->quote->Set()->RemoveAll(Slot());
    Quote::UnwatchTierSize(impl->quote->symbol, this);
  }
  impl->quote = q;
  if (!q) return;
  q->Attach(this, {-1});
  Quote::WatchTierSize(q->symbol, this);
}

// Brings the ticket in line with the group's symbol: picks the quote, watches it, then merges
// symbol and prices into the ticket. Normally reached through ScheduleQuoteRefresh, which drops
// superseded rounds.
void QVOrderEntryWnd2::RefreshFromQuote() {
  std::shared_ptr<Group> g = GetGroup();
  const std::string symbol = g ? g->GetSymbol() : std::string();
  OrderEntryDefaults& t = Ticket();
  const int32_t kind = StyleKind();
  // This style only needs the second symbol, and one already there is kept; it neither watches a
  // quote nor polls.
  if (kind == 2) {
    if (t.secondSymbol.empty()) t.secondSymbol = symbol;
    ScheduleSettingsApply();
    return;
  }
  // The group's quote; while its symbol check has not answered, the symbol's own quote (the
  // one the group's quote windows hold).
  std::shared_ptr<Quote> groupQuote = g ? g->impl->quote : nullptr;
  if (!groupQuote && !symbol.empty() && symbol[0] != '.') groupQuote = Context().MarketData().Quotes().Get(symbol, true);
  // Texts and reference prices are taken at once only when the watched quote belongs to another
  // symbol. Later rounds for the same symbol leave the watch alone.
  if (!impl->quote || impl->quote->symbol != symbol) {
    WatchQuote(groupQuote);
    if (groupQuote) {
      TakeQuoteTexts(t, *groupQuote);
      t.bidReference = groupQuote->bid;
      t.askReference = groupQuote->ask;
    }
  }
  // Styles 1 and 3 accept a quote that is not valid yet; the others wait for a valid one.
  if (groupQuote && !symbol.empty() && (kind == 1 || kind == 3 || groupQuote->IsValid())) {
    // Set only once a quote is accepted. Until then OnSymbolChanged still sees a difference and
    // asks for another refresh.
    impl->currentSymbol = symbol;
    // The new values go into a copy, and ApplySetFlags decides by the policy which of them reach
    // the ticket.
    OrderEntryDefaults copy = t;
    copy.symbol = symbol;
    if (kind == 1 || kind == 3) copy.secondSymbol = symbol;
    copy.bidReference = BidWithFallback(*groupQuote);
    copy.askReference = AskWithFallback(*groupQuote);
    if (copy.bidReference == 0 || copy.askReference >= Quote::kNoAsk) {
      // No inside market yet: poll again, at most 40 rounds per symbol change.
      if (impl->quoteRetryCount < 40) ++impl->quoteRetryCount;
      // The counter stops at 40 and the round that reaches it posts nothing more; OnSymbolChanged
      // sets it back to 0. A modify ticket that already has its symbol is not polled.
      if (!(impl->modifyMode && !t.symbol.empty()) && impl->quoteRetryCount < 40) ScheduleQuoteRefresh(500000);
    }
    ApplySetFlags(kind == 3 ? OrderEntrySetFlags{} : impl->settings.ENQE.value, copy, false);
  } else {
    t.symbol.clear();
  }
  ScheduleSettingsApply();
}

void QVOrderEntryWnd2::OnSymbolChanged() {
  // A ticket modifying an order keeps its symbol once it has one, whatever the group does.
  if (impl->modifyMode && !impl->currentSymbol.empty()) return;
  std::shared_ptr<Group> g = GetGroup();
  const std::string symbol = g ? g->GetSymbol() : GetSymbol();
  if (!symbol.empty() && symbol != impl->currentSymbol) {
    symbolChanged = true;
    // The second price of a stop limit belonged to the previous symbol and would be meaningless
    // for the new one.
    if (!impl->modifyMode && Ticket().orderType == "Stop Limit") Ticket().secondaryPrice = 0;
    impl->quoteRetryCount = 0;
    // Even with no delay the refresh is posted, so several symbol changes in a row collapse into
    // one round.
    ScheduleQuoteRefresh(0);
  }
  Ticket().secondSymbol = symbol;
  ScheduleSettingsApply();
}

void QVOrderEntryWnd2::OnGroupSymbol() {
  QVBaseWnd2::OnGroupSymbol();
  if (impl->linkedText) {
    std::shared_ptr<Group> g = GetGroup();
    impl->linkedText->visible = StyleKind() == 0 && g && g->GetNumber() != 0;
  }
  // Set before OnSymbolChanged, which schedules the settings apply, so the request is already in
  // place when that runs.
  impl->relayoutAsked = true;
  OnSymbolChanged();
}

// Modes 0 to 5 step the price and 6 to 11 the size, the lower three of each group down and the
// upper three up; the remainder by 3 picks the step. Mode 4 is a price step up with the second
// modifier's amount. Modes 12 and 13 move to a price in the book.
void QVOrderEntryWnd2::ApplyTierCommand(int32_t mode) {
  OrderEntryDefaults& t = Ticket();
  // Step A without modifiers, B with the second modifier alone, C with the third alone.
  auto step = [&](bool price, bool up, int which) {
    const bool shift = which == 1, ctrl = which == 2;
    return price ? PriceIncrement(up, false, shift, ctrl) : SizeIncrement(up, false, shift, ctrl);
  };
  auto setPrice = [&](double p) {
    // A result a hair below zero from rounding becomes 0; one further below is refused and the
    // price stays.
    if (p > -kPriceTolerance) t.price = std::max(0.0, p);
  };
  const int32_t sizeBefore = t.size;
  if (mode >= 0 && mode <= 5) {
    setPrice(t.price + step(true, mode >= 3, mode % 3));
  } else if (mode >= 6 && mode <= 11) {
    const double size = t.size + step(false, mode >= 9, mode % 3);
    // A step that would leave less than one share is ignored: 100 less 100 keeps 100.
    if (size >= 1) t.size = static_cast<int32_t>(std::lround(size));
  } else if ((mode == 12 || mode == 13) && impl->quote) {
    // Going up looks for a higher price among the bids, then among the asks; going down starts
    // with the asks. At 10.00 with a best bid of 9.99 and an ask of 10.02, up finds no higher bid
    // and takes 10.02.
    const Quote& q = *impl->quote;
    const bool up = mode == 12;
    const MMQuoteList& first = up ? q.bids : q.asks;
    const MMQuoteList& second = up ? q.asks : q.bids;
    bool found = false;
    for (const MMQuoteList* list : {&first, &second}) {
      for (const MMQuote& e : *list) {
        if (up ? e.price > t.price + kPriceTolerance : e.price < t.price - kPriceTolerance) {
          setPrice(e.price);
          found = true;
          break;
        }
      }
      if (found) break;
    }
  }
  // A display size equal to the old size means the whole order was shown, and it follows the new
  // size. With size 500 going to 600, a display of 500 becomes 600 while one of 100 stays.
  if (sizeBefore == t.displaySize) t.displaySize = t.size;
}

// Copies into the ticket only the parts the command says it takes, then sends or shows the popup.
// The order counts: the side is needed for the size, the order type for the price, and contra and
// route replace what the instructions set.
bool QVOrderEntryWnd2::OnConfirmCommandEntered(CommandOEW* command, CommandOEWKey* key, CommandEnvironment* env) {
  // A hidden ticket refuses the command, but one whose window has not been created yet still takes
  // it.
  if (GetSafeHwnd() && !IsWindowVisible()) return false;
  if (!command && key) {
    ApplyTierCommand(key->GetMode());
    impl->routeState.machine.FillChoices(impl->settings.MARKETSFILTEREDOUT.value);
    ScheduleSettingsApply();
    return true;
  }
  if (!command) return false;
  OrderEntryDefaults& t = Ticket();
  if (command->TakesSide()) t.side = command->IsBuy() ? 'B' : 'S';
  if (command->TakesInstructions()) TakeInstructions(t, *command);
  if (command->TakesDisplay()) {
    const char v = command->Visibility();
    t.displaySize = (v == 'N' || v == 'n') ? 0 : t.size;
  }
  if (command->TakesPrice()) {
    // For a trailing stop the command's value goes into the second price and the limit price is
    // left alone. The other types need the environment to work out a price.
    if (t.orderType == "Trailing Stop") t.secondaryPrice = command->Through2();
    else if (env) t.price = command->GetPrice(*env, t.symbol);
  }
  if (command->TakesSize() && env) {
    // The command may not carry a side of its own, so it is told the ticket's before it is asked
    // for a size.
    command->SetBuy(IsSellSideChar(t.side) ? 'S' : 'B');
    t.size = command->GetSize(*env, t.symbol);
  }
  if (command->TakesTif()) t.tifSeconds = command->TimeInForce();
  if (command->TakesContra() && !command->Contra().empty()) TakeContra(t, *command);
  // Comes after the instructions, so the command's own route replaces one set there, such as the
  // route of the "u" tag.
  if (command->TakesMarket()) t.route = command->Route();
  // The command's values are the trader's: a new order type must not bring back the price
  // remembered for it (the send below fills the choices again).
  impl->routeState.machine.keepValues = true;
  impl->routeState.machine.FillChoices(impl->settings.MARKETSFILTEREDOUT.value);
  // While an order popup exists only its own ticket sends; the popup comes up when the command
  // does not send or the popup stays open after sending.
  const bool popupsTicket = layout && layout->windowKind == LayoutOrderPopupWndKind();
  const bool keepOpen = Config() && Config()->Settings().TS_OentryKeepPopupOpen.value;
  std::shared_ptr<OEPopup> popup = OEPopup::GetInstance(false, Config());
  if (command->Send() && (!popup || popupsTicket)) {
    // One command object sends once, however many tickets of the group take it.
    if (!command->sent) {
      // Marked before sending, so another ticket that gets the same command object finds it
      // already sent.
      command->sent = true;
      SendOrder();
    } else if (popupsTicket && !keepOpen) {
      // The popup's ticket has nothing left to send and closes its frame. Posting the close lets
      // this handler finish first.
      if (CWnd* frame = GetParent()) frame->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    }
  }
  if (popup && popupsTicket && (!command->Send() || keepOpen)) popup->Show();
  impl->routeState.machine.FillChoices(impl->settings.MARKETSFILTEREDOUT.value);
  ScheduleSettingsApply();
  return true;
}

void QVOrderEntryWnd2::OnLevel2Selected(const OrderEntryDefaults& line, bool send) {
  // A ticket modifying an order ignores book selections, so a click cannot change its price or
  // side.
  if (impl->modifyMode) return;
  OrderEntryDefaults& ticket = Ticket();
  ticket.overrideParams.reset();
  OrderEntryDefaults copy = ticket;
  OrderEntrySetFlags policy = impl->settings.ENME.value;
  // A reference into the local policy: changing the mode below affects this selection only, not
  // the stored setting.
  int32_t& sideMode = policy.modes[OrderEntrySetFlags::kSide];
  const bool bidLine = line.side == 'B';
  copy.symbol = line.symbol;
  // Mode 10 trades against the line, so a bid line gives a sell; mode 11 joins it, so a bid line
  // gives a buy. Mode 1 takes the fixed side from the policy.
  if (sideMode == 10) copy.side = bidLine ? 'S' : 'B';
  else if (sideMode == 11) copy.side = bidLine ? 'B' : 'S';
  else if (sideMode == 1) copy.side = policy.values.side;
  const bool sendMarked = send && impl->settings.display[12].value;  // "ERD"
  if (sendMarked) {
    if (sideMode == 0 || sideMode == 1) sideMode = 2;
    // The side is the reverse of the ticket's current one, not derived from the line. Modes 0 and
    // 1 are turned into 2 before the merge.
    copy.side = ticket.side == 'B' ? 'S' : 'B';
  }
  copy.orderType = "Limit";
  if (!line.route.empty()) copy.route = line.route;
  copy.price = line.price;
  copy.secondaryPrice = line.price;
  copy.size = line.size;
  const int sizeMode = policy.modes[OrderEntrySetFlags::kSize];
  // The other size modes keep the size of the selected line.
  if (sizeMode == 12 || sizeMode == 13) copy.size = TierOrPositionSize(CurrentAccount(), sizeMode, line.symbol);
  QVConfig* config = Config();
  // Looked up after the line's route has been taken over, since the reserve belongs to the route.
  // A zero reserve, or no configuration, shows the full size.
  const uint32_t reserve = config ? config->Trading().GetVenueReserve(copy.route).first : 0;
  copy.displaySize = reserve != 0 ? static_cast<int32_t>(reserve) : copy.size;
  if (config) {
    const bool soes = copy.route == "SOES" || copy.route == "CAES";
    if (soes) {
      copy.tifSeconds = static_cast<int32_t>(sideMode == 10 ? config->Settings().SoesMarketAutoCancel.value
                                                            : config->Settings().SoesAutoCancel.value);
    } else {
      // The time in force depends on side, route, price and display size, so it is asked for after
      // those are settled in the copy. Bid and ask are filled in only while a quote is watched.
      QVConfig::RouteOrder order;
      order.buy = !IsSellSideChar(copy.side);
      order.route = copy.route;
      order.orderFlag = copy.displaySize != 0 ? 'Y' : 'N';
      order.price = copy.price;
      if (impl->quote) {
        order.bid = impl->quote->bid;
        order.ask = impl->quote->ask;
      }
      order.marketStatus = config->LastMarketStatus();
      copy.tifSeconds = static_cast<int32_t>(config->GetRouteTimeInForce(order));
    }
    // A negative time from the configuration counts as 0.
    if (copy.tifSeconds < 0) copy.tifSeconds = 0;
  }
  if (impl->newStyle) {
    auto& params = impl->routeState.machine.params;
    // Just one of the three records gets an index other than -1, and a selection does not choose a
    // short sale.
    const bool buy = copy.side == 'B';
    params.buy.item = buy ? 0 : -1;
    params.sell.item = buy ? -1 : 1;
    params.shortSell.item = -1;
  }
  ApplySetFlags(policy, copy, false);
  ScheduleSettingsApply();
  // The double click sends only with this setting on, and only after the selection has been
  // merged; otherwise it just fills the ticket.
  if (send && impl->settings.EGD.value) OnSendCommand();
}

bool QVOrderEntryWnd2::EnsureTicketVisible(IWindowManager& windows) {
  // False means either that a ticket is already visible or that none could be opened; true means a
  // new window came up.
  for (QVOrderEntryWnd2* ticket : All())
    if (ticket && ticket->GetSafeHwnd() && ticket->IsWindowVisible()) return false;
  std::shared_ptr<Layout> layout = CreateLayoutForType("Order Entry 4", windows.UserConfig().Get());
  if (!layout) return false;
  POINT at{0, 0};
  if (std::shared_ptr<Group> zero = windows.Groups().GetGroup(0); zero && !zero->GetMembers().empty()) {
    // The new ticket goes to the left of the first window of group 0 with a gap of 5 pixels. With
    // that frame at 500 and a layout 300 wide, it opens at 195. Without such a frame it opens at
    // 0, 0.
    auto* first = dynamic_cast<QVBaseWnd*>(*zero->GetMembers().begin());
    if (QVDetachedFrame* frame = first ? first->GetDetachedFrame() : nullptr; frame && frame->GetSafeHwnd()) {
      RECT r{};
      frame->GetWindowRect(&r);
      at = POINT{r.left - (layout->rect.right - layout->rect.left) - 5, r.top};
    }
  }
  return windows.OpenDetachedWindow(layout, at).window != nullptr;
}

void QVOrderEntryWnd2::AdjustPrices(double delta) {
  OrderEntryDefaults& t = Ticket();
  const bool trailing = t.orderType == "Trailing Stop" || (t.overrideParams && t.overrideParams->trailingStop);
  // A trailing stop is adjusted through its second price alone; the limit price does not move.
  if (trailing) {
    t.secondaryPrice = std::max(0.0, t.secondaryPrice + delta);
  } else {
    // Prices stop at zero: 0.02 less 0.05 gives 0. For a stop limit both prices take the same
    // step, which keeps their distance unless one of them is cut off at zero.
    t.price = std::max(0.0, t.price + delta);
    if (t.orderType == "Stop Limit" || (t.overrideParams && t.overrideParams->stop && t.price == 0))
      t.secondaryPrice = std::max(0.0, t.secondaryPrice + delta);
  }
  ScheduleSettingsApply();
}

void QVOrderEntryWnd2::ChangeSymbol(const std::string& symbol) {
  if (symbol == impl->currentSymbol) return;
  // The group tells every member, this window included.
  if (std::shared_ptr<Group> g = GetGroup()) {
    // Nothing is set here, because the change comes back through the group's notification. Setting
    // currentSymbol first would make OnSymbolChanged see no difference and skip the refresh.
    g->SetSymbol(symbol, 0, "", nullptr);
    return;
  }
  Ticket().symbol = symbol;
  impl->currentSymbol = symbol;
  ApplyOrderEntrySettings();
}

// Entered commands and book selections are handled completely here and do not reach the base
// window. Other messages go to the base first and then update the ticket's quote, size or frame.
void QVOrderEntryWnd2::HandleMessage(const Message* message) {
  if (message && message->type == nbcommands::GroupMessages::kConfirmCommandEntered) {
    auto* entered = static_cast<const nbcommands::GroupMessages::ConfirmCommandEntered*>(message);
    if (!entered->command || (GetSafeHwnd() && !IsWindowVisible())) return;
    OEW2CommandVisitor visitor(const_cast<nbcommands::GroupMessages::ConfirmCommandEntered*>(entered));
    // The visitor sorts the command into one of three outcomes: a window command, a key command,
    // or plain order values to merge into the ticket.
    entered->command->Accept(visitor);
    if (visitor.windowCommand || visitor.keyCommand) {
      OnConfirmCommandEntered(visitor.windowCommand.get(), visitor.keyCommand.get(), entered->environment.get());
    } else if (visitor.handled) {
      OrderEntryDefaults& t = Ticket();
      ApplySetFlags(impl->settings.ENC.value, visitor.values, true);
      auto& rs = impl->routeState;
      rs.stopCommandChosen = t.orderType == "Stop Command";
      // Read after the merge, since the merge decides the order type. A stop command keeps its
      // price only when its stop type is "R".
      if (rs.stopCommandChosen) {
        auto* stop = dynamic_cast<CommandStop*>(entered->command.get());
        if (!stop || stop->StopType() != "R") t.price = 0;
      }
      if (entered->environment) {
        // The environment receives the type and route as they stand after the merge, not those the
        // command arrived with.
        entered->environment->SetString("strOriginalType", t.orderType);
        entered->environment->SetString("strOriginalSecondaryType", t.route);
      }
      // The merged values stand: no price remembered for the new order type replaces them.
      rs.machine.keepValues = true;
      rs.machine.FillChoices(impl->settings.MARKETSFILTEREDOUT.value);
      ScheduleSettingsApply();
    }
    return;
  }
  if (message && message->type == nbmarketdata::GroupMessages::kLevel2Selected) {
    // The selected line or pending order; its size counts lotSize shares per unit.
    auto* selected = static_cast<const nbmarketdata::GroupMessages::Level2Selected*>(message);
    if (!selected->quote) return;
    OrderEntryDefaults line;
    line.symbol = selected->quote->symbol;
    line.side = selected->bid ? 'B' : 'S';
    line.route = selected->marketMaker;
    line.price = selected->price;
    // Five units of a lot of 100 make 500 shares. A lot size of zero or less counts as 1, so the
    // size is not lost.
    line.size = selected->size * std::max<int32_t>(selected->lotSize, 1);
    OnLevel2Selected(line, selected->doubleClick);
    return;
  }
  if (message && message->type == nbconfig::QVConfigMessages::kValuesChanged) {
    // A watched value changed: the next settings apply reads the choice sources again.
    const auto* changed = static_cast<const nbconfig::QVConfigMessages::ValuesChanged*>(message);
    for (nbconfig::ConfigValue* watched : impl->watchedValues)
      if (changed->values.count(watched)) impl->sourcesStale = true;
  }
  QVBaseWnd2::HandleMessage(message);
  if (!message) return;
  OrderEntryDefaults& t = Ticket();
  switch (message->type) {
    // Every message after which the quote may hold another inside: besides the level 1 and
    // level 2 updates, a direct book's snapshot or loss, a level 2 refresh and new global
    // quote data (the quote prices its books again).
    case QuoteMessages::kRspECN:
    case QuoteMessages::kRspECNUpdate:
    case QuoteMessages::kRspDirectQuotesLost:
    case QuoteMessages::kRspL1Update:
    case QuoteMessages::kRspL2:
    case QuoteMessages::kRspL2Update:
    case QuoteMessages::kRspL2Refresh:
    case FullQuoteMessages::kGlobalQuoteDataUpdate: {
      if (!impl->quote) return;
      // The old references are kept before they are overwritten, because the comparison below
      // decides whether anything needs redoing.
      const double bid = t.bidReference, ask = t.askReference;
      if (!impl->modifyMode) {
        t.bidReference = impl->quote->bid;
        t.askReference = impl->quote->ask;
      }
      if (!impl->newStyle) return;
      // Many book updates leave the inside market as it was, and these stop here without a new
      // settings apply or repaint. In modify mode the references are not touched, so it stops here
      // as well.
      if (PricesEqual(t.bidReference, bid) && PricesEqual(t.askReference, ask)) return;
      ApplyOrderEntrySettings();
      if (GetSafeHwnd()) {
        // Only the areas that show the market or depend on it are repainted, without erasing the
        // background.
        for (const auto& e : {impl->bidText, impl->askText})
          if (e) {
            const RECT r = e->Rect();
            InvalidateRect(&r, FALSE);
          }
        if (impl->priceSpin) {
          const RECT r = impl->priceSpin->GetRect();
          InvalidateRect(&r, FALSE);
        }
      }
      return;
    }
    case QuoteMessages::kRspL1:
      ScheduleSettingsApply();
      return;
    case QuoteMessages::kRspL1Change:
      // A ticket modifying an order keeps its reference prices, but the settings are applied again
      // either way.
      if (impl->quote && !impl->modifyMode) {
        t.bidReference = impl->quote->bid;
        t.askReference = impl->quote->ask;
      }
      ScheduleSettingsApply();
      return;
    case QuoteMessages::kNotifyTierSize: {
      auto* notice = static_cast<const QuoteMessages::MsgNotifyTierSize*>(message);
      // The notice counts only for the current symbol, and only when the ticket follows the tier
      // size by setting or by style 3. The size then replaces whatever the ticket held.
      if (!(impl->settings.TSS.value || StyleKind() == 3) || notice->text != impl->currentSymbol) return;
      t.size = GetTierSize(impl->currentSymbol);
      impl->routeState.machine.FillChoices(impl->settings.MARKETSFILTEREDOUT.value);
      ScheduleSettingsApply();
      return;
    }
    case GroupMessages::kGroupChange: {
      auto* change = static_cast<const GroupMessages::MsgGroupChange*>(message);
      const int kind = change->kind;
      // Only the order popup's ticket closes on these group changes; other tickets stay open. The
      // close is posted so that the frame is not destroyed while its ticket is still handling the
      // message.
      if (layout && layout->windowKind == LayoutOrderPopupWndKind() && (kind == 0 || kind == 3 || kind == 4))
        if (CWnd* frame = GetParent()) frame->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
      return;
    }
    default:
      return;
  }
}

}  // namespace nbui::orderentry
