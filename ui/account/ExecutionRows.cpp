/*
 * Fills the cells of execution lines and adds up their figures in a sum line. A line is built
 * either from a plain execution or from a leg, which carries its own quantity, price, state and
 * requirements and may have no execution behind it. The Leg functions compute the five money
 * figures; a leg line keeps them, so the sum line can add them without computing them again. A leg
 * line also remembers what it showed, so ShowsLeg can tell whether it is still current and
 * RefillFromLeg can renew it in place. Sums accumulate from ResetSums on, so a new round of adding
 * has to start there.
 */
#include "ui/account/ExecutionRows.h"

#include <algorithm>
#include <cmath>

#include "Business/Application.h"
#include "Business/orders/BPAmount.h"
#include "Business/orders/Execution.h"
#include "Business/orders/SymData.h"
#include "Business/secmaster/OptionSymbol.h"
#include "runtime/TimeZoneInfo.h"

using nborders::Execution;
using nborders::IsBuySide;
using nborders::SymData;
namespace bpm = nbaccounts::bpm;

using nbui::grid::CellDrawContext;
using nbui::grid::CharCell;
using nbui::grid::ColumnID;
using nbui::grid::ColumnIDPtr;
using nbui::grid::DoubleCell;
using nbui::grid::ExecutionTimeCell;
using nbui::grid::LongCell;
using nbui::grid::QtyCell;
using nbui::grid::RowData;
using nbui::grid::SideCell;
using nbui::grid::StringCell;
using nbui::grid::SymbolRowMixin;
using nbui::grid::TimeCell;
using plat::RECT;
using nbbusiness::Application;
namespace nbui::account {

using nbrt::CurrentUtcDay;
using nbrt::DateTimeParts;
using nbrt::MarketTimeZone;

namespace OptionInfoTexts = nbsecmaster::OptionInfoTexts;

namespace executions {
// The shared column identifiers are looked up once, during static initialisation; the fill methods
// below use them as cell keys.
const ColumnIDPtr COL_EXECUTIONID = ColumnID::Get("COL_EXECUTIONID");
const ColumnIDPtr COL_PARENTREFERENCEID = ColumnID::Get("COL_PARENTREFERENCEID");
const ColumnIDPtr COL_INSTRUMENT = ColumnID::Get("COL_INSTRUMENT");
const ColumnIDPtr COL_EXECUTIONSOURCE = ColumnID::Get("COL_EXECUTIONSOURCE");
const ColumnIDPtr COL_STRATEGYGROUP = ColumnID::Get("COL_STRATEGYGROUP");
const ColumnIDPtr COL_EXECUTIONHEDGETYPE = ColumnID::Get("COL_EXECUTIONHEDGETYPE");
const ColumnIDPtr COL_INTRADAYREQUIREMENT = ColumnID::Get("COL_INTRADAYREQUIREMENT");
const ColumnIDPtr COL_INITIALREQUIREMENT = ColumnID::Get("COL_INITIALREQUIREMENT");
const ColumnIDPtr COL_NIGHTMAINTREQUIREMENT = ColumnID::Get("COL_NIGHTMAINTREQUIREMENT");
const ColumnIDPtr COL_TOTALPRICE = ColumnID::Get("COL_TOTALPRICE");
const ColumnIDPtr COL_OVERNIGHTTOTALPRICE = ColumnID::Get("COL_OVERNIGHTTOTALPRICE");
const ColumnIDPtr COL_PRICE = ColumnID::Get("COL_PRICE");
const ColumnIDPtr COL_OVERNIGHTPRICE = ColumnID::Get("COL_OVERNIGHTPRICE");
const ColumnIDPtr COL_QTY = ColumnID::Get("COL_QTY");
const ColumnIDPtr COL_SIDE = ColumnID::Get("COL_SIDE");
const ColumnIDPtr COL_ISOPENING = ColumnID::Get("COL_ISOPENING");
const ColumnIDPtr COL_LIQUIDITY = ColumnID::Get("COL_LIQUIDITY");
const ColumnIDPtr COL_MARKET = ColumnID::Get("COL_MARKET");
const ColumnIDPtr COL_CONTRA = ColumnID::Get("COL_CONTRA");
const ColumnIDPtr COL_TIME = ColumnID::Get("COL_TIME");
const ColumnIDPtr COL_CLOSINGEXEC = ColumnID::Get("COL_CLOSINGEXEC");
const ColumnIDPtr COL_HEDGEPIN = ColumnID::Get("COL_HEDGEPIN");
const ColumnIDPtr COL_HEDGECOVERED = ColumnID::Get("COL_HEDGECOVERED");

// The boundary between overnight and today's executions for the time cell. Without a session the
// current UTC day stands in for the trading day.
int64_t SessionStart(const Application* session) { return session ? session->TradingDayTime(false) : CurrentUtcDay(); }

const char* DirectionText(uint8_t state) {
  switch (state) {
    case bpm::kClosing: return "Closing";
    case bpm::kOpening: return "Opening";
    case bpm::kHeld: return "Opened";
    case bpm::kReserved: return "To Close";
    case bpm::kClosedToday: return "Closed";
    default: return "";
  }
}

// The position in the table is the code: 0 gives "credit spread", 7 "unhedged", and 8 or more
// "other". Reordering the texts changes the meaning of every code.
const char* HedgeTypeText(uint8_t hedgeType) {
  static constexpr const char* kTexts[] = {"credit spread", "debit spread",    "covered call",   "covered put",
                                           "strangle",      "protective call", "protective put", "unhedged"};
  return hedgeType < std::size(kTexts) ? kTexts[hedgeType] : "other";
}

// The hidden-leg mark wins over the other two. Only a reportFlag of 1 counts as historical, so a
// mock execution, with flag 2, is worded like an ordinary one.
const char* SourceText(const Execution& e) {
  const bool historical = e.reportFlag == 1;
  if (e.fromHiddenLeg) return "Intraday External";
  if (historical) return e.isOvernight ? "Overnight" : "Intraday (H)";
  return e.isOvernight ? "Overnight-Not Historical" : "Intraday";
}

bool IsMockExecution(const Execution& e) { return e.reportFlag == 2; }

// Without symbol data the factor is 1, which leaves quantity times price unchanged.
double Multiplier(const SymData* s) { return s ? s->Multiplier() : 1; }

double Sign(char side) { return IsBuySide(side) ? 1.0 : -1.0; }

double SecondPrice(const Execution& e) { return e.GetAltPrice(); }

namespace {
// An uncovered leg is charged the larger of its two requirements, a covered one the covered figure
// alone, and dayFraction takes its share off. With 200 covered, 500 uncovered and a fraction of
// 0.25, that is 375 uncovered and 150 covered.
double Intraday(const bpm::ModelExec& g) {
  const double base = g.covered ? g.reqCovered : std::max(g.reqUncovered, g.reqCovered);
  return base * (1 - g.dayFraction);
}
// Chooses as Intraday does, but from the mnt figures and without dayFraction: LegInitial applies
// the fraction itself and LegMaintenance uses the full amount.
double InitialBase(const bpm::ModelExec& g) { return g.covered ? g.mntCovered : std::max(g.mntUncovered, g.mntCovered); }
// A leg without an execution counts as not overnight.
bool Overnight(const bpm::ModelExec& g) { return g.execution && g.execution->isOvernight; }
const SymData* SymOf(const bpm::ModelExec& g) { return g.execution ? g.execution->symData.get() : nullptr; }
}  // namespace

// An opening leg is charged even if its execution is marked overnight; in the remaining states the
// overnight mark makes the figure 0. A closing leg needs nothing.
double LegRequirement(const bpm::ModelExec& g) {
  if (g.state == bpm::kClosing) return 0;
  if (g.state == bpm::kOpening) return Intraday(g);
  return Overnight(g) ? 0 : Intraday(g);
}

// Together with LegMaintenance this splits one base amount by the overnight mark, so at most one
// of the two is not 0. For a held leg with a base of 400 and a dayFraction of 0.25, the initial
// figure is 300 if it is not overnight; if it is, the maintenance figure is 400.
double LegInitial(const bpm::ModelExec& g) {
  if (Overnight(g) || g.state == bpm::kClosedToday || g.state == bpm::kClosing) return 0;
  return InitialBase(g) * (1 - g.dayFraction);
}

double LegMaintenance(const bpm::ModelExec& g) {
  return Overnight(g) && g.state != bpm::kClosing ? InitialBase(g) : 0;
}

// Buys count as positive and sells as negative: 100 at 10 with a multiplier of 1 gives 1000 bought
// and -1000 sold.
double LegTotal(const bpm::ModelExec& g) { return g.quantity * g.price * Multiplier(SymOf(g)) * Sign(g.side); }

double LegOvernightTotal(const bpm::ModelExec& g) {
  // Depends on the numeric order of the states: kOpening and whatever is numbered below it have no
  // overnight value. The execution is needed for its second price.
  if (g.state <= bpm::kOpening || !g.execution) return 0;
  return SecondPrice(*g.execution) * g.quantity * Multiplier(SymOf(g)) * Sign(g.side);
}
}  // namespace executions

using namespace executions;

namespace {
std::shared_ptr<DoubleCell> Two(double v) { return std::make_shared<DoubleCell>(v, 2, 2); }
std::shared_ptr<DoubleCell> TwoToFour(double v) { return std::make_shared<DoubleCell>(v, 2, 4); }
std::shared_ptr<StringCell> Text(std::string s) { return std::make_shared<StringCell>(std::move(s)); }
std::shared_ptr<LongCell> Number(int32_t v) { return std::make_shared<LongCell>(v); }
char SideLetter(char side) { return IsBuySide(side) ? 'B' : 'S'; }
// Collects the identifiers before removing anything, so that RemoveCell does not change the cells
// while they are being walked.
void ClearCells(RowData& row) {
  std::vector<ColumnIDPtr> ids;
  for (const auto& [key, cell] : row.Cells()) ids.push_back(cell.first);
  for (const auto& id : ids) row.RemoveCell(id);
}
// Returns a reference, so the empty result has to be a static that outlives the call.
const std::string& SymbolOf(const Execution* e) {
  static const std::string none;
  return e && e->symData ? e->symData->symbol : none;
}
}  // namespace

// ---- the time cell -----------------------------------------------------------------------------

std::string ExecutionRow::ExecutionTimeCell::GetText() const {
  const int64_t ticks = Ticks();
  // Tested before the session start, because 0 would otherwise read as "Overnight".
  if (ticks == 0) return {};
  if (ticks <= SessionStart(session_)) return "Overnight";
  const DateTimeParts parts = DateTimeParts::FromUtc(ticks, MarketTimeZone());
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", parts.time.hours, parts.time.minutes, parts.time.seconds);
  return buf;
}

void ExecutionRow::ExecutionTimeCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  // Draws through a temporary TimeCell over the same value, so the picture follows that class and
  // not the GetText above.
  TimeCell(value).Draw(ctx, rect);
}

// ---- execution rows ----------------------------------------------------------------------------

ExecutionRow::ExecutionRow(std::shared_ptr<Execution> e, bool full, const Application* session)
    : RowData(0, true),
      SymbolRowMixin(SymbolOf(e.get())),
      execution(std::move(e)),
      fullInstrument(full),
      session_(session) {
  // The bases are initialised before the members, so SymbolOf has read the pointer before it is
  // moved into execution. A null execution leaves the line without cells.
  if (execution) FillFromExecution(*execution);
}

ExecutionRow::ExecutionRow(const bpm::ModelExec& g, bool full, const Application* session)
    : RowData(0, true),
      SymbolRowMixin(SymbolOf(g.execution.get())),
      leg(std::make_shared<bpm::ModelExec>(g)),
      execution(g.execution),
      fullInstrument(full),
      session_(session) {
  // The line keeps its own copy of the leg, which ShowsLeg later compares with the caller's
  // current one.
  FillFromModelExec(*leg);
}

// The short form leaves out the symbol: an option gives its description alone and anything else
// "Stock". The full form puts the underlier before an option's description, and is empty without
// symbol data.
std::string ExecutionRow::InstrumentText(const SymData* s, bool full) {
  if (!s) return full ? std::string() : "Stock";
  if (s->option) {
    const std::string description = OptionInfoTexts::GetDescription(*s->option);
    return full ? s->UnderlierOrSelf() + " " + description : description;
  }
  return full ? s->symbol : "Stock";
}

// A plain execution has no strategy, hedge or cover information, so those cells are blank and the
// initial and maintenance figures are 0. Cells left from an earlier fill are removed first.
void ExecutionRow::FillFromExecution(const Execution& e) {
  ClearCells(*this);
  const SymData* s = e.symData.get();
  SetCell(COL_INSTRUMENT, Text(InstrumentText(s, fullInstrument)));
  SetCell(COL_EXECUTIONID, Number(e.sequence));
  SetCell(COL_PARENTREFERENCEID, Number(e.orderId));
  SetCell(COL_EXECUTIONSOURCE, Text(SourceText(e)));
  SetCell(COL_STRATEGYGROUP, Text(std::string()));
  SetCell(COL_EXECUTIONHEDGETYPE, Text(std::string()));
  SetCell(COL_INTRADAYREQUIREMENT, Two(e.isOvernight ? 0 : e.bpValue));
  SetCell(COL_INITIALREQUIREMENT, Two(0));
  SetCell(COL_NIGHTMAINTREQUIREMENT, Two(0));
  SetCell(COL_TOTALPRICE, Two(e.GetSignedValue()));
  SetCell(COL_OVERNIGHTTOTALPRICE, Two(e.GetSignedCostValue()));
  SetCell(COL_PRICE, TwoToFour(e.GetPrice()));
  SetCell(COL_OVERNIGHTPRICE, TwoToFour(SecondPrice(e)));
  // Shown without a sign, as the side column carries the direction.
  SetCell(COL_QTY, std::make_shared<QtyCell>(std::abs(static_cast<double>(e.shares))));
  SetCell(COL_SIDE, std::make_shared<SideCell>(SideLetter(e.side)));
  SetCell(COL_ISOPENING, Text(e.isOpening ? "Opening" : "Closing"));
  SetCell(COL_LIQUIDITY, std::make_shared<CharCell>(static_cast<unsigned char>(e.liquidity)));
  SetCell(COL_MARKET, Text(e.market));
  SetCell(COL_CONTRA, Text(e.contra));
  SetCell(COL_TIME, std::make_shared<ExecutionTimeCell>(e.time, session_));
  SetCell(COL_CLOSINGEXEC, Number(e.closedBy));
  SetCell(COL_HEDGEPIN, Text(std::string()));
  SetCell(COL_HEDGECOVERED, Text(std::string()));
}

namespace {
// Executions are compared by address only, so a change inside the same execution goes unnoticed
// here; ShowsFill covers that. A field added to the leg and shown by the line has to be added here
// too, or the line would pass as current with an old value.
bool SameLeg(const bpm::ModelExec& a, const bpm::ModelExec& b) {
  return a.execution == b.execution && a.name == b.name && a.price == b.price && a.quantity == b.quantity &&
         a.reqCovered == b.reqCovered && a.mntCovered == b.mntCovered && a.reqUncovered == b.reqUncovered &&
         a.mntUncovered == b.mntUncovered && a.dayFraction == b.dayFraction && a.id == b.id &&
         a.orderNumber == b.orderNumber && a.closingOrder == b.closingOrder && a.strategy == b.strategy &&
         a.side == b.side && a.state == b.state && a.covered == b.covered && a.fixed == b.fixed;
}
}  // namespace

// Copies the execution's values that a leg line shows, because the object may change while its
// address stays the same. The order id is absent, since leg lines take that number from the leg. A
// newly shown execution field belongs both here and in ShowsFill.
ExecutionRow::FillShown ExecutionRow::ShownOf(const Execution* e) {
  FillShown f;
  if (!e) return f;
  f.symData = e->symData;
  f.market = e->market;
  f.contra = e->contra;
  f.time = e->time;
  f.altPrice = SecondPrice(*e);
  f.sequence = e->sequence;
  f.closedBy = e->closedBy;
  f.liquidity = e->liquidity;
  f.reportFlag = e->reportFlag;
  f.fromHiddenLeg = e->fromHiddenLeg;
  f.isOvernight = e->isOvernight;
  return f;
}

// False for a line built from a plain execution, which has no leg to compare.
bool ExecutionRow::ShowsLeg(const bpm::ModelExec& g, bool full) const {
  return leg && full == fullInstrument && SameLeg(*leg, g) && ShowsFill(g.execution.get());
}

bool ExecutionRow::ShowsFill(const Execution* e) const {
  // A leg without an execution matches only the default snapshot, which is what ShownOf records
  // for null.
  if (!e) return fillShown_ == FillShown{};
  const FillShown& f = fillShown_;
  return f.symData.get() == e->symData.get() && f.market == e->market && f.contra == e->contra && f.time == e->time &&
         f.altPrice == SecondPrice(*e) && f.sequence == e->sequence && f.closedBy == e->closedBy &&
         f.liquidity == e->liquidity && f.reportFlag == e->reportFlag && f.fromHiddenLeg == e->fromHiddenLeg &&
         f.isOvernight == e->isOvernight;
}

// Renews the cells while the line object stays the same. A leg of another execution is refused
// with nothing changed, because the symbol and the execution were fixed when the line was made.
bool ExecutionRow::RefillFromLeg(const bpm::ModelExec& g) {
  if (!leg || g.execution != execution) return false;
  leg = std::make_shared<bpm::ModelExec>(g);
  FillFromModelExec(*leg);
  return true;
}

void ExecutionRow::FillFromModelExec(const bpm::ModelExec& g) {
  // Stands in for a missing execution, so the cells below can read x without testing for null each
  // time.
  static const Execution blank(nullptr, nullptr);
  const Execution& x = g.execution ? *g.execution : blank;
  // Taken in the same step as the cells, so the snapshot matches what they show.
  fillShown_ = ShownOf(g.execution.get());
  const SymData* s = x.symData.get();
  ClearCells(*this);
  SetCell(COL_INSTRUMENT, Text(InstrumentText(s, fullInstrument)));
  SetCell(COL_EXECUTIONID, Number(x.sequence));
  SetCell(COL_PARENTREFERENCEID, Number(g.orderNumber));
  SetCell(COL_EXECUTIONSOURCE, Text(SourceText(x)));
  SetCell(COL_STRATEGYGROUP, Text(g.name));
  SetCell(COL_EXECUTIONHEDGETYPE, Text(HedgeTypeText(g.strategy)));
  // Kept in the line for AddLegFigures, and computed by the same five functions as AddModelExec,
  // so both ways of summing agree with the cells.
  figures_ = {LegRequirement(g), LegInitial(g), LegMaintenance(g), LegTotal(g), LegOvernightTotal(g)};
  SetCell(COL_INTRADAYREQUIREMENT, Two(figures_.requirement));
  SetCell(COL_INITIALREQUIREMENT, Two(figures_.initial));
  SetCell(COL_NIGHTMAINTREQUIREMENT, Two(figures_.maintenance));
  SetCell(COL_TOTALPRICE, Two(figures_.total));
  SetCell(COL_OVERNIGHTTOTALPRICE, Two(figures_.overnight));
  SetCell(COL_PRICE, TwoToFour(g.price));
  SetCell(COL_OVERNIGHTPRICE, TwoToFour(SecondPrice(x)));
  SetCell(COL_QTY, std::make_shared<QtyCell>(g.quantity));
  SetCell(COL_SIDE, std::make_shared<SideCell>(SideLetter(g.side)));
  SetCell(COL_ISOPENING, Text(DirectionText(g.state)));
  SetCell(COL_LIQUIDITY, std::make_shared<CharCell>(static_cast<unsigned char>(x.liquidity)));
  SetCell(COL_MARKET, Text(x.market));
  SetCell(COL_CONTRA, Text(x.contra));
  SetCell(COL_TIME, std::make_shared<ExecutionTimeCell>(x.time, session_));
  // A leg closed today names the closer recorded in its execution; in the other states the number
  // comes from the leg itself.
  SetCell(COL_CLOSINGEXEC, Number(g.state == bpm::kClosedToday ? x.closedBy : g.closingOrder));
  SetCell(COL_HEDGEPIN, Text(g.fixed ? "Pin" : ""));
  SetCell(COL_HEDGECOVERED, Text(g.covered ? "" : "uncovered"));
}

// ---- the sum row -------------------------------------------------------------------------------

ExecutionSumRow::ExecutionSumRow(bool withRequirements)
    : RowData(0, false),
      requirementSum(Two(0)),
      initialSum(Two(0)),
      maintenanceSum(Two(0)),
      totalPriceSum(Two(0)),
      totalPriceOvernightSum(Two(0)),
      withRequirements(withRequirements) {
  ResetSums();
}

// Sets the same five cell objects to zero and puts them back, so the pointers Add writes through
// remain those the line shows. Without requirements the first three still accumulate but have no
// column.
void ExecutionSumRow::ResetSums() {
  for (auto* cell : {&requirementSum, &initialSum, &maintenanceSum, &totalPriceSum, &totalPriceOvernightSum})
    (*cell)->value = 0;
  ClearCells(*this);
  if (withRequirements) {
    SetCell(COL_INTRADAYREQUIREMENT, requirementSum);
    SetCell(COL_INITIALREQUIREMENT, initialSum);
    SetCell(COL_NIGHTMAINTREQUIREMENT, maintenanceSum);
  }
  SetCell(COL_TOTALPRICE, totalPriceSum);
  SetCell(COL_OVERNIGHTTOTALPRICE, totalPriceOvernightSum);
}

void ExecutionSumRow::Add(double requirement, double initial, double maintenance, double total, double overnight) {
  // A cell is written only when its value changes (zero figures mark nothing for redrawing).
  auto add = [](DoubleCell& cell, double v) {
    // A NaN is not equal to 0, so it is added and the sum stays NaN until ResetSums.
    if (v != 0) cell.SetIfChanged(cell.value + v);
  };
  add(*requirementSum, requirement);
  add(*initialSum, initial);
  add(*maintenanceSum, maintenance);
  add(*totalPriceSum, total);
  add(*totalPriceOvernightSum, overnight);
}

void ExecutionSumRow::AddExecution(const Execution& e) {
  // Must repeat the choices of FillFromExecution, including 0 for the requirement of an overnight
  // execution, so that the sum equals its column.
  Add(e.isOvernight ? 0 : e.bpValue, 0, 0, e.GetSignedValue(), e.GetSignedCostValue());
}

void ExecutionSumRow::AddModelExec(const bpm::ModelExec& g) {
  Add(LegRequirement(g), LegInitial(g), LegMaintenance(g), LegTotal(g), LegOvernightTotal(g));
}

// For a leg line that has already been filled: adds its stored figures instead of working them out
// from the leg again.
void ExecutionSumRow::AddLegFigures(const ExecutionRow::LegFigures& f) {
  Add(f.requirement, f.initial, f.maintenance, f.total, f.overnight);
}

}  // namespace nbui::account
