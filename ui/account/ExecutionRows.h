#pragma once
// The executions window's lines: one ExecutionRow per fill (views "Basic" and "Open") or per
// leg of the buying-power model (view "Strategy"), and the window's sum line. A row is filled
// once when made and never changes; a leg row owns its own copy of the leg.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Business/accounts/ModelHedge.h"
#include "ui/grid/GridCells.h"
#include "ui/grid/RowData.h"
#include "ui/grid/SymbolRowMixin.h"

namespace nbbusiness {
class Application;
}  // namespace nbbusiness
namespace nborders {
class Execution;
struct SymData;
}  // namespace nborders

namespace nbui::account {

namespace executions {
// The window's columns (the shared ones are the identities other grid windows use too).
extern const nbui::grid::ColumnIDPtr COL_EXECUTIONID;
extern const nbui::grid::ColumnIDPtr COL_PARENTREFERENCEID;
extern const nbui::grid::ColumnIDPtr COL_INSTRUMENT;
extern const nbui::grid::ColumnIDPtr COL_EXECUTIONSOURCE;
extern const nbui::grid::ColumnIDPtr COL_STRATEGYGROUP;
extern const nbui::grid::ColumnIDPtr COL_EXECUTIONHEDGETYPE;
extern const nbui::grid::ColumnIDPtr COL_INTRADAYREQUIREMENT;
extern const nbui::grid::ColumnIDPtr COL_INITIALREQUIREMENT;
extern const nbui::grid::ColumnIDPtr COL_NIGHTMAINTREQUIREMENT;
extern const nbui::grid::ColumnIDPtr COL_TOTALPRICE;
extern const nbui::grid::ColumnIDPtr COL_OVERNIGHTTOTALPRICE;
extern const nbui::grid::ColumnIDPtr COL_PRICE;
extern const nbui::grid::ColumnIDPtr COL_OVERNIGHTPRICE;
extern const nbui::grid::ColumnIDPtr COL_QTY;
extern const nbui::grid::ColumnIDPtr COL_SIDE;
extern const nbui::grid::ColumnIDPtr COL_ISOPENING;
extern const nbui::grid::ColumnIDPtr COL_LIQUIDITY;
extern const nbui::grid::ColumnIDPtr COL_MARKET;
extern const nbui::grid::ColumnIDPtr COL_CONTRA;
extern const nbui::grid::ColumnIDPtr COL_TIME;
extern const nbui::grid::ColumnIDPtr COL_CLOSINGEXEC;
extern const nbui::grid::ColumnIDPtr COL_HEDGEPIN;
extern const nbui::grid::ColumnIDPtr COL_HEDGECOVERED;

// The row colour of both line kinds: the grid's plain text colour.
constexpr uint32_t kRowColor = 0x1000018;

// The start of the session's current trading day (UTC 100-ns ticks): its trading-day time;
// today's start without a session.
int64_t SessionStart(const nbbusiness::Application* session);

// The texts and figures of the lines.
const char* DirectionText(uint8_t state);
const char* HedgeTypeText(uint8_t hedgeType);
// "Intraday External", "Overnight", "Intraday (H)", "Overnight-Not Historical", "Intraday".
const char* SourceText(const nborders::Execution& e);
// A mock execution: its report flag marks it (fills carry 0 or 1, the historical flag).
bool IsMockExecution(const nborders::Execution& e);
double Multiplier(const nborders::SymData* s);
double Sign(char side);
double SecondPrice(const nborders::Execution& e);
// The leg formulas.
double LegRequirement(const nbaccounts::bpm::ModelExec& g);
double LegInitial(const nbaccounts::bpm::ModelExec& g);
double LegMaintenance(const nbaccounts::bpm::ModelExec& g);
double LegTotal(const nbaccounts::bpm::ModelExec& g);
double LegOvernightTotal(const nbaccounts::bpm::ModelExec& g);
}  // namespace executions

class ExecutionRow : public nbui::grid::RowData, public nbui::grid::SymbolRowMixin, public nbcommon::nb_adt::algebra_case<nbui::grid::RowData, ExecutionRow> {
 public:
  // An execution time: empty for 0, "Overnight" up to the start of the session's trading day,
  // else the Eastern time of day; drawn as the grid's time cell. The session outlives the cell.
  class ExecutionTimeCell : public nbui::grid::TimeCellBase, public nbcommon::nb_adt::algebra_case<nbui::grid::CellData, ExecutionTimeCell> {
   public:
    ExecutionTimeCell(int64_t ticks, const nbbusiness::Application* session)
        : nbui::grid::TimeCellBase(nbui::grid::CellTime(nbui::grid::CellTicks(ticks))), session_(session) {}
    std::string GetText() const override;
    void Draw(nbui::grid::CellDrawContext& ctx, const plat::RECT& rect) const override;

   private:
    const nbbusiness::Application* session_;
  };

  // The session is the window's that shows the line (it outlives the line; null: none).
  ExecutionRow(std::shared_ptr<nborders::Execution> execution, bool fullInstrument,
               const nbbusiness::Application* session);
  ExecutionRow(const nbaccounts::bpm::ModelExec& leg, bool fullInstrument, const nbbusiness::Application* session);

  void FillFromExecution(const nborders::Execution& e);
  void FillFromModelExec(const nbaccounts::bpm::ModelExec& g);
  // True when this leg line was filled from an equal leg of the same fill, with the fill's
  // figures it shows unchanged since: filling it from `g` would make the same cells.
  bool ShowsLeg(const nbaccounts::bpm::ModelExec& g, bool fullInstrument) const;
  // Fills this leg line from another leg of the same fill; false (nothing done) for another fill.
  bool RefillFromLeg(const nbaccounts::bpm::ModelExec& g);
  // A leg line's requirement, initial, maintenance, total and overnight total as filled: while
  // ShowsLeg holds, the leg's own figures, read without its fill's symbol record.
  struct LegFigures {
    double requirement = 0, initial = 0, maintenance = 0, total = 0, overnight = 0;
  };
  const LegFigures& Figures() const { return figures_; }
  // An option: the underlier, a blank and the description (only the description without
  // fullInstrument); otherwise the symbol, or "Stock" without fullInstrument.
  static std::string InstrumentText(const nborders::SymData* s, bool fullInstrument);

  uint32_t GetTextColor() const override { return executions::kRowColor; }
  // The grid's two symbol actions.
  void OnDoubleClick() override { SetSymHereDefault(); }
  void OnSelected() override { OnSymSelected(); }

  // The leg of a "Strategy" line (empty for a fill's line) and the fill of a fill's line.
  std::shared_ptr<nbaccounts::bpm::ModelExec> leg;
  std::shared_ptr<nborders::Execution> execution;
  bool fullInstrument;

 private:
  // What a leg line shows of its fill, as it was when the line was filled.
  struct FillShown {
    std::shared_ptr<const nborders::SymData> symData;
    std::string market, contra;
    int64_t time = 0;
    double altPrice = 0;
    int32_t sequence = 0, closedBy = -1;
    char liquidity = ' ', reportFlag = 1, fromHiddenLeg = 0;
    bool isOvernight = false;
    bool operator==(const FillShown&) const = default;
  };
  static FillShown ShownOf(const nborders::Execution* e);
  // fillShown_ == ShownOf(e), without copying the fill's fields.
  bool ShowsFill(const nborders::Execution* e) const;
  FillShown fillShown_;
  LegFigures figures_;
  const nbbusiness::Application* session_;
};

class ExecutionSumRow : public nbui::grid::RowData, public nbcommon::nb_adt::algebra_case<nbui::grid::RowData, ExecutionSumRow> {
 public:
  explicit ExecutionSumRow(bool withRequirements);

  void ResetSums();
  void AddExecution(const nborders::Execution& e);
  void AddModelExec(const nbaccounts::bpm::ModelExec& g);
  // The same sums from a line that shows its leg (ExecutionRow::ShowsLeg).
  void AddLegFigures(const ExecutionRow::LegFigures& f);
  uint32_t GetTextColor() const override { return executions::kRowColor; }

  double Requirement() const { return requirementSum->value; }
  double Initial() const { return initialSum->value; }
  double Maintenance() const { return maintenanceSum->value; }
  double TotalPrice() const { return totalPriceSum->value; }
  double TotalPriceOvernight() const { return totalPriceOvernightSum->value; }

  std::shared_ptr<nbui::grid::DoubleCell> requirementSum, initialSum, maintenanceSum, totalPriceSum, totalPriceOvernightSum;
  bool withRequirements;

 private:
  void Add(double requirement, double initial, double maintenance, double total, double overnight);
};

}  // namespace nbui::account
