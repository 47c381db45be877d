#pragma once
// IWindowManager: what detached frames, groups and tool windows need of the main frame,
// which owns every detached frame. The manager hands itself to the frames and windows it makes
// (their WindowContext); tests hand a stand-in that keeps every frame on page 0.
// User-interface thread only, except the busy count, which locks.
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Business/marketdata/MarketDataHost.h"
#include "config/ConfigHandle.h"
#include "platform/core/WinTypes.h"
#include "ui/frame/base/WindowContext.h"
#include "ui/frame/main/FrameGridState.h"
#include "ui/frame/groups/IControlPortHost.h"

namespace plat { class CWnd; }
namespace nbconfig { struct WindowState; }

namespace nbui::frame {

class GroupManager;
class GroupMemberWindowImpl;
class Layout;
class LayoutPalette;
class QVBaseWnd;
class QVDetachedFrame;
class QVWnd;

// The arguments of a detached frame's creation after its Layout (sizes in device pixels,
// positions in screen coordinates).
struct DetachedFrameArgs {
  bool allPages = false;
  bool alwaysOnTop = false;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool minimised = false;
  int minimisedX = 0;
  int minimisedY = 0;
  bool captionShown = true;
  bool maximised = false;
  const nbconfig::WindowState* state = nullptr;  // the hosted window's saved state, or none
  bool thin = false;
  bool visible = true;
};

class IWindowManager : public IControlPortHost {
 public:
  // The main frame's commands that frames post to it unchanged.
  static constexpr UINT kCmdConfig = 10352;
  static constexpr UINT kCmdPalette = 30061;
  static constexpr UINT kCmdUploadUsage = 31648;

  // A window opened in a detached frame of its own.
  struct Opened {
    plat::CWnd* frame = nullptr;
    QVWnd* window = nullptr;
  };

  virtual ~IWindowManager() = default;

  // The desktop page in view (-1 when none).
  virtual int CurrentPage() = 0;
  // Set while the application is the active one (WM_ACTIVATEAPP).
  virtual bool ApplicationActive() = 0;
  // The busy count: raised while a frame waits for its hosted window's drawing thread to
  // stop; the main frame finishes its pending action when it falls to zero. Both lock.
  virtual void AcquireBusy() = 0;
  virtual void ReleaseBusy() = 0;
  virtual int BusyCount() = 0;
  // The detached frames, ordered.
  virtual const std::set<QVDetachedFrame*>& Frames() = 0;
  // The move/size snapper: WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE, WM_MOVING and WM_SIZING of a
  // frame; it may rewrite the proposed rectangle lParam points at.
  virtual LRESULT OnMoveSizeMessage(plat::CWnd* window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // Constructs a frame for the page, puts it into the set of frames, creates it and adds
  // the page. A frame whose creation failed leaves the set and is deleted: null then.
  virtual QVDetachedFrame* CreateDetachedFrame(const std::shared_ptr<Layout>& layout, int page,
                                               const DetachedFrameArgs& args) = 0;
  // Takes the frame off the page (all pages for a negative page or an all-pages frame);
  // hides it while it keeps a page, else drops and destroys it; then activates next's group.
  virtual void CloseFrameOnPage(QVDetachedFrame* frame, int page, QVBaseWnd* next) = 0;
  // Makes the Layout's tool window inside the Layout's parent window and registers it; the
  // window is handed the manager's context with UserConfig().
  virtual QVBaseWnd* InstantiateWindow(const std::shared_ptr<Layout>& layout, bool registerWindow) = 0;
  // The logged-in trader's configuration as the windows the manager makes are handed it:
  // held with its account, so that a window outliving a logout lets go of it. None while
  // there is no such configuration (the windows then read none).
  virtual nbconfig::ConfigHandle UserConfig() = 0;
  // Posts WM_COMMAND id to the main frame (kCmdConfig, kCmdPalette, kCmdUploadUsage).
  virtual void PostCommand(UINT id) = 0;
  // The main frame's own QVWnd (key pre-translation) and window (owner of the frames);
  // null while there is no main frame.
  virtual QVWnd* MainFrameWnd() = 0;
  virtual plat::CWnd* MainFrameCWnd() = 0;

  // Opens the Layout's window in a new detached frame at a screen point; empty on failure.
  virtual Opened OpenDetachedWindow(const std::shared_ptr<Layout>& layout, plat::POINT at) = 0;
  // The window palette's catalogue after its buttons were rebuilt; null without one.
  virtual std::shared_ptr<LayoutPalette> Catalogue() = 0;
  // The session's window groups: the windows it makes join them.
  virtual GroupManager& Groups() = 0;
  // What the manager keeps for the grid windows it makes.
  virtual FrameGridState& GridState() = 0;
};

// Makes a layout's window with the context and creates it; a window that cannot be created is
// destroyed and deleted (null). Registered with the window list when asked; the layout's
// children are made with the same context.
QVBaseWnd* InstantiateLayoutWindow(const std::shared_ptr<Layout>& layout, bool registerWindow, WindowContext& context);
// After a frame closed on a page: the next window's group is activated, or without one the
// group manager re-evaluates which group has the focus.
void ActivateNextOrRegroup(IWindowManager& manager, QVBaseWnd* next);
// A new detached frame of the manager on the page, in frames while it is created; null when its
// window could not be made (the frame then leaves frames and is destroyed).
QVDetachedFrame* NewDetachedFrame(IWindowManager& manager, std::set<QVDetachedFrame*>& frames, int page,
                                  const std::shared_ptr<Layout>& layout, const DetachedFrameArgs& args);
// The groups of the nearest tool window or window manager among the window and its parents;
// null when there is none.
GroupManager* GroupsAround(plat::CWnd* window);
// Destroys the frame's window (the frame deletes itself with it), or deletes a frame without one.
void DestroyDetachedFrame(QVDetachedFrame* frame);
// A manager's frame closes on a page: the hosted window hears of it (currentPage: the page
// shown), the frame hides, or leaves frames and is destroyed when it was on no other page.
void CloseDetachedFrameOnPage(std::set<QVDetachedFrame*>& frames, QVDetachedFrame* frame, int page, int currentPage,
                              QVBaseWnd* next);
// The main frame's window rectangle; all zero without a main frame window.
plat::RECT MainFrameRect(IWindowManager& manager);
// The arguments that open a layout's window in a frame whose top-left corner is at the point:
// the window's size with the frame's border and caption around it.
DetachedFrameArgs OpenFrameArgs(const Layout& layout, plat::POINT at);

// The window manager of a context made before its manager is: it makes, opens and posts
// nothing, and counts the application as inactive. The main frame's environment is made with
// one and the frame puts itself in its place when it is made.
class NoWindowManager final : public IWindowManager {
 public:
  explicit NoWindowManager(GroupManager& groups) : groups_(groups) {}

  int CurrentPage() override { return -1; }
  bool ApplicationActive() override { return false; }
  void AcquireBusy() override {}
  void ReleaseBusy() override {}
  int BusyCount() override { return 0; }
  const std::set<QVDetachedFrame*>& Frames() override { return frames_; }
  LRESULT OnMoveSizeMessage(plat::CWnd*, UINT, WPARAM, LPARAM) override { return 0; }
  QVDetachedFrame* CreateDetachedFrame(const std::shared_ptr<Layout>&, int, const DetachedFrameArgs&) override {
    return nullptr;
  }
  void CloseFrameOnPage(QVDetachedFrame*, int, QVBaseWnd*) override {}
  QVBaseWnd* InstantiateWindow(const std::shared_ptr<Layout>&, bool) override { return nullptr; }
  nbconfig::ConfigHandle UserConfig() override { return {}; }
  void PostCommand(UINT) override {}
  QVWnd* MainFrameWnd() override { return nullptr; }
  plat::CWnd* MainFrameCWnd() override { return nullptr; }
  Opened OpenDetachedWindow(const std::shared_ptr<Layout>&, plat::POINT) override { return {}; }
  std::shared_ptr<LayoutPalette> Catalogue() override { return nullptr; }
  GroupManager& Groups() override { return groups_; }
  FrameGridState& GridState() override { return gridState_; }
  void SetControlPort(int) override {}
  void PublishApplication() override {}

 private:
  GroupManager& groups_;
  std::set<QVDetachedFrame*> frames_;
  FrameGridState gridState_;
};

// The stand-in: every frame lives on page 0, the application counts as active, commands
// posted to the main frame are recorded, the snapper leaves rectangles as proposed.
class StandInWindowManager : public IWindowManager {
 public:
  // The windows it makes are handed the context's hosts with this manager and groups of its own
  // made with the context's market data host (the hosts outlive the manager and them).
  explicit StandInWindowManager(const WindowContext& hosts);
  ~StandInWindowManager() override;

  int CurrentPage() override { return page; }
  bool ApplicationActive() override { return applicationActive; }
  void AcquireBusy() override;
  void ReleaseBusy() override;
  int BusyCount() override;
  const std::set<QVDetachedFrame*>& Frames() override { return frames_; }
  LRESULT OnMoveSizeMessage(plat::CWnd* window, UINT message, WPARAM wParam, LPARAM lParam) override;
  QVDetachedFrame* CreateDetachedFrame(const std::shared_ptr<Layout>& layout, int page,
                                       const DetachedFrameArgs& args) override;
  void CloseFrameOnPage(QVDetachedFrame* frame, int page, QVBaseWnd* next) override;
  QVBaseWnd* InstantiateWindow(const std::shared_ptr<Layout>& layout, bool registerWindow) override;
  nbconfig::ConfigHandle UserConfig() override { return context.Config(); }
  // The context the windows it makes are handed, with this manager (a test hands its
  // configuration or its groups here), holding the hosts it was made with. Its groups are the
  // stand-in's own, made with that context's host, unless a test hands others.
  WindowContext context;
  GroupManager& Groups() override { return context.Groups(); }
  void PostCommand(UINT id) override { postedCommands.push_back(id); }
  QVWnd* MainFrameWnd() override { return nullptr; }
  plat::CWnd* MainFrameCWnd() override { return nullptr; }

  void SetControlPort(int port) override;
  void PublishApplication() override;
  // Opens the Layout's window in a detached frame of the current page, its top-left corner
  // at the point.
  Opened OpenDetachedWindow(const std::shared_ptr<Layout>& layout, plat::POINT at) override;
  std::shared_ptr<LayoutPalette> Catalogue() override { return catalogue; }
  FrameGridState& GridState() override { return gridState_; }

  // Destroys every frame still in the set (tests end with this).
  void CloseAll();

  int page = 0;
  bool applicationActive = true;
  std::vector<UINT> postedCommands;
  // Snapper calls: the message and the rectangle as proposed.
  std::vector<std::pair<UINT, plat::RECT>> snapperCalls;
  int publications = 0;
  std::shared_ptr<LayoutPalette> catalogue;

 protected:
  std::set<QVDetachedFrame*> frames_;

 private:
  std::mutex busyMutex_;
  int busy_ = 0;
  std::unique_ptr<GroupManager> groups_;
  FrameGridState gridState_;
};

}  // namespace nbui::frame
