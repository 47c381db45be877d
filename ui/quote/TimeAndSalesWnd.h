#pragma once
// The time and sales window: a grid of the prints of its group's symbol, newest rows kept up
// to a row limit, each row coloured by where the print stood against the inside market. The
// normal window ("Time && Sales") has a top band with a symbol box and a level 1 bar; the
// embedded one is the narrow price-and-size column of the level 1 quote window.
// User-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "config/ValueAtomic.h"
#include "ui/grid/FIFORowCache.h"
#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/quote/TradeRow.h"
#include "ui/frame/main/LayoutKinds.h"

namespace nbui::draw {
class DEBackground;
}  // namespace nbui::draw
namespace nbui::controls { class EditDrop; }
namespace nbui::frame { class Level1Bar; }
namespace nbmarketdata {
class Quote;
struct Trade;
}  // namespace nbmarketdata

namespace nbui::quote {

class QVTimeAndSalesWnd;

nbui::frame::QVWnd* NewQVTimeAndSalesWnd(nbui::frame::WindowContext& context);

NB_WINDOW_KIND(QVTimeAndSalesWnd)

// What both forms share; the row colours by print position are the TradeRowColors tables.
class LayoutTimeAndSalesCommon : public nbui::grid::LayoutColumnedWnd2, public TradeRowColors {
 public:
  LayoutTimeAndSalesCommon();
  bool IsEmbedded() const { return embedded; }

  bool filtersAllowed = true;
  std::set<std::string> defaultCenters;
  std::set<std::string> defaultSources;
  bool hasSymbolBar = false;
  int32_t maxRows = 100;  // 0 or less: as many as fit
  int32_t rowKind = static_cast<int32_t>(TradeRowKind::Full);
  int32_t bandHeight;  // pixels

 protected:
  bool embedded = false;
};

// The tool window of the window type "Time && Sales".
class LayoutTimeAndSalesNormal : public LayoutTimeAndSalesCommon,
                                 public nbcommon::nb_adt::algebra_case<nbui::frame::Layout, LayoutTimeAndSalesNormal> {
 public:
  LayoutTimeAndSalesNormal();
};

// The narrow time and sales of the level 1 quote window.
class LayoutTimeAndSalesEmbedded : public LayoutTimeAndSalesCommon,
                                   public nbcommon::nb_adt::algebra_case<nbui::frame::Layout, LayoutTimeAndSalesEmbedded> {
 public:
  LayoutTimeAndSalesEmbedded();
};

struct TimeAndSalesImpl {
  explicit TimeAndSalesImpl(QVTimeAndSalesWnd* window);
  ~TimeAndSalesImpl();

  QVTimeAndSalesWnd* window;
  nbui::grid::FIFORowTracker<nbui::grid::QVColumnedWnd2> rows;
  std::unique_ptr<nbui::controls::EditDrop> symbolBox;
  std::unique_ptr<nbui::frame::Level1Bar> level1Bar;
  int32_t bandHeight = 0;
  std::shared_ptr<std::function<void(const std::string&, bool)>> pendingSymbolCheck;
  std::shared_ptr<nbui::draw::DEBackground> separatorLine;
  int32_t rowKind = 0;
  int32_t maxRows = 0;
  std::shared_ptr<nbmarketdata::Quote> quote;
  double lastPrice = 0;
  int32_t historyTick = 0;
  char lastTick = 0;
  bool rebuilding = false;
  nbconfig::ValueString symbolSetting{""};
  nbconfig::ValueAtomicSet<std::string> centers{{}};
  nbconfig::ValueAtomicSet<std::string> sources{{}};
  std::string symbolText;
  bool hasSymbolBar = false;
};

class QVTimeAndSalesWnd : public nbui::grid::QVColumnedWnd2 {
 public:
  static constexpr UINT kSymbolBoxId = 100;
  static constexpr UINT kCmdChangeFilters = 18925;
  static constexpr const char* kSymbolChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,/";

  explicit QVTimeAndSalesWnd(const nbui::frame::WindowContext& context);
  ~QVTimeAndSalesWnd() override;

  // QVWnd
  bool Create(std::shared_ptr<nbui::frame::Layout> layout) override;
  COLORREF GetColor(uint32_t colorId) override;
  // QVBaseWnd
  std::shared_ptr<nbui::frame::Layout> GetLayout() override;
  int* GetFocusControlId() override;
  // GroupMember: the group's symbol changed.
  void OnGroupSymbol() override;
  // ConfigEmbed
  void OnEmbedApply() override;
  void SetEmbedString(int version, const std::string& text) override;
  void ReadStyle(void* style) override;
  void WriteStyle(const void* style) override;
  // Observer
  void HandleMessage(const nbrt::Message* message) override;
  // Grid
  void LoadColumns() override;
  plat::RECT GetContentSize() override;
  void AddWindowMenuItems(plat::CMenu& menu) override;
  void AddSettingsPages(nbui::frame::SettingsPageList& pages, plat::CWnd* parent) override;
  BOOL PreTranslateMessage(plat::MSG* msg) override;

  // Joins the group and keeps it over the settings apply (the embedded window follows its
  // quote window's group).
  void FollowGroup(const std::shared_ptr<nbui::frame::Group>& group);
  void SymbolSet();
  void ApplySymbol(const std::string& symbol, bool permitted);
  void OnSymbolEntered(const std::string& text);
  void Rebuild();
  void AddPrint(const nbmarketdata::Trade& print);
  // Letters and ',', '.', '/' typed into a window with a symbol box start a symbol there.
  bool OnChar(UINT c);
  // Whether the user may change the window's filters.
  bool FiltersOffered() const;
  // The row capacity the current settings and list height give.
  int32_t RowCapacity();

  TimeAndSalesImpl& Impl() { return *impl; }
  const std::shared_ptr<LayoutTimeAndSalesCommon>& TimeAndSalesLayout() const { return layout; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::unique_ptr<TimeAndSalesImpl> impl;
  std::shared_ptr<LayoutTimeAndSalesCommon> layout;
  int focusId_ = kSymbolBoxId;
};

// Installs the "Filters" page maker (the settings page of TimeAndSalesFilters.h).
void InstallTimeAndSalesFiltersPage();

// Installs the window as the maker of the "Time && Sales" window type and its Filters page.
void InstallTimeAndSalesWnd();

// What the window needs of the settings dialog's page maker (installed with the window).
struct TimeAndSalesPageMaker {
  std::function<std::shared_ptr<nbui::frame::SettingsPage>(QVTimeAndSalesWnd& window, plat::CWnd* parent)> filters;
  static TimeAndSalesPageMaker& Instance();
};

}  // namespace nbui::quote
