#pragma once
// The executions window ("Executions", "Requirements"): the fills of its account or the legs
// of the account's buying-power model, in one of three views ("Basic": every execution,
// carried-in ones first; "Open": the open lots position by position; "Strategy": the model's
// legs), narrowed to one symbol or underlier by the symbol box, with a status line, a sum
// row and the hedge bar. Rebuilds are coalesced 50 ms after their triggers; a fill in the
// "Basic" view is added as one row at once. Hedge edits (the hedge bar, rehedging, pins) go
// through a fork of the model and a confirmation. User-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Business/accounts/ModelHedge.h"
#include "config/ValueAtomic.h"
#include "runtime/ObserverSet.h"
#include "runtime/Schedulable.h"
#include "ui/account/ExecutionRows.h"
#include "ui/controls/EditRadio.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/grid/QVColumnedWnd2.h"

namespace nbaccounts { class BPModel; }
namespace nbrt { class MemGroup; }
namespace nbui::draw {
class DEBackground;
class DETextInRect;
}  // namespace nbui::draw
namespace nbui::controls {
class EditDrop;
class EditSpin;
}  // namespace nbui::controls
namespace nborders { class Order; }
namespace nbaccounts {
struct OrderConfirmerDetails;
}  // namespace nbaccounts
namespace nborders { struct SymData; }

namespace nbui::account {

class NBExecutionsWnd;

// One option of a radio or field list: its value, the caption, the value's text and two
// colours (the selected caption's and the caption's).
struct LabeledValueItem {
  LabeledValueItem(int32_t value, std::string label, std::string valueText, COLORREF color1, COLORREF color2)
      : value(value), label(std::move(label)), valueText(std::move(valueText)), color1(color1), color2(color2) {}
  nbui::controls::EditOption ToOption() const { return nbui::controls::EditOption(value, label, color1, color2); }
  int32_t value;
  std::string label;
  std::string valueText;
  COLORREF color1;
  COLORREF color2;
};

frame::QVWnd* NewNBExecutionsWnd(nbui::frame::WindowContext& context);
NB_WINDOW_KIND(NBExecutionsWnd)

// The window kind: 500 x 300 points, the 23 columns of the catalogue, "Default" and "Detailed".
class LayoutExecutionsWnd : public nbui::grid::LayoutColumnedWnd2, public nbcommon::nb_adt::algebra_case<frame::Layout, LayoutExecutionsWnd> {
 public:
  LayoutExecutionsWnd();
};

// Makes "Executions" and "Requirements" build this window from now on.
void InstallExecutionsWnd();

class NBExecutionsWndImpl {
 public:
  static constexpr int64_t kRebuildDelay = 500'000;  // 50 ms in 100-ns ticks
  enum Mode : int32_t { kBasic = 0, kOpen = 1, kStrategy = 2 };

  explicit NBExecutionsWndImpl(NBExecutionsWnd* wnd);
  ~NBExecutionsWndImpl();

  // True when the rebuild was newly scheduled.
  bool ScheduleRebuild();
  void InitLines();
  // The radio's choice; true when a rebuild was newly scheduled.
  bool SetMode(int32_t option);
  // The symbol box's entry.
  void SetSymbol(const std::string& text);
  // Whether a symbol passes the filter (itself, or an option of the filter underlier).
  bool Passes(const nborders::SymData* data) const;

  NBExecutionsWnd* wnd;
  int32_t barHeight = 100;
  COLORREF barColor = 0x73846B;
  std::shared_ptr<nbui::draw::DEBackground> separator;
  nbrt::Schedulable rebuildTask;
  int32_t spinMax = 0;
  std::unique_ptr<nbui::controls::EditRadio> modeRadio;
  std::unique_ptr<nbui::controls::EditSpin> quantitySpin;
  std::shared_ptr<nbui::draw::DETextInRect> status;
  std::shared_ptr<nbui::draw::ClickText> hedgeButton;
  bool hedgeBarShown = false;
  nbui::grid::ValueTp* fontSize = nullptr;
  nbconfig::ValueString* fontName = nullptr;
  std::unique_ptr<nbui::controls::EditDrop> symbolBox;
  nbconfig::ValueLong mode{kStrategy};
  nbconfig::ValueBool showSum{true};
  std::shared_ptr<ExecutionSumRow> sumRow;
  std::shared_ptr<nbui::grid::RowData> shownSumRow;
  std::string typedSymbol;
  std::string filterSymbol;
  std::shared_ptr<const nborders::SymData> filterData;
  // The filter symbol's data request through the window's market data host (asked once).
  std::shared_ptr<void> filterRequest;

  // Ours: the pending permission answer, the account's attachment, whether the top bar has
  // been set up, and the rebuilds run (tests, benchmark).
  std::shared_ptr<std::function<void(const std::string&, bool)>> permissionCallback;
  nbrt::attachment accountAttachment;
  bool barReady = false;
  int32_t rebuilds = 0;
  // The lines of the last "Strategy" build, in the model's order.
  std::vector<std::shared_ptr<ExecutionRow>> legLines;
  // The window's removal count when they were built: while it stays, the window holds them all.
  uint64_t legLinesRemovals = 0;
};

class NBExecutionsWnd : public nbui::grid::QVColumnedWnd2 {
 public:
  static constexpr UINT kSymbolBoxId = 100;
  static constexpr UINT kQuantitySpinId = 101;
  static constexpr UINT kModeRadioId = 102;
  static constexpr UINT kCmdRehedgeSelected = 18925, kCmdRehedgeAll = 18926, kCmdPin = 18927, kCmdUnpin = 18928,
                        kCmdCancelSelected = 18929, kCmdCloseInCOE = 18930, kCmdCopyAll = 18931,
                        kCmdFillShares = 18932, kCmdSelectAll = 31596;
  static constexpr const char* kSymbolChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,/";

  // The window's notices to its account take their blocks from noticeMemory (a group that
  // refuses leaves them unsent, logged to the account).
  NBExecutionsWnd(const nbui::frame::WindowContext& context, std::shared_ptr<nbrt::MemGroup> noticeMemory);
  ~NBExecutionsWnd() override;

  // QVWnd
  bool Create(std::shared_ptr<frame::Layout> layout) override;
  // QVBaseWnd
  std::shared_ptr<frame::Layout> GetLayout() override;
  std::string GetMainSettingsPage() override { return "Extension"; }
  void OnInitialized() override { LoadColumns(); }
  // Grid
  void LoadColumns() override;
  void OnAccountChanged(nbaccounts::Account* now, nbaccounts::Account* old) override;
  plat::RECT GetContentSize() override;
  void AddWindowMenuItems(plat::CMenu& menu) override;
  void OnSelectionChanged() override;
  bool HasFooterRows() override { return impl->showSum.value; }
  int GetFooterRowCount() override { return impl->shownSumRow ? 1 : 0; }
  const Row& GetFooterRow(int index) override;
  // The top bar, then the grid's apply.
  void UpdateWnd() override;
  // Observer
  void HandleMessage(const nbrt::Message* message) override;
  // GroupMember: the group's symbol changed.
  void OnGroupSymbol() override { SymbolSet(); }
  BOOL PreTranslateMessage(plat::MSG* msg) override;

  void SymbolSet();
  // The security master's answer for the symbol sets or clears the filter.
  void CheckSymbol(const std::string& symbol);
  // Letters and ',', '.', '/' start a symbol in the symbol box.
  bool OnChar(UINT c);
  void LayoutTopBar();
  std::string StatusText() const;
  // The caption names the view (below) while the window keeps its kind's name.
  void RefreshCaption();

  // The selected legs ("Strategy" view only) and those of every line.
  std::vector<const nbaccounts::bpm::ModelExec*> GetSelectedModelExecs();
  std::vector<const nbaccounts::bpm::ModelExec*> GetAllModelExecs();

  // Commands.
  void OnCancelSelected();
  void OnCloseInCOE();
  void OnCopyAll();
  void OnFillShares();
  void OnRehedgeSelected();
  void OnRehedgeAll();
  void RehedgeModelExecs(std::vector<const nbaccounts::bpm::ModelExec*> legs);
  void OnPin() { PinSelected(true); }
  void OnUnpin() { PinSelected(false); }
  void PinSelected(bool pin);
  // The hedge button.
  bool ApplyHedgeChange();
  // The spin box's step for the held keys (0 refuses) and its typed text.
  double SpinStep(bool up, bool alt, bool shift, bool ctrl);
  void SpinText(const std::string& text);

  // The account's live model (null without an account).
  std::shared_ptr<nbaccounts::BPModel> LiveModel() const;
  // The check and confirmation of an edited fork; true when it was committed. describe
  // writes the log text from the fork after the commit.
  bool ConfirmAndCommit(const std::shared_ptr<nbaccounts::BPModel>& live, const std::shared_ptr<nbaccounts::BPModel>& fork,
                        const std::function<std::string()>& describe);
  // Announces a model edit to the account's observers (message 322).
  void NotifyModelEdit();

  std::shared_ptr<NBExecutionsWndImpl> impl;
  std::shared_ptr<LayoutExecutionsWnd> layout;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::shared_ptr<nbrt::MemGroup> noticeMemory_;
};

// The caption of a window named name in the view mode: "Executions" in the "Basic" and "Open"
// views and "Requirements" in the "Strategy" view, with the name's number ("Requirements 2"
// in the "Basic" view is "Executions 2"), while the name is the one the kind gives; empty
// (the name itself) for a name of the trader's own.
std::string ExecutionsCaption(const std::string& name, int32_t mode);

// The texts of the confirmation and the total requirement a hedge edit is judged by.
namespace executions {
double TotalRequirement(const nbaccounts::BPModel& model);
// Rounded to 4 decimals, at least 2, ',' between groups of three digits.
std::string AmountText(double v);
// "Confirm BP Hedge Change": "BP Original", "BP Modified" (kind 1 when it exceeds) and, when
// it exceeds, "BP Warning".
std::shared_ptr<nbaccounts::OrderConfirmerDetails> HedgeChangeDetails(double before, double after, bool exceeds,
                                                          double available);
}  // namespace executions

}  // namespace nbui::account
