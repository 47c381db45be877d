#pragma once
// QVHotButtonsWnd: the hot button bar. A grid of drawn buttons, each running the command it
// names in the bar's group, with the labels and colours of the bar's own settings; buttons of
// main-frame pages carry the user's page names both ways. User-interface thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/ValueAtomic.h"
#include "config/ValueTextUIntList.h"
#include "platform/gui/Menu.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEText.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/base/QVBaseWnd2.h"

namespace nbrt {
class Message;
}  // namespace nbrt

namespace nbui::hotbuttons {

// Makes the "HotButtons" and "Shortcuts" window types build the bar from now on.
void InstallHotButtonsWnd();
frame::QVWnd* NewQVHotButtonsWnd(nbui::frame::WindowContext& context);

// The bar's grid for one client size (device pixels).
struct HotButtonsGrid {
  int columns = 1, rows = 1;
  int width = 0, height = 0;
  int left = 1, top = 1;
  int gapX = 0, gapY = 0;
  plat::RECT ButtonRect(int index) const;
};

class QVHotButtonsWnd : public frame::QVBaseWnd2 {
 public:
  static constexpr uint32_t kNewButtonColour = 8820355;  // RGB 131, 150, 134
  static constexpr UINT kCmdRemove = 18624, kCmdEditCustom = 18625, kCmdAddOrders = 18629, kCmdAddCancels = 18630,
                        kCmdAddFunctions = 18631, kCmdAddPages = 18632, kCmdRearrange = 30100;
  static constexpr UINT kCmdFirstButton = 10255, kCmdLastButton = 10455;
  static constexpr uint32_t kBackgroundColourId = 0x1000002;

  explicit QVHotButtonsWnd(const nbui::frame::WindowContext& context);
  ~QVHotButtonsWnd() override;

  bool Create(std::shared_ptr<frame::Layout> layout) override;
  std::shared_ptr<frame::Layout> GetLayout() override { return layout_; }
  void HandleMessage(const nbrt::Message* message) override;
  // Applies the settings to the screen: new button elements, the grid, styles and labels.
  void UpdateWnd() override;
  void OnEmbedApply() override { UpdateWnd(); }
  COLORREF GetColor(uint32_t id) override;
  void ReadStyle(void* style) override;
  void WriteStyle(const void* style) override;
  frame::SettingsPageList CreateSettingsForm() override;
  void OnInitialized() override { UpdateWnd(); }

  // Runs button index in the bar's group; an index without a button only activates the focus group.
  void ClickButton(int index);
  static HotButtonsGrid LayoutGrid(int width, int height, int buttons);
  // The bar's context menu entries for a click at point (client coordinates), before the base's.
  void BuildButtonMenu(plat::CMenu& menu, plat::POINT point);
  // A context menu command; false for one the bar does not know.
  bool OnMenuCommand(UINT id);
  void SyncPageNamesFromLabels();
  void SyncLabelsFromPageNames();
  // Button index under a point, or -1.
  int HitButton(plat::POINT point) const;
  // The pair of "UserCustomPageNames" a command name switches to (0 to 9), or -1.
  static int PagePair(const std::string& commandName);

  nbconfig::ValueRgb BC{nbconfig::rgb_color(0)};
  nbconfig::ValueAtomicVector<std::string> CN{{}};
  nbconfig::ValueAtomicVector<std::string> DN{{}};
  nbconfig::ValueAtomicVector<uint32_t> COLORS{{}};
  nbconfig::ValueAtomicVector<uint32_t> FONTCOLORS{{}};
  nbconfig::ValueBool POP{false};

  // What is on screen.
  std::vector<std::string> appliedNames, appliedLabels;
  std::vector<uint32_t> appliedColours, appliedFontColours;
  std::vector<std::shared_ptr<nbui::draw::ClickText>> buttons;
  HotButtonsGrid grid;
  plat::SIZE laidOut{-1, -1};
  int menuIndex = -1;
  // Every live bar, for the page-name watch.
  static std::vector<QVHotButtonsWnd*>& LiveBars();

 protected:
  void OnSize(UINT type, int cx, int cy);
  void OnRButtonUp(UINT flags, plat::CPoint point);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

 private:
  std::shared_ptr<frame::Layout> layout_;
  nbui::draw::TextFont font_;
  bool layoutEverDone_ = false;
};

}  // namespace nbui::hotbuttons
