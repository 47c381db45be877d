#pragma once
// QVBlockTradeWnd: the streaming grid of large stock and option prints from the
// risers-and-fallers service, filtered, coloured, with an optional fixed area above the grid
// that keeps the newest prints of chosen symbols or sizes in view.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/gui/ListBox.h"
#include "ui/grid/FIFORowCache.h"
#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/quote/BlockTradeSettings.h"
#include "ui/frame/main/LayoutKinds.h"

namespace nbquotes {
class ServiceRandF;
}  // namespace nbquotes
namespace nbbusiness {
class ServiceStarter;
}  // namespace nbbusiness

namespace nbui::quote {

class QVBlockTradeWnd;

nbui::frame::QVWnd* NewQVBlockTradeWnd(nbui::frame::WindowContext& context);
NB_WINDOW_KIND(QVBlockTradeWnd)

class LayoutBlockTradeWnd : public nbui::grid::LayoutColumnedWnd2, public nbcommon::nb_adt::algebra_case<nbui::frame::Layout, LayoutBlockTradeWnd> {
 public:
  LayoutBlockTradeWnd();
  int32_t rowCount = 100;
  std::set<std::string> defaultExcludedCenters;
};

// Makes the "Block Trades" window type build this window from now on.
void InstallBlockTradeWnd();

// The list box of the fixed area: its right button brings up the window's menu.
class FixedListBox : public plat::CListBox {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class QVBlockTradeWnd : public nbui::grid::QVColumnedWnd2 {
 public:
  static constexpr UINT kFixedListId = 205376;
  static constexpr UINT kCmdRequest = 32869, kCmdFilters = 32870, kCmdColors = 32871, kCmdDesign = 32872;

  explicit QVBlockTradeWnd(const nbui::frame::WindowContext& context);
  ~QVBlockTradeWnd() override;

  // Answers false (with a log line) for a Layout of another kind.
  bool Create(std::shared_ptr<nbui::frame::Layout> layout) override;
  void HandleMessage(const nbrt::Message* message) override;
  void UpdateWnd() override;
  plat::RECT GetContentSize() override;
  void LoadColumns() override;
  // The creation step rebuilds the rows from the retained prints once.
  void OnInitialized() override { LoadColumns(); }
  void AddWindowMenuItems(plat::CMenu& menu) override;
  // "Filters", "Colors" and "Design" before the grid's pages.
  void AddSettingsPages(nbui::frame::SettingsPageList& pages, plat::CWnd* parent) override;
  std::string GetMainSettingsPage() override { return "Filters"; }

  // Filters the print, adds its row and feeds the fixed area.
  void AddTrade(const BlockTradeRecord& record);
  // Requests "EQTY", and "OPTN" when options are permitted.
  void RequestBlockTrades();
  // The configuration's options entitlement and option blocks right.
  static bool OptionsPermitted(nbconfig::QVConfig* config);
  // A line of the fixed area: the row kept for it, in its colours, across the grid's columns.
  void DrawFixedLine(nbui::draw::Canvas& canvas, int index, const plat::RECT& rect);

  BlockTradeSettings settings;
  // The risers-and-fallers service; none: the application's.
  nbquotes::ServiceRandF* service = nullptr;
  std::shared_ptr<LayoutBlockTradeWnd> layout;
  std::shared_ptr<nbbusiness::ServiceStarter> serviceStarter;
  // The colour settings as last applied; rows keep them.
  std::shared_ptr<BlockTradeColors> colors = std::make_shared<BlockTradeColors>();
  nbui::grid::FIFORowTracker<QVBlockTradeWnd> tracker{this, 100};
  std::map<int32_t, std::shared_ptr<BlockTradeRow>> fixedRows;
  int32_t nextSequence = 0;
  int32_t rowCount = 0;
  int32_t fixedShown = 0;

  std::unique_ptr<FixedListBox> fixedList;
  int fixedLineHeight = 0;
  std::string fixedFontName;
  int fixedFontPixels = 0;
  int fixedAreaHeight = 0;
  int lastFixedCount = 0, lastFixedShown = 0, lastFixedFontPixels = 0, lastFixedWidth = 0;
  std::string lastFixedFontName;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  nbquotes::ServiceRandF* Service() const;
  int32_t WorkingCapacity();
  void HandleBlockTrade(const nbrt::Message* message);
  void OnFixedDoubleClick();
};

}  // namespace nbui::quote
