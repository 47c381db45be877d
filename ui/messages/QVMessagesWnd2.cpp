/*
 * Shows notices, trading and admin messages and position ticks as rows of one grid. Message rows
 * come from a cache through one tracker per category; ticks arrive as account messages, pass the
 * tick filter and go to a tracker of their own. The trackers limit the number of rows and call
 * Lines, which turns a line into a grid row or removes it again. Changed settings take effect in
 * UpdateWnd, which brings capacities, account attachments and filter in line with the current
 * values. The tick filter is also copied from and to the shared configuration.
 */
#include "ui/messages/QVMessagesWnd2.h"

#include <algorithm>
#include <map>
#include <new>
#include <typeinfo>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/Position.h"
#include "Business/quotes/QuoteMessages.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/Menu.h"
#include "ui/pictures/TriArrowPic.h"
#include "ui/grid/GridCells.h"
#include "ui/grid/InsideCells.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/grid/TimePatterns.h"
#include "ui/messages/MessagesSettingsPages.h"
#include "ui/frame/main/LayoutKinds.h"

using nbrt::Message;

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::Layout;
using nbui::frame::QVWnd;
using nbui::frame::SetSessionLayoutTypeMaker;
using nbui::frame::SettingsPageList;

using nbaccounts::Account;
using nbaccounts::Position;
using nbui::grid::CellDrawContext;
using nbui::grid::CellPtr;
using nbui::grid::CellTicks;
using nbui::grid::CellTime;
using nbui::grid::ColumnDef;
using nbui::grid::ColumnID;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpec;
using nbui::grid::InsidePriceCell;
using nbui::grid::MakePriceCell;
using nbui::grid::QVColumnedWnd2;
using nbui::grid::RowData;
using nbui::grid::RowDrawArgs;
using nbui::grid::SizeCell;
using nbui::grid::StringCell;
using nbui::grid::TickCell;
using nbui::grid::TimeCell;
using nbui::grid::TimeFormatCell;
using nbui::grid::TimePattern;
namespace TimeField = nbui::grid::TimeField;
using nbconfig::QVConfig;
using nbconfig::QVConfigSettings;
using nbconfig::ValueLong;
using plat::CMenu;
using plat::CWnd;
using plat::MF_STRING;
using plat::POINT;
using plat::RECT;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbbusiness::Application;
namespace nbui::messages {

namespace nb_adt = nbcommon::nb_adt;

using nbalerts::DepthText;
using nbalerts::MessageFigures;
using nbalerts::MessageInside;
using nbalerts::MessageRow;
using nbalerts::MessagesCache;
using nbalerts::SimpleMessageRow;
using nbalerts::TickFilter;
using nbalerts::TickLevelOf;
using nbalerts::TickRow;
namespace messagecols = nbalerts::messagecols;
namespace msgcat = nbalerts::msgcat;
namespace msgrows = nbalerts::msgrows;

NB_WINDOW_KIND(QVMessagesWnd2)

namespace {

// Looks an id up once per name and keeps it, since ids are compared repeatedly while rows are
// built and drawn. Map nodes do not move, so the returned reference stays valid when names are
// added. The map has no lock: callers must stay on one thread.
const ColumnIDPtr& Column(const std::string& name) {
  static std::map<std::string, ColumnIDPtr> ids;
  ColumnIDPtr& id = ids[name];
  if (!id) id = ColumnID::Get(name);
  return id;
}

bool ManyAccounts(Application* app) {
  return app && app->Accounts().size() > 1;
}

// The columns a text line fills.
bool IsTextColumn(const ColumnIDPtr& id) {
  using namespace messagecols;
  return id == Column(kMessage) || id == Column(kCategory) || id == Column(kTimestamp) || id == Column(kDate);
}

constexpr int kTickSlot = msgcat::kTick;

}  // namespace

// Fills the catalogue of columns on offer and the default set. Category, Date and Last Price are
// in the catalogue but not in the default set. With a single account the Account column is left
// out of both.
LayoutMessages2::LayoutMessages2(bool manyAccounts) {
  using namespace messagecols;
  windowKind = QVMessagesWnd2Kind();
  creator = NewQVMessagesWnd2;
  defaultCategory = "Messages";
  const struct {
    const std::string& id;
    const char* caption;
    double width;
  } columns[] = {{kMessage, "Message", 800},         {kCategory, "Category", 70},  {kTimestamp, "Time", 90},
                 {kDate, "Date", 70},                {kAction, "Action", 96},      {kPosition, "Position", 75},
                 {kSymbol, "Symbol", 60},            {kAccount, "Account", 96},    {kPrice, "Price", 110},
                 {kLastPrice, "Last Price", 110},    {kBidTick, "Tick", 30},       {kInside, "Inside Market", 200},
                 {kInsideDepth, "Inside Depth", 140}};
  for (const auto& c : columns) {
    if (c.id == kAccount && !manyAccounts) continue;
    catalogue[Column(c.id)] = ColumnDef(Column(c.id), c.caption, c.width, "Messages");
  }
  std::vector<ColumnSpec> set = {ColumnSpec(Column(kTimestamp), "Time", 83, 0),
                                 ColumnSpec(Column(kAction), "Action", 82, 1),
                                 ColumnSpec(Column(kPosition), "Position", 75, 1),
                                 ColumnSpec(Column(kSymbol), "Symbol", 70, 1)};
  if (manyAccounts) set.emplace_back(Column(kAccount), "Account", 82, 1);
  for (ColumnSpec spec : {ColumnSpec(Column(kPrice), "Price", 110, 1), ColumnSpec(Column(kMessage), "Message", 240, 1),
                          ColumnSpec(Column(kBidTick), "Tick", 72, 1),
                          ColumnSpec(Column(kInside), "Inside Market", 200, 1),
                          ColumnSpec(Column(kInsideDepth), "Inside Depth", 120, 1)})
    set.push_back(spec);
  columnSets["Default"] = std::move(set);
}

// ---- rows

namespace {
const TimePattern kMonthDay{{TimeField::kMonth2}, {TimeField::kLiteralChar, {}, '/'}, {TimeField::kDay2}};
}  // namespace

// Turns a line's texts into typed grid cells, and falls back to the plain text when the line has
// no figures or inside values for that column. Members initialise in declaration order, so line
// must be declared before textRow and time, which read it. A line that is no MessageRow gets time
// 0.
MessageGridRow::MessageGridRow(msgrows::RowPtr l)
    : RowData(0, true),
      line(std::move(l)),
      textRow(dynamic_cast<const SimpleMessageRow*>(line.get()) != nullptr),
      time(dynamic_cast<const MessageRow*>(line.get()) ? static_cast<const MessageRow&>(*line).Time() : 0) {
  using namespace messagecols;
  const auto* message = dynamic_cast<const MessageRow*>(line.get());
  const std::optional<MessageInside>* inside = message ? &message->Inside() : nullptr;
  const std::optional<MessageFigures>* figures = message ? &message->Figures() : nullptr;
  // Prices and positions sort by their numbers, not by their texts.
  auto price = [](double value) {
    auto cell = MakePriceCell(value, {2, 4});
    cell->leadingZero = true;
    return cell;
  };
  for (const auto& [column, text] : line->Cells()) {
    CellPtr cell;
    if (figures && *figures && column == kPosition) {
      auto size = std::make_shared<SizeCell>((*figures)->position);
      size->showZero = true;
      cell = std::move(size);
    } else if (figures && *figures && column == kPrice)
      cell = price((*figures)->price);
    else if (figures && *figures && column == kLastPrice)
      cell = price((*figures)->lastPrice);
    else if (inside && *inside && column == kBidTick)
      cell = std::make_shared<TickCell>((*inside)->tick);
    else if (inside && *inside && column == kInside)
      cell = std::make_shared<InsidePriceCell>(std::pair{(*inside)->bid, (*inside)->ask}, 2, 4);
    else if (inside && *inside && column == kInsideDepth)
      cell = std::make_shared<MessagesDepthCell>(**inside);
    else if (message && column == kTimestamp)
      cell = std::make_shared<TimeCell>(CellTime(CellTicks(time)));  // the exchange zone's, as every grid's
    else if (message && column == kDate)
      cell = std::make_shared<TimeFormatCell>(CellTime(CellTicks(time)), &kMonthDay);
    else
      cell = std::make_shared<StringCell>(text);
    SetCell(Column(column), std::move(cell));
  }
}

// Gives the message text the room of neighbouring columns that a text line leaves empty. With Time
// at 0-83, Action 83-165, Message 165-405, Tick 405-477 and a right edge of 600, Message grows
// over Action and Tick to 83-600, Time keeps 0-83, and Action and Tick become 0-0. Growth stops at
// the next text column, and the right edge counts only if the last column is reached.
std::vector<std::pair<int32_t, int32_t>> MessageGridRow::TextRowSpans(
    const std::vector<ColumnSpec>& columns, const std::vector<std::pair<int32_t, int32_t>>& spans, int32_t rightEdge) {
  const size_t n = std::min(columns.size(), spans.size());
  std::vector<std::pair<int32_t, int32_t>> out(n, {0, 0});
  const ColumnIDPtr& message = Column(messagecols::kMessage);
  for (size_t i = 0; i < n; ++i) {
    if (!IsTextColumn(columns[i].id)) continue;
    if (columns[i].id != message) {
      out[i] = spans[i];
      continue;
    }
    size_t first = i, last = i;
    while (first > 0 && !IsTextColumn(columns[first - 1].id)) --first;
    while (last + 1 < n && !IsTextColumn(columns[last + 1].id)) ++last;
    out[i] = {spans[first].first, last + 1 == n ? std::max(spans[last].second, rightEdge) : spans[last].second};
  }
  return out;
}

void MessageGridRow::DrawRow(const RowDrawArgs& args) {
  if (!textRow || !args.columns || !args.spans) {
    RowData::DrawRow(args);
    return;
  }
  const auto spans = TextRowSpans(*args.columns, *args.spans, args.rowRect.right);
  RowDrawArgs merged = args;
  // Points at the local spans, so the merged arguments are good only for the call below.
  merged.spans = &spans;
  RowData::DrawRow(merged);
}

std::string MessagesDepthCell::GetText() const {
  const auto& [bidLetter, bidDepth, askDepth, askLetter] = value;
  return DepthText({0, 0, 0, bidLetter, bidDepth, askDepth, askLetter});
}

namespace {
// 'U' and 'D' an arrow, 'u' and 'd' a plain triangle, half a line wide, in the text colour.
void DrawChangePicture(CellDrawContext& ctx, char letter, int32_t left, const RECT& rect) {
  if (!ctx.canvas || (letter != 'U' && letter != 'D' && letter != 'u' && letter != 'd')) return;
  // Half the line height, centred: a 16-pixel line gives a picture 8 high, 4 below the top. The
  // lower limit of 1 avoids an empty picture in a very flat row. MessagesDepthCell::Draw reserves
  // the width with the same formula, so change both together.
  const int32_t size = std::max<int32_t>(1, (rect.bottom - rect.top) / 2);
  const int32_t top = rect.top + (rect.bottom - rect.top - size) / 2;
  const uint8_t direction = letter == 'U' || letter == 'u' ? 0 : 2;
  if (letter == 'U' || letter == 'D') {
    if (const auto& pic = nbui::pictures::TriArrowPic::GetShared(ctx.textColor, size, direction))
      pic->Apply(ctx.canvas->GetView(), left, top, RECT{0, 0, size, size});
    return;
  }
  nbui::pictures::SimpleTriPic pic(GraphicsUnits::argb_color(ctx.textColor | 0xFF000000u), direction, 3, 1.0);
  pic.Make(size, size);
  pic.Apply(ctx.canvas->GetView(), left, top, RECT{0, 0, size, size});
}
}  // namespace

// Measures the pieces first, then draws from left to right, moving x on by the measured widths.
// With brackets of 4, a middle of 40 and one picture of 8, the total is 56, so in a cell 120 wide
// drawing starts 32 from the left. Content wider than the cell starts at its left edge.
void MessagesDepthCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  const auto& [bidLetter, bidDepth, askDepth, askLetter] = value;
  const std::string bid = std::to_string(bidDepth), ask = std::to_string(askDepth);
  const int32_t picture = std::max<int32_t>(1, (rect.bottom - rect.top) / 2);
  const bool bidPicture = bidLetter && bidLetter != 'N', askPicture = askLetter && askLetter != 'N';
  const int32_t open = ctx.TextWidth("("), close = ctx.TextWidth(")");
  const int32_t middle = ctx.TextWidth(bid + " x " + ask);
  const int32_t width = open + (bidPicture ? picture : 0) + middle + (askPicture ? picture : 0) + close;
  int32_t x = rect.left + std::max<int32_t>(0, (rect.right - rect.left - width) / 2);
  ctx.Text("(", RECT{x, rect.top, x + open, rect.bottom}, 0);
  x += open;
  if (bidPicture) {
    DrawChangePicture(ctx, bidLetter, x, rect);
    x += picture;
  }
  ctx.Text(bid + " x " + ask, RECT{x, rect.top, x + middle, rect.bottom}, 0);
  x += middle;
  if (askPicture) {
    DrawChangePicture(ctx, askLetter, x, rect);
    x += picture;
  }
  ctx.Text(")", RECT{x, rect.top, x + close, rect.bottom}, 0);
}

// What the trackers add to and drop from: the window's grid rows.
class QVMessagesWnd2::Lines : public msgrows::RowContainer {
 public:
  explicit Lines(QVMessagesWnd2& w) : window(w) {}
  void AddRow(const msgrows::RowPtr& line) override {
    if (!line) return;
    // The lookup makes an empty slot for a new line; a filled slot means the line is already
    // shown, and the second add is ignored. The key is a raw address, which cannot pass to another
    // line while it is listed, because the grid row keeps the line alive.
    auto& row = window.rows_[line.get()];
    if (row) return;
    row = std::make_shared<MessageGridRow>(line);
    window.AddRow(row);
  }
  void RemoveRow(const msgrows::RowPtr& line) override {
    auto it = line ? window.rows_.find(line.get()) : window.rows_.end();
    if (it == window.rows_.end()) return;
    // The grid drops the row before the map does, as erasing first would invalidate the iterator
    // that supplies it. The qualified name calls the base class version directly.
    window.QVColumnedWnd2::RemoveRow(it->second);
    window.rows_.erase(it);
  }
  void UpdateRow(const msgrows::RowPtr&) override {}
  QVMessagesWnd2& window;
};

// Returns null when memory for the object runs out; an exception from the constructor itself still
// gets through.
QVWnd* NewQVMessagesWnd2(nbui::frame::WindowContext& context) { return new (std::nothrow) QVMessagesWnd2(context); }

// Both type names make the same kind of layout. The account count is read when a layout is made,
// which fixes whether that layout has the Account column.
void InstallMessagesWnd() {
  for (const std::string name : {"Messages2", "Messages3"})
    SetSessionLayoutTypeMaker(name, [](nbconfig::QVConfig*, const nbui::frame::LayoutSession& session) {
      return std::make_shared<LayoutMessages2>(session.accounts > 1);
    });
}

// ---- window

QVMessagesWnd2::QVMessagesWnd2(const nbui::frame::WindowContext& context) : nbui::grid::QVColumnedWnd2(context), lines_(std::make_unique<Lines>(*this)) {
  AddEntry("MI", &MI, 0);
  AddEntry("MT", &MT, 0);
  AddEntry("MA", &MA, 0);
  AddEntry("MTI", &MTI, 0);
  AddEntry("TFP", &TFP, 0);
  AddEntry("TFPH", &TFPH, 0);
  AddEntry("TFSL", &TFSL, 0);
  AddEntry("TFMM", &TFMM, 0);
}

// The order matters: attachments go first so that no account message finds the trackers gone, and
// trackers go before the rows and the cache they work on. As a member, lines_ still exists while
// the trackers are destroyed.
QVMessagesWnd2::~QVMessagesWnd2() {
  accountAttachments_.clear();
  trackers_.clear();
  rows_.clear();
  cache_.reset();
}

// A layout of another kind leaves layout_ empty, and the counts then keep their own defaults.
// Defaults from a fitting layout are set before the base Create runs.
bool QVMessagesWnd2::Create(std::shared_ptr<Layout> layout) {
  if (layout && nb_adt::is<LayoutMessages2>(*layout)) layout_ = std::static_pointer_cast<LayoutMessages2>(layout);
  // The live cache, else one made from the window's session (without one: an empty one).
  if (nbbusiness::Application* session = Context().Session())
    cache_ = session->Messages().Cache(true);
  else
    cache_ = MessagesCache::Instance(true, [] { return MessagesCache::Environment{}; });
  if (layout_) {
    // This order is the index order of initialCounts: notices, trading, admin, ticks.
    ValueLong* counts[] = {&MI, &MT, &MA, &MTI};
    for (int i = 0; i < 4; ++i) counts[i]->SetDefault(layout_->initialCounts[i]);
  }
  return QVColumnedWnd2::Create(std::move(layout));
}

std::shared_ptr<Layout> QVMessagesWnd2::GetLayout() {
  if (layout_) return layout_;
  return QVColumnedWnd2::GetLayout();
}

std::shared_ptr<RowData> QVMessagesWnd2::RowOf(const msgrows::RowData* line) const {
  auto it = rows_.find(line);
  return it == rows_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<const TickRow>> QVMessagesWnd2::TickRows() const {
  std::vector<std::shared_ptr<const TickRow>> out;
  if (auto it = trackers_.find(kTickSlot); it != trackers_.end())
    for (const auto& row : it->second->Rows())
      if (auto tick = std::dynamic_pointer_cast<const TickRow>(row)) out.push_back(std::move(tick));
  return out;
}

// The linked settings are loaded before applied_ is taken, so the first filter is the shared one.
// Accounts are attached last, so that an arriving tick finds its tracker. The tick tracker is made
// even without a cache, as its rows come from OnTickEvent.
void QVMessagesWnd2::OnInitialized() {
  QVColumnedWnd2::OnInitialized();
  RefreshLinkedSettings();
  applied_ = CurrentFilter();
  trackers_[kTickSlot] = std::make_unique<msgrows::FIFORowTracker>(*lines_, MTI.value);
  if (cache_)
    for (const auto& [category, count] : {std::pair{msgcat::kNotice, MI.value}, std::pair{msgcat::kTrading, MT.value},
                                          std::pair{msgcat::kAdmin, MA.value}}) {
      auto tracker = std::make_unique<msgrows::FIFORowTracker>(*lines_, count);
      // A category without a source still keeps its tracker, so ApplyCounts can treat it like the
      // others. Moving the unique_ptr into the map leaves the attached raw pointer valid.
      if (msgrows::FIFORowCache* source = cache_->Category(category)) source->Attach(tracker.get());
      trackers_[category] = std::move(tracker);
    }
  ApplyAccounts();
}

void QVMessagesWnd2::ApplyCounts() {
  const std::pair<int, int32_t> counts[] = {{msgcat::kNotice, MI.value},
                                            {msgcat::kTrading, MT.value},
                                            {msgcat::kAdmin, MA.value},
                                            {kTickSlot, MTI.value}};
  for (const auto& [category, count] : counts)
    if (auto it = trackers_.find(category); it != trackers_.end() && it->second->Capacity() != count)
      it->second->SetCapacity(count);
}

// Follows the tick count: zero or less drops the attachments, a positive count attaches this
// window to the session's accounts. The test for existing attachments keeps repeated calls from
// UpdateWnd from attaching twice, which would deliver a tick more than once.
void QVMessagesWnd2::ApplyAccounts() {
  if (MTI.value <= 0) {
    accountAttachments_.clear();
    return;
  }
  if (!accountAttachments_.empty()) return;  // accounts opened later are not added
  Application* app = Context().Session();
  if (!app) return;
  for (const auto& [id, account] : app->Accounts())
    if (account) accountAttachments_.push_back(account->AttachReturningAttachment(this, {QuoteMessages::kRspPosMan}));
}

TickFilter QVMessagesWnd2::CurrentFilter() const {
  TickFilter f;
  f.positions = TFP.value;
  f.phantoms = TFPH.value;
  f.symbols = TFSL.value;
  f.excluded = TFMM.value;
  return f;
}

// Judges the ticks already listed against a changed filter. Rows the old filter rejected were not
// kept, so loosening it brings none of them back. Shares and phantom shares are those held now,
// not those at the time of the tick.
void QVMessagesWnd2::ApplyFilter() {
  TickFilter now = CurrentFilter();
  if (now == applied_) return;
  applied_ = std::move(now);
  auto it = trackers_.find(kTickSlot);
  if (it == trackers_.end()) return;
  msgrows::FIFORowTracker& ticks = *it->second;
  // A copy is needed, since setting the capacity to 0 empties the tracker. The capacity is then
  // restored and passing rows are added in their former order.
  const std::deque<msgrows::RowPtr> kept = ticks.Rows();
  const int capacity = ticks.Capacity();
  ticks.SetCapacity(0);
  ticks.SetCapacity(capacity);
  Account* a = account;
  for (const msgrows::RowPtr& row : kept) {
    const auto* tick = dynamic_cast<const TickRow*>(row.get());
    if (!tick) {
      ticks.AddRow(row);
      continue;
    }
    std::shared_ptr<Position> p = a ? a->FindPosition(tick->Key()) : nullptr;
    const bool shares = p && p->shares != 0, phantoms = p && p->phantomShares != 0;
    if (applied_.Passes(tick->Key(), tick->Participant(), tick->Level(), shares, phantoms)) ticks.AddRow(row);
  }
}

// Counts come first, so that ApplyFilter saves and restores the new tick capacity; the base update
// runs last, on the settled rows.
void QVMessagesWnd2::UpdateWnd() {
  ApplyCounts();
  ApplyAccounts();
  ApplyFilter();
  QVColumnedWnd2::UpdateWnd();
}

void QVMessagesWnd2::HandleMessage(const Message* message) {
  QVColumnedWnd2::HandleMessage(message);
  if (!message || message->type != QuoteMessages::kRspPosMan) return;
  const auto& event = static_cast<const QuoteMessages::MsgRspPosMan&>(*message);
  OnTickEvent(event.text, event.mmid, event.number[2]);
}

// Lists a tick when the tick count is positive, the account's position in the symbol has a nonzero
// total and the filter lets it pass. The test uses applied_ and not the current settings, so new
// and listed ticks follow the same filter until the next UpdateWnd.
void QVMessagesWnd2::OnTickEvent(const std::string& symbol, const std::string& participant, int32_t kind) {
  if (!account || MTI.value <= 0) return;
  std::shared_ptr<Position> p = account->FindPosition(symbol);
  // Widened to 64 bits so that the sum cannot overflow a 32-bit integer.
  if (!p || static_cast<int64_t>(p->shares) + p->phantomShares == 0) return;
  const int32_t level = TickLevelOf(kind);
  if (!applied_.Passes(symbol, participant, level, p->shares != 0, p->phantomShares != 0)) return;
  auto it = trackers_.find(kTickSlot);
  if (it == trackers_.end()) return;
  it->second->AddRow(std::make_shared<TickRow>(participant, kind, level, *p, ManyAccounts(Context().Session())));
}

// Loads the shared tick filter over the window's own values; without a configuration those values
// stay as they are.
void QVMessagesWnd2::RefreshLinkedSettings() {
  QVConfig* c = Config();
  if (!c) return;
  QVConfigSettings& s = *SettingsOf(c);
  std::map<std::string, int32_t> symbols;
  for (const auto& [symbol, level] : s.PM_FilterLevel.entries) symbols[symbol] = static_cast<int32_t>(level.value);
  TFSL.Set(std::move(symbols), false);
  TFP.Set(static_cast<int32_t>(s.PM_OtherStocksLevel.value), false);
  TFPH.Set(static_cast<int32_t>(s.PM_PhantomLevel.value), false);
  TFMM.Set(s.PM_TickExcludedEcns.value, false);
}

void QVMessagesWnd2::StoreLinkedSettings() {
  QVConfig* c = Config();
  if (!c) return;
  QVConfigSettings& s = *SettingsOf(c);
  // Negative levels become 0 before the cast; -1 would otherwise turn into 4294967295.
  s.PM_OtherStocksLevel.Set(static_cast<uint32_t>(std::max(0, TFP.value)), true);
  s.PM_PhantomLevel.Set(static_cast<uint32_t>(std::max(0, TFPH.value)), true);
  s.PM_TickExcludedEcns.Set(TFMM.value, true);
  // Symbols are collected first and removed afterwards, as removing entries while walking them
  // could invalidate the loop. Without this step a symbol deleted on the page would come back at
  // the next load.
  std::vector<std::string> gone;
  for (const auto& [symbol, level] : s.PM_FilterLevel.entries)
    if (!TFSL.value.count(symbol)) gone.push_back(symbol);
  for (const std::string& symbol : gone) s.PM_FilterLevel.Remove(symbol);
  for (const auto& [symbol, level] : TFSL.value) s.PM_FilterLevel.Put(symbol, static_cast<uint32_t>(level));
}

// Takes a short path when the timestamp column is the single sort key: it compares the stored
// numbers instead of cells and settles equal times by row sequence. The exact type test makes the
// static casts valid. The result is -1 or 1 and not a difference, which might not fit an int.
int QVMessagesWnd2::CompareRows(const Row& a, const Row& b) {
  const std::vector<ColumnSpec>& sort = GridImpl().SortColumns();
  if (sort.size() != 1 || sort[0].id != Column(messagecols::kTimestamp) || sort[0].sort != 0 || !a || !b)
    return QVColumnedWnd2::CompareRows(a, b);
  // Every row of this window is a MessageGridRow; the type check costs a compare.
  if (typeid(*a) != typeid(MessageGridRow) || typeid(*b) != typeid(MessageGridRow))
    return QVColumnedWnd2::CompareRows(a, b);
  const int64_t x = static_cast<const MessageGridRow&>(*a).time, y = static_cast<const MessageGridRow&>(*b).time;
  if (x != y) return x < y ? -1 : 1;
  return a->CompareSequence(*b);
}

void QVMessagesWnd2::AppendSettingsMenu(CMenu& menu, UINT flags, POINT point) {
  QVColumnedWnd2::AppendSettingsMenu(menu, flags, point);
  menu.AppendMenu(MF_STRING, kCmdChangeRows, "Change Rows");
  menu.AppendMenu(MF_STRING, kCmdChangeTickFilter, "Change Tick Filter");
}

BOOL QVMessagesWnd2::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (id == kCmdChangeRows || id == kCmdChangeTickFilter) {
    // These names must match the ones AddSettingsPages gives to the pages.
    OpenSettingsDialog(id == kCmdChangeRows ? "Rows" : "Ticks");
    return TRUE;
  }
  return QVColumnedWnd2::OnCommand(wParam, lParam);
}

void QVMessagesWnd2::AddSettingsPages(SettingsPageList& pages, CWnd* parent) {
  QVColumnedWnd2::AddSettingsPages(pages, parent);
  // Both pages go in at the front, so the one inserted last ends up first: Rows, Ticks, then the
  // base class's pages.
  pages.emplace(pages.begin(), "Ticks", std::make_shared<MessagesTicksPage>(*this));
  pages.emplace(pages.begin(), "Rows", std::make_shared<MessagesRowsPage>(*this));
}

}  // namespace nbui::messages
