#pragma once
// QVDetachedFrame: the top-level window every tool window lives in. It draws its own border,
// caption band and five caption buttons (pin, settings, minimise, maximise or restore,
// close), answers the hit test of its drawn zones, runs minimise, maximise and restore,
// keeps the desktop pages it is shown on, its all-pages, always-on-top and pin modes, its
// drawn system menu, cloning of the hosted window and the record saved for it in a layout.
// The window manager (IWindowManager) owns every frame. User-interface thread only.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "config/WindowState.h"
#include "platform/gui/FrameWnd.h"
#include "platform/gui/Menu.h"
#include "platform/gui/WndServiceHost.h"
#include "ui/draw/WindowService.h"
#include "ui/frame/base/IHostFrame.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/main/QVDetachedFrameGeometry.h"
#include "ui/frame/base/QVWnd.h"
#include "ui/frame/base/ThreadedWindow.h"

namespace nbui::draw {
class ClickText;
}  // namespace nbui::draw

namespace nbui::frame {

class QVBaseWnd;
class QVDetachedFrame;

class QVDetachedFrameImpl {
 public:
  QVDetachedFrameImpl(QVDetachedFrame* owner, int page, int x, int y);
  ~QVDetachedFrameImpl();

  // The frame's measures now (screen DPI, style, caption, show state, hosted window).
  DetachedFrameGeometry::Frame Geometry() const;
  std::array<std::shared_ptr<nbui::draw::ClickText>, DetachedFrameGeometry::kButtonCount> Buttons() const;
  std::array<bool, DetachedFrameGeometry::kButtonCount> EnabledButtons() const;
  // The whole window painted into a window-relative canvas: border, caption, buttons.
  void PaintNonClient(nbui::draw::Canvas& canvas);

  std::map<int, plat::RECT> pages;
  QVDetachedFrame* owner;
  std::shared_ptr<nbui::draw::ClickText> pinButton;
  std::shared_ptr<nbui::draw::ClickText> closeButton;
  std::shared_ptr<nbui::draw::ClickText> minimizeButton;
  std::shared_ptr<nbui::draw::ClickText> configButton;
  std::shared_ptr<nbui::draw::ClickText> maximizeButton;
  uint64_t layoutGeneration;
  QVBaseWnd* hosted = nullptr;
  plat::CMenu systemMenu;
  plat::RECT restoreRect{0, 0, 0, 0};
  plat::POINT position;
  plat::RECT savedRect;
  plat::SIZE size{0, 0};
  plat::SIZE lastSize{-1, -1};
  int showState = 0;  // 0 normal, 1 maximised, 2 minimised
  int lastShowState = 3;
  int pressedZone = HTCLIENT;
  int page;
  bool captionShown = true;
  bool lastCaptionShown = false;
  bool pinned = false;
  bool thin = false;
  bool active = false;
  bool allPages = false;
  bool alwaysOnTop = false;
  bool created = false;
};

class QVDetachedFrame : public plat::CFrameWnd,
                        public QVWnd,
                        public IThreadedWindowParent,
                        public nbui::draw::WindowService,
                        public IHostFrame {
 public:
  // System menu command ids beside the SC_ ones.
  static constexpr UINT kCmdPalette = 1024;
  static constexpr UINT kCmdUploadUsage = 1025;
  static constexpr UINT kCmdConfig = 1026;
  static constexpr UINT kCmdLock = 1027;
  static constexpr UINT kCmdClone = 1028;
  static constexpr UINT kCmdAlwaysOnTop = 1029;

  // The manager owns the frame and outlives it.
  QVDetachedFrame(IWindowManager& manager, int page, int x, int y);
  ~QVDetachedFrame() override;

  // The manager that owns the frame.
  IWindowManager& Manager() const { return manager_; }

  // Creates the window and the hosted window; false when the window could not be made.
  bool Create(std::shared_ptr<Layout> layout, const DetachedFrameArgs& args);
  bool CreateForLayout(std::shared_ptr<Layout> layout);

  // QVWnd
  bool Create(std::shared_ptr<Layout> layout) override { return CreateForLayout(std::move(layout)); }
  plat::CWnd* GetCWnd() override { return this; }
  void PaintContent(nbui::draw::Canvas& canvas) override { PaintCaption(canvas); }

  // CWnd
  BOOL DestroyWindow() override;
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // IThreadedWindowParent
  void OnThreadedWindowStopped() override;

  // IHostFrame
  void InvalidateCaption() override;

  void Relayout(bool force);
  bool HasNoMaxSize() const;
  void UpdateWindowShape(const plat::RECT& windowRect);
  void PaintCaption(nbui::draw::Canvas& canvas);

  // System menu and commands.
  void BuildSystemMenu();
  LRESULT ShowSystemMenu(plat::POINT screenPt);
  void OnSysCommand(UINT id, LPARAM lParam);

  // Pages.
  bool IsOnPage(int page) const;
  bool AddPage(int page);
  void SetPagePlacement(int page, const plat::RECT& rect);
  void ClearPagePlacements();
  std::vector<int> GetPages() const;
  bool UsesPagePlacement() const;
  plat::RECT GetPlacementForPage(int page) const;
  void ToggleAllPages();
  // Takes the page off (all pages for a negative page); true when pages remain.
  bool RemovePage(int page);

  // Modes.
  void ToggleAlwaysOnTop();
  void SetPinState(bool pinned);

  void Clone();
  nbconfig::DetachedWindowState& SaveState(nbconfig::DetachedWindowState& out, int page);

  QVDetachedFrameImpl& Impl() { return *impl_; }
  const QVDetachedFrameImpl& Impl() const { return *impl_; }
  QVBaseWnd* Hosted() const { return impl_->hosted; }

  // The frames whose always-on-top flag is set (dialogs make themselves topmost while one
  // of them is visible).
  static const std::set<QVDetachedFrame*>& AlwaysOnTopFrames();

 protected:
  int OnMouseActivate(plat::CWnd* top, UINT hitTest, UINT message);
  void OnGetMinMaxInfo(plat::MINMAXINFO* mmi);
  LRESULT OnNcHitTest(plat::CPoint screenPt);
  void OnNcLButtonDown(UINT hit, plat::CPoint pt);
  void OnNcLButtonUp(UINT hit, plat::CPoint pt);
  void OnNcRButtonDown(UINT hit, plat::CPoint pt);
  void OnNcRButtonUp(UINT hit, plat::CPoint pt);
  void OnNcLButtonDblClk(UINT hit, plat::CPoint pt);
  void OnActivate(UINT state, plat::CWnd* other, BOOL minimised);
  void RecordOptionsQuoteWindow(QVBaseWnd& hosted);
  void OnSetFocus(plat::CWnd* old);
  DECLARE_MESSAGE_MAP()

 private:
  void OnPaintFrame();
  void OnWindowPosChanged(const plat::WINDOWPOS& wp);
  void OnNcActivateFrame(bool active);
  void OnExitSizeMove();
  void FocusHosted();
  // Invalidates the frame's own pixels that follow its activation, and what of the hosted
  // window does.
  void InvalidateActiveLook();
  plat::RECT WindowRelativeRect() const;

  IWindowManager& manager_;
  plat::WndServiceHost serviceHost_;
  std::unique_ptr<QVDetachedFrameImpl> impl_;
};

}  // namespace nbui::frame
