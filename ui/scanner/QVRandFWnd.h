#pragma once
// The older risers and fallers window ("Risers and Fallers"): numbered lines that each hold one
// riser, one faller and one most active stock side by side, from the risers-and-fallers
// server's lists, filtered by the user's "RANDF_*" settings and quote entitlement. It asks for
// the lists at creation, at each login of the server connection, on a sort change and every
// "RnF_Refresh" seconds. The window draws its own lines. User-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "runtime/Observer.h"
#include "runtime/Schedulable.h"
#include "ui/draw/TextRenderer.h"
#include "ui/grid/QVNonSortedCapWnd.h"

namespace nbui::controls { class NBScrollBar; }
namespace nbquotes {
class ServiceRandF;
}  // namespace nbquotes
namespace nbbusiness {
class ServiceStarter;
}  // namespace nbbusiness
namespace nbquotes::RandFMessages {
class MsgRspRnF;
class MsgRspMostActiveStock;
}  // namespace nbquotes::RandFMessages

namespace nbui::scanner {

class QVRandFWnd;

// One listed stock: risers and fallers fill the changes and the inside, most actives the
// volume and the price.
struct RandFEntry {
  std::string symbol;
  double netChange = 0, percentChange = 0, bid = 0, ask = 0;
  int64_t volume = 0;
  double price = 0;
};

class RandFLine : public nbui::grid::ColumnedObject {
 public:
  enum Slot { kRiser = 0, kFaller = 1, kActive = 2 };
  RandFLine(QVRandFWnd* window, int number) : window(window), number(number) {}
  // Every column with an extent, moved by the window's horizontal offset.
  void Draw(nbui::draw::Canvas& canvas, const plat::RECT& line, const nbui::grid::ColumnedWndColumns& columns, int skip,
            const plat::RECT& lastColumn) override;
  void DrawCell(nbui::draw::Canvas& canvas, const nbui::grid::ColumnedWndColumn& column, const plat::RECT& cell) override;
  void OnDoubleClick(UINT flags, plat::POINT point, int columnId) override;
  // The texts a column kind shows for this line ("" for none).
  std::string Text(int kind) const;

  QVRandFWnd* window;
  int number;
  std::unique_ptr<RandFEntry> entries_[3];  // riser, faller, most active
};

class QVRandFWnd : public nbui::grid::QVNonSortedCapWnd {
 public:
  static constexpr UINT kCmdSortBy = 18526, kCmdDividers = 18527, kCmdHeadings = 18528, kCmdChangeColumns = 10994;
  static constexpr UINT kHorizontalBarId = 10101;
  static constexpr unsigned kSettingsDialog = 10374;
  static constexpr int64_t kRefreshPeriod = plat::kTicksPerSecond;
  // The copies of the "RNF*Visible" settings, in this order.
  enum Shown { kRisers, kFallers, kNetChg, kInside, kPctChg, kMActive, kVolume, kPrice, kShownCount };
  // A column's place before the horizontal offset; left == right for a hidden column.
  struct Extent {
    int left = 0, right = 0;
    bool operator==(const Extent&) const = default;
  };

  explicit QVRandFWnd(const nbui::frame::WindowContext& context);
  ~QVRandFWnd() override;

  bool Create(std::shared_ptr<frame::Layout> layout) override;
  void HandleMessage(const nbrt::Message* message);
  void SendRequest();
  // Every second: a new request once "RnF_Refresh" seconds have passed since the last one,
  // unless the setting is 0 or the vertical scroll bar is held.
  void RefreshCheck();
  // The entry filter of the configuration's "RANDF_*" settings; volume below 0 skips the
  // volume test.
  static bool AcceptEntry(nbconfig::QVConfig* config, const std::string& symbol, const std::string& market,
                          int64_t volume, double low, double high);
  void OnRnF(const nbquotes::RandFMessages::MsgRspRnF& reply);
  void OnActives(const nbquotes::RandFMessages::MsgRspMostActiveStock& reply);
  void EmptyAll();
  std::string GetEmbedString(int version) override;
  void SetEmbedString(int version, const std::string& text) override;
  void AppendSettingsMenu(plat::CMenu& menu, UINT flags, plat::POINT point) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  unsigned GetSettingsTabId() override { return kSettingsDialog; }
  void Refresh() { SendRequest(); }

  // Copies the visibility settings and the "RNFUseFont" font; a difference (or a headings
  // toggle) measures the columns again. Also what the settings page calls on every window.
  void ApplySettings();
  // After the settings page saved: headings from "RNFColumnHeaders", the settings applied, the
  // lines laid out, the window redrawn and its lists asked for again.
  void OnSettingsSaved();
  // Column extents from sample texts in the window's font.
  void ComputeColumnWidths();
  // The line area below the margin and the headings, above the bottom margin and the
  // horizontal bar, cut to whole lines.
  void LayoutLines();
  void ComputeLineArea() override { LayoutLines(); }
  // The horizontal bar (shown while the columns are wider than the window) and the offset.
  void UpdateScrollBars();
  void PlaceVerticalScrollBar();
  void ShowScrollBar(bool show) override;
  void ApplyStyle() override;
  int LineHeight() const override { return lineHeight_; }
  int HeaderHeight() const override { return headerInEffect_; }
  // The position of the column whose shifted extent holds x, with its rectangle over the
  // line area; -1 outside every column.
  int HitTestColumn(int x, plat::RECT* rect = nullptr) const;
  void OnDoubleClickLine(UINT flags, plat::POINT point) override;

  bool IsShown(Shown flag) const { return shown_[flag]; }
  Extent ExtentOf(int kind) const;
  int TotalWidth() const { return totalWidth_; }
  int HorizontalOffset() const { return offset_; }
  nbui::controls::NBScrollBar* HorizontalBar() const { return horizontalBar_.get(); }
  bool HorizontalBarShown() const;
  const nbui::draw::TextFont& LineFont() const { return font_; }
  // The five line colours of the layout: riser, faller, line number, riser and faller
  // highlights.
  COLORREF LineColour(int which) const;

  const std::vector<std::shared_ptr<RandFLine>>& Lines() const { return lines_; }
  bool sortByNetChange = true;
  int64_t lastRequest = 0;
  // Set while the left button holds the vertical scroll bar (tests set it; the window also
  // asks the mouse).
  bool scrollBarHeld = false;
  // Shown headings as the headings command last left them.
  bool headingsShown = true;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnSized(int cx, int cy) override;
  void DrawHeader(nbui::draw::Canvas& canvas) override;

 private:
  class Listener;
  nbquotes::ServiceRandF* Service() const;
  bool ScrollBarHeld();
  RandFLine& LineAt(size_t index);
  void Fill(int slot, std::vector<RandFEntry> entries);
  int64_t Now() const;
  // Writes the extents, moved by the offset (and the vertical bar), into the columns.
  void PlaceColumns();
  void OnHorizontalScroll(UINT code, int position);
  int HorizontalBarHeight() const;

  std::vector<std::shared_ptr<RandFLine>> lines_;
  std::shared_ptr<Listener> listener_;
  std::shared_ptr<nbbusiness::ServiceStarter> starter_;
  std::unique_ptr<nbrt::Recurring> refresh_;
  std::unique_ptr<nbui::controls::NBScrollBar> horizontalBar_;
  bool horizontalShown_ = false;
  std::string fontSpec_;
  nbui::draw::TextFont font_;
  bool shown_[kShownCount] = {true, true, true, true, true, true, true, true};
  std::vector<Extent> extents_;  // by column kind
  bool settingsChanged_ = false;
  bool headingsToggled_ = false;
  plat::RECT lastClient_{-1, -1, -1, -1};
  int totalWidth_ = 0;
  int headerInEffect_ = 0;
  int lineHeight_ = 10;
  int offset_ = 0;  // <= 0, added to every column's place
};

// "Risers and Fallers" builds this window from now on.
void InstallRandFWnd();

}  // namespace nbui::scanner
