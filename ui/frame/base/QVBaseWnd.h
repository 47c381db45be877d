#pragma once
// QVBaseWnd: the base of every tool window made from a Layout. It joins the window, its
// QVWnd interface, its group membership, its published-window part and the drawing
// engine's window service; it gives every tool window its group (joined from the Layout,
// the link menu and the link commands), the group drag, the context menu, the saved window
// state by settings version and its colours and size limits. User-interface thread only.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/ConfigHandle.h"
#include "platform/gui/DragDrop.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Wnd.h"
#include "platform/gui/WndServiceHost.h"
#include "ui/draw/WindowService.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/base/QVWnd.h"
#include "ui/frame/base/WindowContext.h"
#include "ui/frame/base/WindowState.h"

namespace nbui::draw {
class BitsView;
}  // namespace nbui::draw
namespace nbconfig { class QVConfig; }
// The drawn popup menu of the controls; windows fill it through its inline item operations.
namespace nbui::controls { class NBPopupMenu; }


namespace nbui::frame {

class IHostFrame;
class QVDetachedFrame;

// A group the last link menu offered, with its text.
using GroupListEntry = std::pair<std::weak_ptr<Group>, std::string>;

// What the tool windows need of the detached frame that hosts them and of the settings
// dialog, until those arrive; each installs its part.
struct ToolWindowEnvironment {
  std::function<bool(QVDetachedFrame* frame)> bannerShown;
  std::function<void(QVDetachedFrame* frame, bool shown)> setBanner;  // sets and re-lays out
  std::function<void(QVDetachedFrame* frame)> closeFrame;             // SC_CLOSE
  std::function<void(class QVBaseWnd& wnd, unsigned tabId)> openSettings;
  static ToolWindowEnvironment& Instance();
};

class QVBaseWnd : public plat::CWnd,
                  public QVWnd,
                  public GroupMember,
                  public GroupMemberWindow,
                  public nbui::draw::WindowService {
 public:
  static constexpr UINT kCmdSettings = 30101;
  static constexpr UINT kCmdShowBanner = 31524;
  static constexpr UINT kCmdHideBanner = 31525;
  static constexpr UINT kCmdCloseWindow = 31526;
  static constexpr UINT kCmdLinkToFocus = 18025;
  static constexpr UINT kCmdUnlink = 18026;
  static constexpr UINT kCmdFirstGroup = 18034;
  static constexpr UINT kCmdLastGroup = 18123;

  // The drag block of a group drag: the dragged window's drag id and that of its parent
  // (0 when the parent is no tool window), resolved through the live-window registry.
  struct GroupDragBlock {
    uint64_t window = 0;
    uint64_t parent = 0;
    uint64_t reserved = 0;
  };

  explicit QVBaseWnd(const WindowContext& context);
  ~QVBaseWnd() override;

  virtual const std::string& GetWindowName();
  virtual void GetState(nbconfig::WindowState& state);
  virtual int GetLinkMode();
  virtual bool HasLinkItems();
  virtual bool HasUnlinkAllItem();
  virtual bool CanDragGroup(UINT flags, plat::POINT point);
  virtual plat::SIZE GetMinTrackSize() { return minTrackSize; }
  virtual plat::SIZE GetMaxTrackSize() { return maxTrackSize; }
  virtual std::shared_ptr<Layout> GetLayout() = 0;
  virtual void OnFrameActivated(bool active) {}
  virtual int* GetFocusControlId() { return nullptr; }
  virtual void AfterFocusControl() {}
  virtual unsigned GetSettingsTabId() { return 10352; }
  virtual QVDetachedFrame* GetDetachedFrame() { return frame; }
  virtual void PaintBackground(const nbui::draw::BitsView& view, const plat::RECT& rect);
  virtual void AppendSettingsMenu(plat::CMenu& menu, UINT flags, plat::POINT point);
  virtual void OnPageRemoved(QVDetachedFrame* frame, int page, int nextPage) {}
  virtual void OnFrameMoved(int x, int y) {}
  virtual void ResumeDrawing() {}
  virtual void SuspendDrawing() {}
  virtual void InvalidateClient();
  // Invalidates what the window paints differently while its frame is active; the frame
  // calls it when its activation changes. Unless a window knows better, its whole client
  // area (a repaint only: no settings apply, no layout).
  virtual void InvalidateActiveLook() { QVBaseWnd::InvalidateClient(); }
  virtual int GetEmbedVersion() { return 10; }
  virtual std::string GetEmbedString(int version) { return {}; }
  virtual void SetEmbedString(int version, const std::string& text) {}
  virtual void OnTeardown() {}
  virtual void OnAllPagesChanged(bool allPages) {}
  virtual void OnPinClicked(int button, plat::POINT cursor) {}
  // Command 30101: the settings dialog at the window's tab.
  virtual void RunSettingsDialog(unsigned tab);

  // QVWnd
  plat::CWnd* GetCWnd() override { return this; }
  COLORREF GetColor(uint32_t colorId) override;
  // GroupMember
  void SetGroup(std::shared_ptr<Group> group) override;
  void ApplyLinkMode() override;
  void FocusMember() override;
  std::string GetMemberName() override;
  bool IsMemberActive() override;
  int64_t GetSymbolDelay() override;
  int GetLinkOrder() override;
  GroupMemberWindow* GetMemberWindow() override;
  // The window its group record and the group's visible-member search stand on.
  plat::CWnd* GetPublishingWindow() override { return this; }
  // GroupMemberWindow
  void SendCommand(int id) override;
  std::string RecordUser() const override;

  // Appends the link items with command ids; answers whether it appended anything.
  bool AppendLinkMenuItems(plat::CMenu& menu, bool withGroupEntries);
  // The same items (group entries included) on the owner-drawn popup menu; choosing one
  // runs its command on the window's thread.
  void SetLinkMenuItems(nbui::controls::NBPopupMenu& menu);
  static void AppendGroupDetails(plat::CMenu& menu, const std::shared_ptr<Group>& group);
  static std::string GroupDetailsText(const std::shared_ptr<Group>& group);
  static void AppendSeparator(plat::CMenu& menu);
  // The context menu of a right click: settings, banner and close items.
  void BuildContextMenu(plat::CMenu& menu, UINT flags, plat::POINT point);
  void NotifyLayoutHandlers(nbui::draw::Canvas& canvas);
  plat::CWnd* GetFocusChild();
  // Applies the state's entry of the current version, else the highest lower one.
  bool RestoreState(const nbconfig::WindowState& state);
  // Runs a link or window command (the ids above).
  void RunCommand(UINT id);

  // The drag format ("Clip:" and the process's unique name) and the dragged window of a
  // drag block, or null when the block names no live tool window.
  static std::string GetClipFormat();
  static QVBaseWnd* FromDragId(uint64_t id);
  uint64_t DragId() const { return dragId_; }

  // The configuration the window reads: its context's (none when it was handed none or the
  // handed one has gone).
  nbconfig::QVConfig* Config() const;
  // What the window was handed, for what it opens.
  const nbconfig::ConfigHandle& HandedConfig() const { return context_.Config(); }
  // The context the window was made with, for the windows it makes.
  WindowContext& Context() { return context_; }
  const WindowContext& Context() const { return context_; }
  // The keys' commands run through the context's manager.
  nbcommands::CommandManager* KeyCommands() override { return &context_.Commands(); }
  // The debug switch of the configuration's test section ("TestMode"): the group details
  // lines of the link menu, the "Debug" settings page and the developers' menu items.
  bool DebugSwitchOn() const;

  // The window's record.
  nbconfig::WindowState state;
  std::list<GroupListEntry> offeredGroups;
  QVDetachedFrame* frame = nullptr;
  // The same frame as the base's view of it (set and cleared with frame).
  IHostFrame* hostFrame = nullptr;

  // The Layout's colour-scheme index. The configuration keeps no scheme table yet and no
  // window reads an entry, so the index stands for the entry until the table arrives.
  int32_t colorScheme = 0;
  bool teardownDone = false;
  int32_t clientWidth = 0;
  int32_t clientHeight = 0;
  bool dragArmed = false;
  bool canMaximise = true;
  plat::SIZE minTrackSize;
  plat::SIZE maxTrackSize{0x7FFF, 0x7FFF};
  bool dropTargetRegistered = false;
  plat::POINT dragStart{0, 0};
  int64_t lastHitTest = 1;

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnSize(UINT type, int cx, int cy);
  void OnPaint();
  BOOL OnEraseBkgnd(plat::CDC* dc) { return TRUE; }
  void OnNcDestroy();
  void OnSetFocus(plat::CWnd* old);
  int OnMouseActivate(plat::CWnd* top, UINT hitTest, UINT message);
  void OnMouseMove(UINT flags, plat::CPoint pt);
  void OnLButtonDown(UINT flags, plat::CPoint pt);
  void OnLButtonUp(UINT flags, plat::CPoint pt);
  void OnRButtonUp(UINT flags, plat::CPoint pt);
  void OnLinkCommand(UINT id);
  void OnWindowCommand(UINT id);
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  DECLARE_MESSAGE_MAP()

 private:
  // One item of the link menus: its text, its command (0 for a group details line) and
  // whether it can be chosen.
  struct LinkMenuEntry {
    std::string text;
    UINT command = 0;
    bool enabled = true;
  };
  std::vector<LinkMenuEntry> CollectLinkMenuEntries(bool withGroupEntries);
  class DropTargetImpl : public plat::DropTarget {
   public:
    DWORD OnDrop(plat::CWnd&, const plat::DragData&, plat::POINT, DWORD) override { return plat::DROPEFFECT_NONE; }
  };
  plat::WndServiceHost host_;
  DropTargetImpl dropTarget_;
  uint64_t dragId_;
  std::string nameCache_;
  WindowContext context_;
};

// Installs the tool windows' part of key pre-translation: the first tool window among a
// window and its parents answers its key map, its Layout's typing fields and its group; and
// the configuration's Escape choice (unset: Escape maps like any key).
void InstallToolWindowKeyHooks(std::function<bool(QVWnd* owner)> escDoesNothing);

}  // namespace nbui::frame
