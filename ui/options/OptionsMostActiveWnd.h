#pragma once
// The most active options window ("Options Most Active"): one of eight lists of the
// risers-and-fallers server, the options or the underliers that trade most, chosen by a mode
// drop-down above the grid; each reply of the window's list replaces the rows. Underlier
// kinds and the window's include, exclude and highlight lists narrow and mark the rows.
// User-interface thread only.
#include <cstdint>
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
#include "ui/frame/main/LayoutKinds.h"

namespace nbui::draw {
class DEBackground;
}  // namespace nbui::draw
namespace nbbusiness {
class ServiceStarter;
}  // namespace nbbusiness
namespace nbui::controls { class EditDrop; }
namespace nbquotes::RandFMessages {
struct OptionActiveEntry;
struct UnderlierActiveEntry;
}  // namespace nbquotes::RandFMessages

namespace nbui::options {

class NBOptionsMostActive;

// The eight lists: 100 and 101 options, 102 to 107 underliers.
using OMAWindowMode = int32_t;
const std::map<OMAWindowMode, std::string>& OMAModeCaptions();
std::string ModeCaption(OMAWindowMode mode);
// The key of a window's mode columns in the older store ("MAOPerWindowModeColLayouts"):
// 64-bit FNV-1a of the window's name, "_" and the mode, its low 32 bits.
uint32_t OlderModeColumnsKey(const std::string& memberName, OMAWindowMode mode);
bool IsOptionMode(OMAWindowMode mode);

// Equities, indices, use symbol list; text "1,1,0".
struct OMAFilter {
  bool equities = true;
  bool indices = true;
  bool useSymbolList = false;

  std::string ToText() const;
  static OMAFilter FromText(std::string_view text);
  bool operator==(const OMAFilter& o) const = default;
};

// A window number keying its stored lists; -1 none. Text: base 36 of the unsigned number.
std::string AllocatedIdText(int32_t id);
int32_t AllocatedIdFromText(std::string_view text);

NB_WINDOW_KIND(NBOptionsMostActive)

class LayoutOptionsMostActive : public nbui::grid::LayoutColumnedWnd2, public nbcommon::nb_adt::algebra_case<frame::Layout, LayoutOptionsMostActive> {
 public:
  LayoutOptionsMostActive();
  // The default column list of a mode (empty for an unknown mode).
  std::vector<nbui::grid::ColumnSpec> DefaultColumns(OMAWindowMode mode) const;

  decltype(catalogue) optionCatalogue, underlierCatalogue;
  std::map<std::string, std::vector<nbui::grid::ColumnSpec>> defaultsByCaption;
};

class OptionsMostActiveRow : public nbui::grid::RowData, public nbui::grid::SymbolRowMixin {
 public:
  OptionsMostActiveRow(const nbquotes::RandFMessages::OptionActiveEntry& entry, bool highlighted);
  OptionsMostActiveRow(const nbquotes::RandFMessages::UnderlierActiveEntry& entry, bool highlighted);
  uint32_t GetBackgroundColor() const override;
  void OnDoubleClick() override { SetSymHereDefault(); }
  void OnSelected() override { OnSymSelected(); }

  bool highlighted = false;
  bool up = false;
};

struct OptionsMostActiveState {
  explicit OptionsMostActiveState(NBOptionsMostActive* window) : window(window) {}
  // The symbol passes the window's kinds and lists.
  bool PassesFilter(const std::string& symbol) const;
  std::vector<nbui::grid::ColumnSpec> ColumnsForMode(OMAWindowMode mode) const;
  void Resubscribe();

  nbconfig::ValueString filterText{OMAFilter().ToText()};
  nbconfig::ValueLong mode{100};
  nbconfig::ValueString allocatedId{AllocatedIdText(-1)};
  ModeBand band;
  NBOptionsMostActive* window;
  std::unordered_set<std::string> include, exclude, highlight;
  nbrt::attachment subscription;

  OMAFilter Filter() const { return OMAFilter::FromText(filterText.value); }
};

class NBOptionsMostActive : public nbui::grid::QVColumnedWnd2 {
 public:
  explicit NBOptionsMostActive(const nbui::frame::WindowContext& context);
  ~NBOptionsMostActive() override;

  bool Create(std::shared_ptr<frame::Layout> layout) override;
  std::shared_ptr<frame::Layout> GetLayout() override;
  void UpdateWnd() override;
  void LoadColumns() override;
  plat::RECT GetContentSize() override;
  void HandleMessage(const nbrt::Message* message) override;
  void OnInitialized() override;
  std::string GetMainSettingsPage() override { return "Filter"; }
  void AddSettingsPages(frame::SettingsPageList& pages, plat::CWnd* parent) override;
  std::string GetDetailName() override { return IsWindowVisible() ? "Options Most Active" : std::string(); }

  void OnModeChosen(OMAWindowMode mode);
  // The three symbol sets from the window's stored lists; the subscription renewed.
  void ApplyLists();
  int32_t AllocatedId() const { return AllocatedIdFromText(state->allocatedId.value); }

  std::shared_ptr<LayoutOptionsMostActive> layout;
  std::unique_ptr<OptionsMostActiveState> state;
  std::shared_ptr<nbbusiness::ServiceStarter> serviceStarter;

 private:
  size_t shownCount_ = static_cast<size_t>(-1);
};

frame::QVWnd* NewNBOptionsMostActive(nbui::frame::WindowContext& context);
// At start: "Options Most Active" builds this window.
void InstallOptionsMostActiveWnd();

}  // namespace nbui::options
