#pragma once
// QVAccountWnd2: the columned account window ("Account", "Statistics", "Account Summary"),
// one line per chosen row of the window's account. The row list travels in the window's
// settings under "ROWS"; the lines are rebuilt when an applied list differs from the one
// they were built from (or the grid style changes) and refreshed, coalesced into one pass
// per burst, on account, order, position, buying-power model, trading-session and pending
// notices. User-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>

#include "runtime/Schedulable.h"
#include "ui/account/AccountWnd2RowFactory.h"
#include "ui/account/AccountWnd2Rows.h"
#include "ui/account/AccountWnd2Spec.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/frame/main/LayoutKinds.h"

namespace nbui::account {

class QVAccountWnd2;

frame::QVWnd* NewQVAccountWnd2(nbui::frame::WindowContext& context);
NB_WINDOW_KIND(QVAccountWnd2)

class LayoutAccount2 : public nbui::grid::LayoutColumnedWnd2,
                       public frame::LayoutAccount2Extra,
                       public nbcommon::nb_adt::algebra_case<frame::Layout, LayoutAccount2> {
 public:
  LayoutAccount2();
  AccountWnd2RowCatalog catalog;
};

// Makes the three account window types build this window from now on.
void InstallAccountWnd2();

// The "Account" settings page of one window; installed by the page's own code.
using AccountWnd2PageMaker = std::function<std::shared_ptr<frame::SettingsPage>(QVAccountWnd2& window, plat::CWnd* parent)>;
AccountWnd2PageMaker& AccountWnd2Page();

class QVAccountWnd2 : public nbui::grid::QVColumnedWnd2 {
 public:
  static constexpr UINT kCmdChangeRows = 18925;
  static constexpr UINT kCmdRemove = 31712;

  // The window's part the lines read, with the row list and the shown lines.
  class Impl : public QVAccountWnd2Impl {
   public:
    explicit Impl(QVAccountWnd2* window);
    const nbaccounts::Account* GetAccount() const override;
    bool LabelsLeft() const override;
    bool ColorizeMPL() const override;
    nbbusiness::Application* Session() const override;
    // Updates every line; hands the changed ones to the grid.
    void RefreshRows();
    // The label column keeps its width (widened to the widest caption when asked), the value
    // column takes the rest of the list's width, so neither is cut by the window's edge.
    void FitColumns(bool toCaptions = false);
    // The pixel widths the widest caption and the widest figure need in their fonts.
    int32_t WidestCaption() const;
    int32_t WidestValue() const;
    // The header's column widths in pixels (0 before it is laid out).
    int32_t ColumnWidth(int index) const;
    int32_t ValueColumnWidth() const;
    // A window whose lines do not fit grows to them (never past its largest size or the
    // screen), so that no caption, figure or line is cut.
    void GrowToLines();

    QVAccountWnd2* window;
    ValueAccountWnd2Specs rows;
    AccountWnd2Specs applied;
    std::unordered_set<std::shared_ptr<nbui::grid::RowData>> rowSet;
    nbrt::Schedulable refresh;
    nbrt::attachment accountAttachment;
    bool attached = false;
    int32_t refreshRuns = 0;
  };

  explicit QVAccountWnd2(const nbui::frame::WindowContext& context);
  ~QVAccountWnd2() override;

  bool Create(std::shared_ptr<frame::Layout> layout) override;
  void HandleMessage(const nbrt::Message* message) override;
  void OnInitialized() override { LoadColumns(); }
  void LoadColumns() override;
  void OnAccountChanged(nbaccounts::Account* now, nbaccounts::Account* old) override;
  void OnEmbedApply() override;
  void WriteStyle(const void* style) override;
  void AddWindowMenuItems(plat::CMenu& menu) override;
  void AddRowMenuItems(plat::CMenu& menu, const Row& row) override;
  void AddSettingsPages(frame::SettingsPageList& pages, plat::CWnd* parent) override;
  std::string GetMainSettingsPage() override { return "Account"; }
  nbui::grid::GridStyleRows StyleRows() const override;
  // Lines in the order of their order numbers, that is in list order.
  int CompareRows(const Row& a, const Row& b) override;

  void RebuildRows();
  // The columns end where the list does, once it is laid out.
  void RecalcLayout() override;
  // "Remove": the first entry with the menu row's identifier leaves the list.
  void RemoveMenuRow();
  // Whether the configuration holds the equity commands right.
  static bool EquityRights(nbconfig::QVConfig* config);

  std::unique_ptr<Impl> impl;
  std::shared_ptr<LayoutAccount2> layout;

 protected:
  bool fitting_ = false;
  bool grown_ = false;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace nbui::account
