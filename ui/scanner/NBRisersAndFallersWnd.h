#pragma once
// The risers and fallers grid window ("RisersAndFallers"): one ranked list of the
// risers-and-fallers server at a time (percent or dollar risers or fallers, most active
// stocks), chosen by a mode drop-down above the grid. Each reply replaces the rows with the
// records that pass the window's filter ("F") and its include, exclude and highlight lists,
// ranked in the server's order; each mode remembers its own columns. User-interface thread
// only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "config/ValueAtomic.h"
#include "runtime/Observer.h"
#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/grid/RowData.h"
#include "ui/grid/SymbolRowMixin.h"
#include "ui/options/ModeBand.h"
#include "ui/scanner/RnFFilter.h"
#include "ui/frame/main/LayoutKinds.h"

namespace nbquotes {
class ServiceRandF;
}  // namespace nbquotes
namespace nbbusiness {
class ServiceStarter;
}  // namespace nbbusiness
namespace nbquotes::RandFMessages {
struct RnFEntry;
struct StockActiveEntry;
}  // namespace nbquotes::RandFMessages

namespace nbui::scanner {

class NBRisersAndFallersWnd;

// 1 "% Risers", 2 "% Fallers", 3 "$ Risers", 4 "$ Fallers", 5 "Most Active".
using RNFWindowMode = int32_t;
const std::map<RNFWindowMode, std::string>& RnFModeNames();
// The mode's name; empty for a mode the table lacks.
std::string RnFModeName(RNFWindowMode mode);

namespace rnf {
extern const nbui::grid::ColumnIDPtr COL_RANK, COL_SYMBOL, COL_LAST_PRICE, COL_OPEN, COL_PREV_CLOSE, COL_TODAYS_CLOSE, COL_BID,
    COL_ASK, COL_VOLUME, COL_PRIMARY_MARKET, COL_PCT_CHANGE, COL_NET_CHANGE, COL_LOW, COL_HIGH, COL_AVE_30DAY,
    COL_PREV_VOLUME, COL_EXTENDED_VOLUME, COL_TRADECOUNT;
}  // namespace rnf

NB_WINDOW_KIND(NBRisersAndFallersWnd)

class LayoutRisersAndFallersWnd : public nbui::grid::LayoutColumnedWnd2,
                                  public nbcommon::nb_adt::algebra_case<frame::Layout, LayoutRisersAndFallersWnd> {
 public:
  LayoutRisersAndFallersWnd();
  // The default columns of a mode (empty for an unknown mode).
  std::vector<nbui::grid::ColumnSpec> DefaultColumns(RNFWindowMode mode) const;

  decltype(catalogue) risersCatalogue, activesCatalogue;
  std::map<std::string, std::vector<nbui::grid::ColumnSpec>> defaultsByName;
};

class RisersAndFallersRow : public nbui::grid::RowData, public nbui::grid::SymbolRowMixin {
 public:
  RisersAndFallersRow(int32_t rank, const nbquotes::RandFMessages::RnFEntry& entry, bool highlighted);
  RisersAndFallersRow(int32_t rank, const nbquotes::RandFMessages::StockActiveEntry& entry, bool highlighted);
  uint32_t GetBackgroundColor() const override;
  void OnDoubleClick() override { SetSymHereDefault(); }
  void OnSelected() override { OnSymSelected(); }

  bool highlighted = false;
  bool up = false;
};

struct RisersAndFallersWndData {
  // The filter's defaults keep the markets the rights of the window's configuration permit.
  explicit RisersAndFallersWndData(NBRisersAndFallersWnd* window);
  ~RisersAndFallersWndData() { subscription = nbrt::attachment(); }
  // Ends the held list subscription and subscribes the current mode.
  void SendRequest();
  // The record passes the filter and the symbol lists.
  bool Passes(const std::string& symbol, double last, int64_t volume, const std::string& market) const;
  std::vector<nbui::grid::ColumnSpec> ColumnsForMode(RNFWindowMode mode) const;

  nbconfig::ValueLong mode{1};
  nbconfig::ValueString windowId{"-1"};
  ValueRnFFilter filter;
  nbui::options::ModeBand band;
  NBRisersAndFallersWnd* window;
  std::unordered_set<std::string> included, excluded, highlighted;
  nbrt::attachment subscription;
};

class NBRisersAndFallersWnd : public nbui::grid::QVColumnedWnd2 {
 public:
  explicit NBRisersAndFallersWnd(const nbui::frame::WindowContext& context);
  ~NBRisersAndFallersWnd() override;

  bool Create(std::shared_ptr<frame::Layout> layout) override;
  std::shared_ptr<frame::Layout> GetLayout() override;
  void UpdateWnd() override;
  void LoadColumns() override;
  plat::RECT GetContentSize() override;
  void HandleMessage(const nbrt::Message* message) override;
  void OnInitialized() override;
  std::string GetMainSettingsPage() override { return "Filter"; }
  void AddSettingsPages(frame::SettingsPageList& pages, plat::CWnd* parent) override;

  void OnModeChosen(RNFWindowMode mode);
  // The three symbol sets from the window's stored lists, then a new request.
  void ReloadSymbolSets();
  // The window's stored lists: included, excluded, highlighted (which 0, 1, 2).
  std::vector<std::string> SymbolList(int which) const;
  void StoreSymbolList(int which, const std::vector<std::string>& list);
  int32_t AllocatedId() const;
  // The rows of one list, ranked from 1 over the records that pass.
  void ShowRnF(const std::vector<nbquotes::RandFMessages::RnFEntry>& list);
  void ShowActives(const std::vector<nbquotes::RandFMessages::StockActiveEntry>& list);

  std::shared_ptr<LayoutRisersAndFallersWnd> layout;
  std::unique_ptr<RisersAndFallersWndData> data;
  std::shared_ptr<nbbusiness::ServiceStarter> serviceStarter;
  nbquotes::ServiceRandF* Service() const;
};

frame::QVWnd* NewNBRisersAndFallersWnd(nbui::frame::WindowContext& context);
// "RisersAndFallers" builds this window from now on.
void InstallRisersAndFallersWnd();

}  // namespace nbui::scanner
