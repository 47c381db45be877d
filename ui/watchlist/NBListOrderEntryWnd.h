#pragma once
// The list order entry window ("List Order Entry"): a watchlist of one named list whose lines
// carry an order price rule, size and side, with an input panel above the grid. The panel
// holds the window's current list command ("CP") and its buttons: Go sends one order per line
// through a list command launcher, Stop and Cancel cancel the orders of the list's symbols,
// Reset returns the command to the default one, Freeze fixes the selected lines' prices. The
// context menu offers the stored list commands (at most 20) on the selected lines.
// User-interface thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/ConfigRecords.h"
#include "config/ValueAtomic.h"
#include "ui/watchlist/LayoutWatchlist.h"
#include "ui/watchlist/QVWatchlistWnd.h"
#include "ui/frame/main/LayoutKinds.h"

namespace nbui::draw {
class ClickText;
class DEBackground;
class DETextInRect;
}  // namespace nbui::draw
namespace nbui::controls {
class EditDrop;
class EditRadio;
class EditSpin;
}  // namespace nbui::controls
namespace nbconfig { class ConfigValueWatch; }

namespace nbui::watchlist {

class ListCommandLauncher;
class NBListOrderEntryWnd;

NB_WINDOW_KIND(NBListOrderEntryWnd)

class LayoutListOrderEntry : public LayoutWatchlist, public nbcommon::nb_adt::algebra_case<nbui::frame::Layout, LayoutListOrderEntry> {
 public:
  LayoutListOrderEntry();
  // A window made from it pastes the clipboard's lines once its columns are loaded.
  bool pasteOnLoad = false;
};

// Makes "List Order Entry" build the list order entry window from now on.
void InstallListOrderEntryWnd();

// List names in natural order: runs of digits by their number, letters without case.
bool NaturalNameLess(const std::string& a, const std::string& b);
// The fourteen order types of list commands, in their order.
const std::vector<std::string>& LOEOrderTypeNames();
// The price target words 1 to 12 ("bid" ... "rclose"); the panel's list adds "abs".
const std::vector<std::string>& PriceTargetNames();
const std::vector<std::string>& PanelTargetNames();
// The caption of a time in force in seconds; other values as their number.
std::string TifDisplayText(int32_t seconds);

// The panel's grid of four columns and six rows, from the large font's "Market On Close"
// (W by H), the label font's "Listed Market" height and the client width: a wide window
// widens the columns up to twice their width, a narrow one narrows the gaps and then the
// columns so that the panel stays inside it.
struct LOEPanelGrid {
  int32_t gap = 0, v = 0, column = 0, wideColumn = 0, rowHeight = 0, labelRowHeight = 0, pitch = 0, height = 0;
  static LOEPanelGrid From(int32_t w, int32_t h, int32_t labelHeight, int32_t clientWidth);
  int32_t X(int k) const { return (k + 1) * gap + k * wideColumn; }
};

// What the selected lines share, for the panel: side -1, an empty target, price or size when
// they differ (or none is selected).
struct LOESelectionShown {
  int32_t side = -1;
  std::string target, price, size;
};
LOESelectionShown SharedTerms(const std::vector<nbconfig::WatchlistItem>& lines);

class NBListOrderEntryWndImpl {
 public:
  static constexpr uint32_t kIdBase = 0xC0000000u;
  // Entries of each drop: list names B+1 to B+1000, listed markets B+1001 to B+1100, OTC
  // markets to B+1200, price targets to B+1300, times in force to B+1400, order types to B+1500.
  static constexpr uint32_t kListNames = 1, kListedMarkets = 1001, kOtcMarkets = 1101, kTargets = 1201,
                            kTifs = 1301, kOrderTypes = 1401, kEnd = 1501;

  explicit NBListOrderEntryWndImpl(NBListOrderEntryWnd* window);
  ~NBListOrderEntryWndImpl();

  // Sends the list: one order per line, through a new launcher.
  void OnGo();
  // Cancels the open orders of the list's symbols.
  void CancelListOrders();
  // The current command back to "LOEDefCmd".
  void Reset();
  void OnSendFinished();
  // The entries of the six drops.
  void RebuildChoices();
  // A picked entry (typed texts come with id -1 to the Set...Text calls).
  void OnChoice(const std::string& text, uint32_t id);
  void SetListedMarketText(const std::string& text);
  void SetOtcMarketText(const std::string& text);
  void SetTargetText(const std::string& text);
  void SetTifText(const std::string& text);
  void SetOrderTypeText(const std::string& text);
  // A fresh automatically named list; a typed name renames the shown list after a question.
  void NewList();
  void NewName(const std::string& text);
  // The modal yes/no question of a rename from old to name; the action runs on "Yes".
  void ConfirmRename(const std::string& old, const std::string& name, std::function<void()> action);
  // Drops the automatically named lists no other window shows.
  void ClearUnusedLOELists();
  // The price base of the selected lines (13: no base).
  void SetSelectedPriceBase(int32_t base);
  void MakeDrops();
  // The panel's fonts from the grid font (a layout saved without them).
  void InheritGridFonts();
  // Fonts, colours and places of the panel's texts, buttons and controls; the panel height.
  void LayOut(const plat::RECT& client);
  // The side, target, price and size the selected lines share.
  void ShowSelection();
  // Attaches the buttons to the window.
  void Attach();
  void Detach();

  int32_t sendState = 1;  // 1 ready, 0 sending
  NBListOrderEntryWnd* window;
  int32_t panelHeight = 100;
  nbconfig::ValueAtomic<nbconfig::LOECommand> CP{nbconfig::LOECommand{}};
  nbconfig::ValueString LFN{""};
  nbconfig::ValueDouble LFS{0};
  nbconfig::ValueLong LFL{0};
  nbconfig::ValueString TFN{""};
  nbconfig::ValueDouble TFS{0};
  nbconfig::ValueLong TFL{0};
  // Holds the panel; a send's completion keeps a copy and finds it empty once the panel went.
  std::shared_ptr<NBListOrderEntryWndImpl*> selfToken;
  std::shared_ptr<ListCommandLauncher> launcher;
  std::shared_ptr<nbui::draw::ClickText> go, stop, selectAll, cancel, reset, freeze;
  std::shared_ptr<nbui::controls::EditDrop> listDrop, listedDrop, otcDrop, targetDrop, tifDrop, typeDrop;
  // "Side", "Target", "Price", "Size", "Listed Market", "OTC Market", "Type", "TIF".
  std::vector<std::shared_ptr<nbui::draw::DETextInRect>> texts;
  std::shared_ptr<nbui::controls::EditRadio> sideChoice;
  std::shared_ptr<nbui::controls::EditSpin> priceSpin, sizeSpin;
  std::shared_ptr<nbui::draw::DEBackground> bar;
  LOEPanelGrid grid;
  std::string goPlace;
  std::map<uint32_t, std::string> listNames, listedMarkets, otcMarkets, orderTypes;
  std::map<std::string, uint32_t> listIds, listedIds, otcIds, typeIds, targetIds, tifIds;
  std::map<uint32_t, int32_t> targets, tifs;
  std::unique_ptr<nbconfig::ConfigValueWatch> listsWatch;
  bool initialised = false;
  bool attached = false;
  std::vector<std::string> menuNames;
};

class NBListOrderEntryWnd : public QVWatchlistWndCommon {
 public:
  static constexpr UINT kMaxListCommands = 20;

  explicit NBListOrderEntryWnd(const nbui::frame::WindowContext& context);
  ~NBListOrderEntryWnd() override;

  bool Create(std::shared_ptr<nbui::frame::Layout> layout) override;
  std::string GetMainSettingsPage() override { return "Commands"; }
  void LoadColumns() override;
  plat::RECT GetContentSize() override;
  void AddWindowMenuItems(plat::CMenu& menu) override;
  void UpdateWnd() override;
  // A window opened without saved settings starts from the default command.
  void InitWithoutState() override;
  void SetEmbedString(int version, const std::string& text) override;
  void OnSelectionChanged() override;
  // The watchlist's pages, then "Commands".
  void AddSettingsPages(nbui::frame::SettingsPageList& pages, plat::CWnd* parent) override;

  // Line edits on the selected symbol lines, each written into the stored list (the first
  // item of the line's symbol). Modifier masks: Shift 1, Ctrl 2, Alt 4.
  void NudgeSelectedSize(bool up, bool alt, bool shift, bool ctrl);
  void NudgeSelectedPrice(bool up, bool alt, bool shift, bool ctrl);
  void CyclePriceBase(bool up);
  void ToggleSide();
  void SetSelectedPrice(double value);
  void SetSelectedSize(int32_t value);
  void SetSelectedPriceBase(int32_t base);
  void SetSelectedSide(int32_t side);
  void FixSelectedPrices();
  void ApplyListCommand(const nbconfig::LOECommand& command);
  // The arrow, comma and period keys on the selected lines; true when consumed.
  bool FilterKey(UINT virtualKey, bool alt, bool shift, bool ctrl);
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  // Closing drops the automatically named lists no other window shows.
  void OnPageRemoved(nbui::frame::QVDetachedFrame* frame, int page, int count) override;
  static void ForEachListOrderWindow(const std::function<bool(NBListOrderEntryWnd&)>& visitor);
  // Command 31607 + index: the stored command of that menu name on the selected lines.
  void RunListCommand(size_t index);

  std::unique_ptr<NBListOrderEntryWndImpl> panel;
  std::shared_ptr<LayoutListOrderEntry> loeLayout;
  // Set by the window that opens this one with copied lines: pasted once the columns load.
  bool pastePending = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

nbui::frame::QVWnd* NewNBListOrderEntryWnd(nbui::frame::WindowContext& context);

}  // namespace nbui::watchlist
