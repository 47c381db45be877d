#pragma once
// The "Halted Symbols" window: one line per symbol the quote server reports halted, with the
// time and reason of the halt; a resume turns the line to "RESUMED". Every column load asks
// the quote service for the market status, whose answer re-sends the halts in force.
// User-interface thread only.
#include <memory>
#include <string>

#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/grid/RowData.h"
#include "ui/grid/SymbolRowMixin.h"

namespace nbconfig {
class QVConfig;
}  // namespace nbconfig
namespace nbquotes {
class ServiceQuote;
}  // namespace nbquotes

namespace nbui::scanner {

class LayoutHaltedSymbols : public nbui::grid::LayoutColumnedWnd2, public nbcommon::nb_adt::algebra_case<frame::Layout, LayoutHaltedSymbols> {
 public:
  LayoutHaltedSymbols();
};

namespace halted {
extern const nbui::grid::ColumnIDPtr COL_SYMBOL, COL_TIME, COL_REASON;
// The shown reason: trimmed, the "HaltedCode" description of the configuration's code, "No
// Reason Provided" for none.
std::string ReasonText(nbconfig::QVConfig* config, const std::string& reason);
}  // namespace halted

class HaltedSymbolRow : public nbui::grid::RowData, public nbui::grid::SymbolRowMixin, public nbcommon::nb_adt::algebra_case<nbui::grid::RowData, HaltedSymbolRow> {
 public:
  // config: the window's, whose halt codes the reason shows.
  HaltedSymbolRow(nbconfig::QVConfig* config, const std::string& symbol, int64_t time, const std::string& reason);
  // The time and reason cells of a new halt or the resume.
  void Set(nbconfig::QVConfig* config, int64_t time, const std::string& reason);
};

class NBHaltedSymbols : public nbui::grid::QVColumnedWnd2 {
 public:
  static constexpr UINT kCmdRequestStatus = 32869;

  explicit NBHaltedSymbols(const nbui::frame::WindowContext& context);
  ~NBHaltedSymbols() override;

  bool Create(std::shared_ptr<frame::Layout> layout) override;
  std::shared_ptr<frame::Layout> GetLayout() override;
  // A new window has no saved settings to load its columns from.
  void OnInitialized() override {
    if (!loaded_) LoadColumns();
  }
  void LoadColumns() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void HandleMessage(const nbrt::Message* message) override;
  // The symbol's line takes the halt or resume, or a new line is added.
  void AddOrUpdateRow(const std::string& symbol, int64_t time, const std::string& reason);
  // The rows, one per symbol.
  const std::vector<std::shared_ptr<HaltedSymbolRow>>& Rows() const { return rows_; }

 private:
  nbquotes::ServiceQuote* Service() const;
  std::shared_ptr<LayoutHaltedSymbols> layout_;
  std::vector<std::shared_ptr<HaltedSymbolRow>> rows_;
  bool joined_ = false;
  bool loaded_ = false;
};

frame::QVWnd* NewNBHaltedSymbols(nbui::frame::WindowContext& context);
// "Halted Symbols" builds this window from now on.
void InstallHaltedSymbolsWnd();

}  // namespace nbui::scanner
