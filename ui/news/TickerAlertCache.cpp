/*
 * Turns each alert line from the service into a grid row, keeps it in a bounded queue and passes
 * it on to the attached windows. Requests share one cache through a weak slot, and a new cache is
 * made only when none is alive. The cache reaches the service and the trader's entitlements
 * through a feed, which it owns when made for a session and merely points to otherwise. Lines are
 * checked against the entitlements on arrival, before a row is built, so the windows filter only
 * what the trader may see.
 */
#include "ui/news/TickerAlertCache.h"

#include "Business/Application.h"
#include "Business/news/ServiceTickerAlert.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "net/InternalMessages.h"
#include "ui/frame/groups/Group.h"
#include "ui/grid/GridCells.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observable;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::ObserverSet;

using nbui::frame::GroupManager;

using nbui::grid::ColumnID;
using nbui::grid::ColumnIDPtr;
using nbui::grid::DayTimeCell;
using nbui::grid::PriceCell;
using nbui::grid::RowData;
using nbui::grid::SizeCell;
using nbui::grid::StringCell;
using nbui::grid::SymbolCell;
using nbui::grid::SymbolRowMixin;
namespace GridColor = nbui::grid::GridColor;
using nbnet::EditMessage;
using nbnet::MakeMessage;

namespace nbui::news {

namespace TickerAlertMessages = nbnews::TickerAlertMessages;

using TickerAlertMessages::MsgAlertQuoteLine;

namespace tacols {
const ColumnIDPtr COL_SYMBOL = ColumnID::Get("COL_SYMBOL");
const ColumnIDPtr COL_PRICE = ColumnID::Get("COL_PRICE");
const ColumnIDPtr COL_CHANGE = ColumnID::Get("COL_CHANGE");
const ColumnIDPtr COL_TYPE = ColumnID::Get("COL_TYPE");
const ColumnIDPtr COL_RECTS = ColumnID::Get("COL_RECTS");
const ColumnIDPtr COL_VOLUME = ColumnID::Get("COL_VOLUME");
const ColumnIDPtr COL_TIME = ColumnID::Get("COL_TIME");
const ColumnIDPtr COL_MARKET = ColumnID::Get("COL_MARKET");
const ColumnIDPtr COL_UPCIND = ColumnID::Get("COL_UPCIND");
const ColumnIDPtr COL_HIGHHIT = ColumnID::Get("COL_HIGHHIT");
const ColumnIDPtr COL_LOWHIT = ColumnID::Get("COL_LOWHIT");
}  // namespace tacols

namespace {

// Weak, so the slot does not keep the cache alive: once the last holder lets go, lock() gives null
// and the next request makes a new cache, even while the old one still waits for its queued
// delete.
std::weak_ptr<TickerAlertCache>& CacheSlot() {
  static std::weak_ptr<TickerAlertCache> slot;
  return slot;
}

// Up to 6 decimals, at least 2, ',' between thousands.
std::shared_ptr<PriceCell> AlertPriceCell(double value, bool change) {
  auto cell = std::make_shared<PriceCell>(value, std::pair<int32_t, int32_t>{2, 6});
  cell->showPlus = change;
  cell->leadingZero = change;
  return cell;
}

// A whole number with ',' between thousands, 0 shown.
std::shared_ptr<SizeCell> CountCell(int64_t value) {
  auto cell = std::make_shared<SizeCell>(value);
  cell->showZero = true;
  return cell;
}

// The entitlement a one-letter market needs; empty for a market that is not checked.
std::string EntitlementOf(const std::string& market) {
  if (market.size() != 1) return {};
  switch (market[0]) {
    case 'N':
      return "NYSE";
    case 'A':
      return "AMEX";
    case 'Q':
      return "NASDAQ";
    case 'O':
      return "OTCBB";
    default:
      return {};
  }
}

}  // namespace

namespace {

// The session's ticker alert connection and its trader's entitlements; the session outlives
// the windows that hold the cache.
class SessionTickerAlerts : public TickerAlertFeed {
 public:
  explicit SessionTickerAlerts(nbbusiness::Application& session) : session_(session) {}
  Observable* Service() override { return session_.TickerAlertService(); }
  std::shared_ptr<void> Start() override {
    return session_.TickerAlertService() ? session_.StartService(session_.TickerAlertService()) : nullptr;
  }
  bool Entitled(const std::string& name) override {
    // The configuration is looked up for each question, so a changed one counts from the next line
    // on. Without a configuration no entitlement is held.
    nbconfig::QVConfig* config = session_.CurrentConfig();
    return config && config->Rights().HasEntitlement(name);
  }

 private:
  nbbusiness::Application& session_;
};

}  // namespace

// ---- row ---------------------------------------------------------------------------------

std::string TickerAlertRow::KindText(int32_t kind) {
  switch (kind) {
    case 1:
      return "High";
    case 2:
      return "Low";
    case 3:
      return "15m High";
    case 4:
      return "15m Low";
    default:
      return {};
  }
}

// The row keeps its own line, field by field, because windows match their filters against it long
// after the message was handled. A field added to the message must be copied here too before a
// cell or a filter can use it.
TickerAlertRow::TickerAlertRow(const MsgAlertQuoteLine& l) : RowData(0, true), SymbolRowMixin(l.symbol) {
  line.symbol = l.symbol;
  line.kind = l.kind;
  line.price = l.price;
  line.change = l.change;
  line.firstNumber = l.firstNumber;
  line.secondNumber = l.secondNumber;
  line.market = l.market;
  line.flag = l.flag;
  line.volume = l.volume;
  line.time = l.time;
  line.highHits = l.highHits;
  line.lowHits = l.lowHits;
  SetCell(tacols::COL_SYMBOL, std::make_shared<SymbolCell>(line.symbol));
  SetCell(tacols::COL_PRICE, AlertPriceCell(line.price, false));
  SetCell(tacols::COL_CHANGE, AlertPriceCell(line.change, true));
  SetCell(tacols::COL_TIME, std::make_shared<DayTimeCell>(line.time));
  SetCell(tacols::COL_VOLUME, CountCell(static_cast<int64_t>(line.volume)));
  // A line of an unknown kind gets no type cell but is still kept as a row.
  if (const std::string kind = KindText(line.kind); !kind.empty())
    SetCell(tacols::COL_TYPE, std::make_shared<StringCell>(kind, 0x25));  // centred, one line
  SetCell(tacols::COL_MARKET, std::make_shared<StringCell>(line.market));
  SetCell(tacols::COL_HIGHHIT, CountCell(line.highHits));
  SetCell(tacols::COL_LOWHIT, CountCell(line.lowHits));
}

// Goes by the same four kinds as KindText; a new kind needs a case in both, or it shows the
// default colour or no type.
uint32_t TickerAlertRow::GetTextColor() const {
  switch (line.kind) {
    case 1:
      return 0x1000006;
    case 2:
      return 0x100000A;
    case 3:
      return 0x1000008;
    case 4:
      return 0x100000D;
    default:
      return GridColor::kDefault;
  }
}

void TickerAlertRow::OnDoubleClick() {
  SetSymHereDefault();
  // The focus group of the groups the symbol went to.
  if (auto& target = TargetGroup())
    if (std::shared_ptr<nbui::frame::Group> group = target(); group && group->Manager()) group->Manager()->ActivateFocusGroup();
}

// ---- cache -------------------------------------------------------------------------------

std::shared_ptr<TickerAlertCache> TickerAlertCache::Instance(TickerAlertFeed& feed) {
  // A live cache wins over the feed passed in, which is then not used at all.
  if (std::shared_ptr<TickerAlertCache> live = CacheSlot().lock()) return live;
  return Made(nullptr, &feed);
}

std::shared_ptr<TickerAlertCache> TickerAlertCache::ForSession(nbbusiness::Application* session) {
  if (std::shared_ptr<TickerAlertCache> live = CacheSlot().lock()) return live;
  if (!session) return Made(nullptr, nullptr);
  auto feed = std::make_unique<SessionTickerAlerts>(*session);
  // The plain pointer is taken before the move, which leaves feed null.
  TickerAlertFeed* kept = feed.get();
  return Made(std::move(feed), kept);
}

std::shared_ptr<TickerAlertCache> TickerAlertCache::Made(std::unique_ptr<TickerAlertFeed> own, TickerAlertFeed* feed) {
  // Deleted on its own thread, where its queued calls are.
  std::shared_ptr<TickerAlertCache> cache(new TickerAlertCache(std::move(own), feed),
                                          [](TickerAlertCache* c) { Observer::QueueDelete(c); });
  CacheSlot() = cache;
  return cache;
}

TickerAlertCache::TickerAlertCache(std::unique_ptr<TickerAlertFeed> own, TickerAlertFeed* feed)
    : ownFeed_(std::move(own)), feed_(feed) {
  Observable* service = feed_ ? feed_->Service() : nullptr;
  if (!service) return;
  // Attaching comes before starting, so a line sent as soon as the connection starts is not
  // missed. Without a service neither happens, and the cache simply stays empty.
  serviceAttachment_ = service->AttachReturningAttachment(this, {ObserverSet::kAll});
  starter_ = feed_->Start();
}

// Detaches before letting the starter go, so nothing the service sends while stopping reaches a
// cache that is being taken down.
TickerAlertCache::~TickerAlertCache() {
  serviceAttachment_ = attachment();
  starter_.reset();
}

void TickerAlertCache::HandleMessage(const Message* message) {
  if (message->type != TickerAlertMessages::kAlertQuoteLine) return;
  const auto& line = *static_cast<const MsgAlertQuoteLine*>(message);
  // A line of market "N" needs "NYSE"; without that entitlement, or without a feed to ask, it is
  // dropped here and reaches no window. The check is made once, on arrival, so rows already kept
  // stay when entitlements change later.
  if (const std::string name = EntitlementOf(line.market); !name.empty()) {
    if (!feed_ || !feed_->Entitled(name)) return;
  }
  Add(line);
}

// The 1,001st row pushes out the oldest, which lives on while a window still holds it. The row is
// stored before the windows are told, so if no message can be made it is still there for a
// window's next refill.
void TickerAlertCache::Add(const MsgAlertQuoteLine& line) {
  auto row = std::make_shared<TickerAlertRow>(line);
  rows_.push_back(row);
  while (rows_.size() > kCapacity) rows_.pop_front();
  NBPtr::buffer_ptr note = MakeMessage<MsgRspNewLine>();
  if (auto* m = EditMessage<MsgRspNewLine>(note)) m->row = std::move(row);
  if (note) Notify(note);
}

}  // namespace nbui::news
