/*
 * Turns quote and trade messages into fading two-sided heat bars in grid rows. Rows are grouped by
 * key, with one subscription per key; a message reaches HandleMessage, which compares prices with
 * those last seen by each row's cell and bumps its up or down side. Bumps only count as pending
 * until Advance folds them into the histories, which happens when the cell is drawn or on a tick
 * that finds a bar showing. A task that re-arms itself each second fades the bars and asks for the
 * changed rows. A derived column must release its keys in its own destructor.
 */
#include "ui/grid/Thermograph.h"

#include <algorithm>
#include <cmath>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/Position.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/quotes/SubscriptionMap.h"
#include "runtime/PriceTolerance.h"
#include "runtime/Schedulable.h"
#include "ui/draw/ClickText.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/grid/RowContainer.h"
#include "ui/grid/RowData.h"
#include "ui/grid/SymbolRowMixin.h"

using nbrt::Message;
using nbrt::Observer;

using nbaccounts::Account;
using nbaccounts::Position;

using plat::RECT;
using nbui::draw::BitsView;
using nbui::draw::InterpolateColor;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::ServiceQuote;
using nbquotes::SubscriptionMap;
using nbrt::Schedulable;
using nbbusiness::Application;

using nbrt::kPriceTolerance;

namespace nbui::grid {

namespace {

// Adds `pending` fresh entries at the front (cut at the maximum), then takes `decay` off
// every entry, dropping the first entry not above it and everything after it.
bool FoldHistory(std::vector<int32_t>& history, int32_t& sum, int32_t pending, int32_t decay, int32_t fresh,
                 int32_t maxLength) {
  // The result tells whether any entry was added, dropped or lowered, not whether the sum differs.
  bool changed = false;
  if (pending >= 1) {
    // A negative maximum counts as 0; cast straight to size_t it would become a huge limit.
    const size_t keep = static_cast<size_t>(std::max(maxLength, 0));
    const size_t add = std::min(static_cast<size_t>(pending), keep);
    history.insert(history.begin(), add, fresh);
    if (history.size() > keep) history.resize(keep);
    changed = add > 0;
  }
  // Fresh entries are already in the list, so they fade in the same fold: with fresh 15, pending 2
  // and decay 1, an empty history becomes 14, 14.
  if (decay > 0) {
    for (size_t i = 0; i < history.size(); ++i) {
      // Cutting the tail here relies on the order: entries go in at the front with the same value
      // and fade together, so later ones are never larger. With decay 1, the history 15, 9, 1
      // becomes 14, 8.
      if (history[i] <= decay) {
        history.resize(i);
        changed = true;
        break;
      }
      history[i] -= decay;
      changed = true;
    }
  }
  sum = 0;
  for (int32_t v : history) sum += v;
  return changed;
}

}  // namespace

// ---- cell ----

bool ThermographCell::Bump(bool up) {
  // Nothing is folded here; the histories and sums stay as they were until Advance runs.
  ThermographActivity& a = activity;
  (up ? a.pendingUp : a.pendingDown) += 1;
  // Any positive opposingDecay takes one step per bump off the other side, so three up bumps leave
  // downDecay three higher.
  if (opposingDecay > 0) (up ? a.downDecay : a.upDecay) += 1;
  // Only the first bump since the last fold reports true, so a burst of messages asks for one
  // repaint and the draw folds them together.
  if (a.changed) return false;
  a.changed = true;
  return true;
}

// Const because Draw calls it; the activity is mutable for that reason. Clearing the flag lets the
// next bump ask for a repaint again, and zeroing the counters keeps a second call from applying
// the same bumps twice.
bool ThermographCell::Advance() const {
  ThermographActivity& a = activity;
  a.changed = false;
  bool changed = FoldHistory(a.up, a.upSum, a.pendingUp, a.upDecay, newEntry, maxHistory);
  changed |= FoldHistory(a.down, a.downSum, a.pendingDown, a.downDecay, newEntry, maxHistory);
  a.pendingUp = a.pendingDown = a.upDecay = a.downDecay = 0;
  return changed;
}

// With both sums at 0 there is nothing to fade, and bumps still pending wait for the next draw.
// Otherwise both sides lose one step, so an entry of 15 left alone is gone at the fifteenth tick.
bool ThermographCell::OnSecond() {
  if (activity.upSum == 0 && activity.downSum == 0) return false;
  ++activity.upDecay;
  ++activity.downDecay;
  return Advance();
}

// The 64-bit difference cannot overflow. Up 30 with down 10 gives 20 and sorts above up 50 with
// down 45, which gives 5.
int ThermographCell::Compare(const CellData& other) const {
  const auto* o = dynamic_cast<const ThermographCell*>(&other);
  if (o == nullptr) return 1;
  const int64_t mine = int64_t{activity.upSum} - activity.downSum;
  const int64_t theirs = int64_t{o->activity.upSum} - o->activity.downSum;
  return mine < theirs ? -1 : mine > theirs ? 1 : 0;
}

// The double modulo brings negative codes into 0 to 3, so -1 acts as 3. After the pairs are
// ordered, an even code returns the same rectangle and an odd one swaps the x and y ranges.
// Turning twice by one code therefore restores the rectangle, which ComputeLayout relies on.
RECT ThermographCell::Turn(const RECT& r, int32_t code) {
  const int32_t c[4] = {r.left, r.top, r.right, r.bottom};
  const int k = ((code % 4) + 4) % 4;
  int32_t n[4];
  for (int i = 0; i < 4; ++i) n[i] = c[(i + k) % 4];
  return RECT{std::min(n[0], n[2]), std::min(n[1], n[3]), std::max(n[0], n[2]), std::max(n[1], n[3])};
}

// Works in a turned frame where the bar runs horizontally, then turns each result back. For a cell
// of 0, 0, 100, 20 with the default settings, the margins leave x 4 to 98 and y 4 to 16, the sides
// start at 50 and 51, each bar is 11 wide and the frame is 6, 3, 95, 17.
ThermographCell::Layout ThermographCell::ComputeLayout(const RECT& rect) const {
  Layout out;
  // This also keeps the divisions below from dividing by zero; Draw then finds no steps to paint.
  if (barsPerSide <= 0 || stepsPerBar <= 0) return out;
  const RECT t = Turn(rect, orientation);
  const int32_t o = t.bottom - t.top < 18 ? 2 : 4;
  const int32_t top = t.top + o, bottom = t.bottom - o;
  const int32_t left = t.left + o, right = t.right - 2;
  const int32_t centre = (left + right) / 2;
  int32_t leftEnd = centre, rightStart = centre;
  // The side with at least as much room gives up one pixel, and the gap between the two sides
  // shows the frame colour as the centre line.
  if (centre - left >= right - centre) {
    leftEnd = centre - 1;
  } else {
    rightStart = centre + 1;
  }
  const int32_t half = std::min(leftEnd - left, right - rightStart);
  // The lower limit keeps every step at least one pixel wide, even when the bars then need more
  // than the half available.
  const int32_t bar = std::max(half / barsPerSide, stepsPerBar + 1);
  const auto back = [&](int32_t x0, int32_t x1) { return Turn(RECT{x0, top, x1, bottom}, orientation); };
  for (int32_t b = 0; b < barsPerSide; ++b) {
    const int32_t innerRight = rightStart + b * bar, innerLeft = leftEnd - b * bar;
    for (int32_t j = 0; j < stepsPerBar; ++j) {
      // Edges come from multiples of the whole bar, so rounding leaves no gaps: a bar of 11 in 4
      // steps has edges 0, 2, 5, 8, 11.
      const int32_t from = bar * j / stepsPerBar, to = bar * (j + 1) / stepsPerBar;
      out.upSteps.push_back(back(innerRight + from, innerRight + to));
      out.downSteps.push_back(back(innerLeft - to, innerLeft - from));
    }
  }
  // One pixel taller than the steps above and below, so that painting the steps over it leaves a
  // border.
  out.frame = Turn(RECT{leftEnd - barsPerSide * bar, top - 1, rightStart + barsPerSide * bar, bottom + 1}, orientation);
  return out;
}

void ThermographCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  // Must come before the histories are read, or the bumps that asked for this repaint would not
  // show. It also runs when there is no canvas.
  if (activity.changed) Advance();
  if (ctx.canvas == nullptr) return;
  const COLORREF frame = ctx.Resolve(0x100000E), empty = ctx.Resolve(0x1000002);
  // An inactive row draws both sides in the frame colour, so only their position tells them apart.
  const COLORREF up = ctx.active ? ctx.Resolve(0x1000007) : frame;
  const COLORREF down = ctx.active ? ctx.Resolve(0x100000B) : frame;
  const BitsView view = ctx.canvas->GetView();
  const Layout layout = ComputeLayout(rect);
  view.FillRectColorRef(layout.frame, frame);
  const auto steps = [&](const std::vector<RECT>& rects, const std::vector<int32_t>& history, COLORREF side) {
    // Entry i goes to step i, newest next to the centre. The defaults match: 4 bars of 4 steps
    // hold the 16 entries of maxHistory. Steps beyond the history get the empty colour.
    for (size_t i = 0; i < rects.size(); ++i) {
      COLORREF c = empty;
      if (i < history.size() && newEntry > 0)
        c = InterpolateColor(static_cast<double>(history[i]) / newEntry, side, empty);
      view.FillRectColorRef(rects[i], c);
    }
  };
  steps(layout.upSteps, activity.up, up);
  steps(layout.downSteps, activity.down, down);
}

// ---- behaviour ----

ThermographColumnImpl::ThermographColumnImpl(RowContainer* container, KeyFunction key)
    : container_(container), key_(std::move(key)) {
  // The task holds a bare pointer to this column and is not armed here; the derived constructor
  // starts it once its tick columns are set.
  ticking_ = std::make_unique<Schedulable>([this] { DoTicking(); });
}

// By now virtual calls reach only the empty Unsubscribe of this class, so a derived class must
// already have released its keys.
ThermographColumnImpl::~ThermographColumnImpl() {
  ReleaseKeys();
  ticking_.reset();
}

// Unsubscribes once per key, however many rows share it. Clearing the map makes a second call do
// nothing.
void ThermographColumnImpl::ReleaseKeys() {
  for (const auto& [key, rows] : rowsByKey_) Unsubscribe(key);
  rowsByKey_.clear();
}

void ThermographColumnImpl::StartTicking() { ticking_->ScheduleAfter(kTickPeriod); }

// A row with an empty key is left out altogether: no subscription and no cell. The first row of a
// key subscribes and later ones share it; the set ignores a row that is added twice.
void ThermographColumnImpl::OnRowAdded(const Row& row) {
  const std::string key = key_ ? key_(row) : std::string();
  if (key.empty()) return;
  auto [it, fresh] = rowsByKey_.try_emplace(key);
  if (fresh) Subscribe(key);
  it->second.insert(row);
  // A row sent again keeps the activity it shows.
  for (const ColumnIDPtr& column : tickColumns_)
    if (!dynamic_cast<ThermographCell*>(row->GetCell(column).get()))
      row->SetCell(column, std::make_shared<ThermographCell>());
}

// The key is worked out again from the row, so it must still be the one the row was added under.
// The last row of a key ends its subscription.
void ThermographColumnImpl::OnRowRemoved(const Row& row) {
  const std::string key = key_ ? key_(row) : std::string();
  if (key.empty()) return;
  if (auto it = rowsByKey_.find(key); it != rowsByKey_.end()) {
    it->second.erase(row);
    if (it->second.empty()) {
      Unsubscribe(key);
      rowsByKey_.erase(it);
    }
  }
  for (const ColumnIDPtr& column : tickColumns_) row->RemoveCell(column);
}

void ThermographColumnImpl::DoTicking() {
  TickRows();
  StartTicking();
}

// UpdateRow is called while the map and its sets are being walked, so it must not add or remove
// rows of this column. A row is asked for once even if several of its cells changed.
void ThermographColumnImpl::TickRows() {
  for (const auto& [key, rows] : rowsByKey_) {
    for (const Row& row : rows) {
      bool changed = false;
      for (const ColumnIDPtr& column : tickColumns_)
        if (auto* cell = dynamic_cast<ThermographCell*>(row->GetCell(column).get())) changed |= cell->Tick();
      if (changed && container_) container_->UpdateRow(row);
    }
  }
}

// ---- feeds ----

ThermographColumnFeeds& ThermographColumnFeeds::Instance() {
  // Built on first use and never deleted, so columns destroyed late in the program can still
  // unsubscribe through it.
  static ThermographColumnFeeds* feeds = [] {
    auto* f = new ThermographColumnFeeds();
    f->Reset();
    return f;
  }();
  return *feeds;
}

// Puts back the default feeds, replacing any installed by a test. Both do nothing without a quote
// service.
void ThermographColumnFeeds::Reset() {
  shuttingDown = [] { return Application::IsShuttingDown(); };
  tradesMap = [](const std::string& symbol, const Observer* observer, bool subscribe, ServiceQuote* s) {
    std::shared_ptr<SubscriptionMap> map = s ? s->Map("trades") : nullptr;
    if (!map) return;
    if (subscribe)
      map->Subscribe(symbol, observer);
    else
      map->Unsubscribe(symbol, observer, 1);
  };
  level1 = [](const std::string& symbol, const Observer* observer, bool subscribe, ServiceQuote* s) {
    if (s == nullptr) return;
    if (subscribe)
      s->SubscribeL1(symbol, observer);
    else
      s->UnsubscribeL1(symbol, observer);
  };
}

// ---- symbol activity ----

SymbolActivityThermographColumnImpl::SymbolActivityThermographColumnImpl(RowContainer* container, KeyFunction key,
                                                                         DirectionFilter filter,
                                                                         nbmarketdata::MarketDataHost* marketData)
    : ThermographColumnImpl(container, std::move(key)), filter_(std::move(filter)), marketData_(marketData) {
  SetTickColumns({ThermographColumnId()});
  StartTicking();
}

// Has to happen here, while the virtual call still reaches this class's Unsubscribe.
SymbolActivityThermographColumnImpl::~SymbolActivityThermographColumnImpl() { ReleaseKeys(); }

std::string SymbolActivityThermographColumnImpl::GetName() const {
  return "Thermograph Implementation for: " + (container_ ? container_->GetName() : std::string());
}

void SymbolActivityThermographColumnImpl::Subscribe(const std::string& key) {
  // The key is never empty, since OnRowAdded drops such rows. Keys starting with a dot get a cell
  // but no feed; Unsubscribe makes the same test so that the calls pair up.
  if (key[0] == '.') return;
  const ThermographColumnFeeds& feeds = ThermographColumnFeeds::Instance();
  const std::shared_ptr<ServiceQuote> service = marketData_ ? marketData_->QuoteService() : nullptr;
  if (!(feeds.shuttingDown && feeds.shuttingDown()) && feeds.tradesMap) feeds.tradesMap(key, this, true, service.get());
  if (feeds.level1) feeds.level1(key, this, true, service.get());
}

void SymbolActivityThermographColumnImpl::Unsubscribe(const std::string& key) {
  if (key[0] == '.') return;
  const ThermographColumnFeeds& feeds = ThermographColumnFeeds::Instance();
  const std::shared_ptr<ServiceQuote> service = marketData_ ? marketData_->QuoteService() : nullptr;
  // During shutdown the trades map is left alone, while level 1 is still told.
  if (!(feeds.shuttingDown && feeds.shuttingDown()) && feeds.tradesMap) feeds.tradesMap(key, this, false, service.get());
  if (feeds.level1) feeds.level1(key, this, false, service.get());
}

void SymbolActivityThermographColumnImpl::HandleMessage(const Message* message) {
  using namespace QuoteMessages;
  if (message->type == kRspL1Update) {
    const auto* m = static_cast<const MsgRspL1Update*>(message);
    OnLevel1(m->GetSymbol(), m->char1, m->bid, m->ask);
  } else if (message->type == kRspTRADEUpdate) {
    const auto* m = static_cast<const MsgRspTRADEUpdate*>(message);
    OnTrade(m->GetSymbol(), m->price, m->flags);
  }
}

void SymbolActivityThermographColumnImpl::BumpRows(const std::string& symbol,
                                                   const std::function<bool(ThermographCell&, bool)>& bump) {
  auto it = rowsByKey_.find(symbol);
  if (it == rowsByKey_.end()) return;
  const ColumnIDPtr& column = ThermographColumnId();
  for (const Row& row : it->second) {
    auto* cell = dynamic_cast<ThermographCell*>(row->GetCell(column).get());
    if (cell == nullptr) break;
    if (bump(*cell, !filter_ || filter_(row)) && container_) container_->UpdateRow(row);
  }
}

// With d true, a 'U' tick and a bid going from 10.00 to 10.01 at an unchanged ask make three up
// bumps. The last prices belong to the cell and start at 0, so its first positive bid and ask
// count as rises.
void SymbolActivityThermographColumnImpl::OnLevel1(const std::string& symbol, char tick, double bid, double ask) {
  BumpRows(symbol, [&](ThermographCell& cell, bool d) {
    bool repaint = false;
    if (tick == 'U') repaint |= cell.Bump(d);
    if (tick == 'D') repaint |= cell.Bump(!d);
    // +1 higher, -1 lower, 0 unchanged.
    const auto move = [](double now, double last) {
      return std::fabs(now - last) <= kPriceTolerance ? 0 : now > last ? 1 : -1;
    };
    const int bidMove = move(bid, cell.lastBid);
    if (bidMove != 0) repaint |= cell.Bump(bidMove > 0 ? d : !d);
    cell.lastBid = bid;
    const int askMove = move(ask, cell.lastAsk);
    if (askMove != 0) repaint |= cell.Bump(askMove > 0 ? d : !d);
    // A bid moving alone counts twice, on the same side as its first bump.
    if (askMove == 0 && bidMove != 0) repaint |= cell.Bump(bidMove > 0 ? d : !d);
    cell.lastAsk = ask;
    return repaint;
  });
}

// Trades without bit 0 are ignored entirely and do not move lastTrade. A move within the tolerance
// bumps nothing but is still remembered.
void SymbolActivityThermographColumnImpl::OnTrade(const std::string& symbol, double price, int32_t flags) {
  if ((flags & 1) == 0) return;
  BumpRows(symbol, [&](ThermographCell& cell, bool d) {
    bool repaint = false;
    if (std::fabs(price - cell.lastTrade) > kPriceTolerance) repaint = cell.Bump(price > cell.lastTrade ? d : !d);
    cell.lastTrade = price;
    return repaint;
  });
}

std::shared_ptr<ColumnImpl> MakeSymbolThermograph(QVColumnedWnd2& window) {
  auto key = [](const ThermographColumnImpl::Row& row) {
    const auto* m = dynamic_cast<const SymbolRowMixin*>(row.get());
    return m ? m->symbol : std::string();
  };
  // Reads the account at each call, so a changed account or position counts from the next message.
  // A short position returns false, which sends a price rise to the down side. The window is held
  // by reference and must outlive the column.
  auto filter = [&window, key](const ThermographColumnImpl::Row& row) {
    Account* account = window.account;
    if (account == nullptr) return true;
    const std::shared_ptr<Position> position = account->FindPosition(key(row));
    return !(position && position->shares < 0);
  };
  return std::make_shared<SymbolActivityThermographColumnImpl>(&window, key, filter, &window.Context().MarketData());
}

}  // namespace nbui::grid
