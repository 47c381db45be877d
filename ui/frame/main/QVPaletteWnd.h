#pragma once
// The window palette: a small topmost popup with one picture button per window type the
// user may open. A press on a button released outside the palette opens a window of that
// type where the mouse was let go; a click opens it 180 pixels into the monitor under the
// mouse. It holds the program's window-type catalogue and a garbage can that lights up
// while a window is dragged over it. User-interface thread only.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/ConfigHandle.h"
#include "platform/gui/CommonControls.h"
#include "platform/gui/DragDrop.h"
#include "platform/gui/Wnd.h"
#include "ui/draw/BitmapBits.h"
#include "ui/frame/main/PaletteFlow.h"
#include "ui/frame/base/QVWnd.h"
#include "ui/frame/main/LayoutKinds.h"

namespace nbconfig { class QVConfig; }

namespace nbui::frame {

class Layout;
class IWindowManager;
class LayoutPalette;
class QVFrameWnd;

// What decides which window types the palette offers.
struct PaletteRights {
  bool test = false;
  bool options = false;
  bool tickerAlert = false, randF = false, randFNew = false, shortcutWindow = false, blockTrades = false;
  bool newsCast = false, tetris = false, marketSummary = false, scanner = false, shortSaleManagement = false;
  bool dvp = false, orderEntryWindow = false, listOrderEntry = false, grayBox = false, rankings = false;
  bool shortRequest = false, fundamentals = false, htmlTest = false, socialMarketAnalytics = false;
  bool verolith = false, aiChat = false;
  bool quotesOpen = false, orderEntry2Open = false;  // a window of that type is open

  // frame: the main frame whose open windows count (none: none open).
  static PaletteRights FromConfig(nbconfig::QVConfig* config, QVFrameWnd* frame);
};
// Each window type the rights decide on, in the order they are decided, and whether it is
// offered. Types not listed keep what the catalogue has.
std::vector<std::pair<std::string, bool>> PaletteTypeChoices(const PaletteRights& rights);

// The garbage can: a picture that shows a second picture while a window is over it.
class GarbageCanWnd : public plat::CWnd {
 public:
  void SetPicture(std::shared_ptr<const nbui::draw::BitmapBits> picture);
  const std::shared_ptr<const nbui::draw::BitmapBits>& Picture() const { return picture_; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::shared_ptr<const nbui::draw::BitmapBits> picture_;
};

class QVPaletteWnd : public plat::CWnd, public QVWnd, public nbcommon::nb_adt::algebra_case<QVWnd, QVPaletteWnd> {
 public:
  // Resource pictures.
  static constexpr int kGripBitmap = 1465;
  static constexpr int kCloseBitmap = 1277;
  static constexpr int kCanBitmap = 1468;
  static constexpr int kCanOverBitmap = 1469;
  static constexpr int kFallbackBitmap = 1464;
  static constexpr UINT kCanId = 0xFFFF;

  struct Button {
    std::shared_ptr<Layout> layout;
    std::shared_ptr<const nbui::draw::BitmapBits> bitmap;
    std::shared_ptr<nbui::draw::BitmapBits> picture;  // the type's drawn picture, or null
    plat::RECT rect{};
  };

  // The palette reads the configuration handed and no other (none: no rights, no settings);
  // its windows open in frames of the manager (which outlives it).
  QVPaletteWnd(IWindowManager& windows, nbconfig::ConfigHandle config);
  ~QVPaletteWnd() override;
  nbconfig::QVConfig* Config() const;
  // The one palette while it exists, else null.
  static QVPaletteWnd* Current();

  // QVWnd: the popup at the Layout's rectangle, owned by the Layout's parent window; false
  // for a Layout that is no catalogue or when the window cannot be made.
  bool Create(std::shared_ptr<Layout> layout) override;
  plat::CWnd* GetCWnd() override { return this; }

  // Rebuilds the buttons, then shows the palette topmost on a monitor without activating it.
  void ShowPalette();
  void HidePalette();
  // " type=left,top,width,height;" per button, on the screen (the debug log's places).
  std::string ButtonPlaces() const;
  // Brings the catalogue and the buttons up to date with the user's rights.
  void BuildButtons();
  bool AddButton(const std::shared_ptr<Layout>& layout);
  void RemoveButton(const std::string& name);
  int HitTestButton(plat::POINT client) const;
  plat::RECT NextButtonRect(plat::SIZE bitmap);
  void ResetButtonFlow();

  std::shared_ptr<LayoutPalette> Catalogue() const { return catalogue_; }
  const std::vector<Button>& Buttons() const { return buttons_; }
  const PaletteFlow& Flow() const { return flow_; }
  int Hovered() const { return hovered_; }
  bool Dragging() const { return dragging_; }
  plat::RECT GripRect() const { return grip_; }
  plat::RECT CloseRect() const { return closeBox_; }
  GarbageCanWnd& GarbageCan() { return can_; }
  plat::CToolTipCtrl& Tooltips() { return tooltips_; }
  // The palette's height: below the lowest button by the top margin.
  int PaletteHeight() const { return flow_.largestBottom + flow_.origin.y; }

  // Messages shown to the user (the limit and missing-bitmap texts); unset, a message box.
  std::function<void(const std::string& text)> showMessage;
  // Opens a window of the type at a screen point; unset, in a detached frame of the main frame.
  std::function<void(const std::shared_ptr<Layout>& layout, plat::POINT screen)> openWindow;
  // Where the rights are read; unset, Config().
  std::function<PaletteRights()> rights;

  BOOL PreTranslateMessage(plat::MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  class GarbageDropTarget : public plat::DropTarget {
   public:
    explicit GarbageDropTarget(QVPaletteWnd& palette) : palette_(palette) {}
    DWORD OnDragEnter(plat::CWnd& wnd, const plat::DragData& data, plat::POINT screenPt, DWORD allowed) override;
    DWORD OnDragOver(plat::CWnd& wnd, const plat::DragData& data, plat::POINT screenPt, DWORD allowed) override;
    void OnDragLeave(plat::CWnd& wnd) override;
    DWORD OnDrop(plat::CWnd& wnd, const plat::DragData& data, plat::POINT screenPt, DWORD allowed) override;

   private:
    QVPaletteWnd& palette_;
  };
  friend class GarbageDropTarget;

  bool Accepts(const plat::DragData& data) const;
  void Relayout();
  void Message(const std::string& text);
  void OpenAt(const Button& button, plat::POINT screen);
  void OnPaint();
  void OnMouseMove(plat::POINT p);
  void OnLButtonDown(plat::POINT p);
  void OnLButtonUp(plat::POINT p);
  void OnMouseLeave();
  plat::RECT Grown(int index) const;
  void InvalidateButton(int index);
  UINT_PTR ToolId(const Button& b) const;

  std::shared_ptr<LayoutPalette> catalogue_;
  std::vector<Button> buttons_;
  PaletteFlow flow_;
  int hovered_ = -2;  // -1 none, -2 leave tracking not requested, -3 to be requested again
  plat::POINT pressed_{};
  bool dragging_ = false;
  plat::RECT grip_{};
  plat::RECT closeBox_{};
  plat::CToolTipCtrl tooltips_;
  GarbageCanWnd can_;
  GarbageDropTarget dropTarget_{*this};
  HCURSOR cross_ = nullptr;
  HCURSOR arrow_ = nullptr;
  IWindowManager& windows_;
  nbconfig::ConfigHandle config_;
};

QVWnd* NewQVPaletteWnd(nbui::frame::WindowContext& context);

}  // namespace nbui::frame
