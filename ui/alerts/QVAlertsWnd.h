#pragma once
// The "Alerts" grid window: the trader's pending personal alerts (from "AlertMap") and today's
// fired ones (from "AlertLog"), all of them or those of the window group's symbol; its menu
// adds, edits and deletes pending alerts. User-interface thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "config/QVConfigAlerts.h"
#include "config/ValueAtomic.h"
#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/grid/RowData.h"

namespace nbui::alerts {

namespace alertcols {
extern const nbui::grid::ColumnIDPtr COL_SYMBOL, COL_PRICE, COL_VOLUME, COL_MESSAGE, COL_TIME, COL_NOTE;
}

class LayoutAlerts : public nbui::grid::LayoutColumnedWnd2, public nbcommon::nb_adt::algebra_case<frame::Layout, LayoutAlerts> {
 public:
  LayoutAlerts();
};

// One alert line: a fired alert (its log sequence, its colour) or a pending one (sequence
// 999999, the pending colour, and a copy of its key and parameters).
class AlertRow : public nbui::grid::RowData {
 public:
  static constexpr int32_t kPendingSequence = 999999;
  static std::shared_ptr<AlertRow> Fired(int32_t sequence, const nbconfig::AlertLogEntry& entry);
  static std::shared_ptr<AlertRow> Pending(const nbconfig::AlertDesc& desc, const nbconfig::AlertParams& params);
  AlertRow();
  uint32_t GetTextColor() const override { return color & 0xFFFFFF; }
  // Two alert lines by their message texts; another row by arrival.
  int CompareSequence(const nbui::grid::RowData& other) const override;
  std::string Message() const;
  bool IsPending() const { return pending.has_value(); }

  int32_t logSequence = kPendingSequence;
  uint32_t color = 0xFFFFFF;
  std::optional<std::pair<nbconfig::AlertDesc, nbconfig::AlertParams>> pending;
};

class QVAlertsWnd : public nbui::grid::QVColumnedWnd2 {
 public:
  static constexpr UINT kCmdGroup = 18925, kCmdAdd = 18926, kCmdEdit = 18927, kCmdDelete = 18928;
  explicit QVAlertsWnd(const nbui::frame::WindowContext& context);
  ~QVAlertsWnd() override;

  bool Create(std::shared_ptr<frame::Layout> layout) override;
  std::shared_ptr<frame::Layout> GetLayout() override;
  void UpdateWnd() override;
  void OnGroupSymbol() override;
  void AppendSettingsMenu(plat::CMenu& menu, UINT flags, plat::POINT point) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Builds the lines again from the configuration.
  void RebuildRows();
  // The menu commands (the remembered row and column).
  void ToggleGroup();
  void EditAlert();
  void DeleteAlert();

  nbconfig::ValueString symbolFilter{""};
  std::shared_ptr<nbui::grid::RowData> menuRow;
  int menuColumn = -1;

 private:
  std::shared_ptr<LayoutAlerts> layout_;
};

// What the Alerts window reaches outside itself; unset: the program's own.
struct AlertsWndHooks {
  // The edit dialog for a pending alert of the window's configuration, placed by the rectangle,
  // over the owner (the main frame of the window; none: no owner), its line to the window's
  // message log.
  std::function<void(nbconfig::QVConfig*, nbalerts::MessageLog*, const nbconfig::AlertDesc&, const nbconfig::AlertParams&,
                     const plat::RECT&, plat::CWnd* owner)>
      editAlert;
  // WM_COMMAND 30116 to the main quote window.
  std::function<void()> addAlert;
  static AlertsWndHooks& Instance();
};

// Makes "Alerts" and "Alerts2" build this window from now on.
void InstallAlertsWnd();
frame::QVWnd* NewQVAlertsWnd(nbui::frame::WindowContext& context);

}  // namespace nbui::alerts
