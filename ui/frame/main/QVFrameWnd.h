#pragma once
// The main frame: reached through one process-wide pointer, it runs the user-interface
// thread's work queue and is the program's one way out (TerminateNB, the shutdown
// continuation, the logout ping, ExitProgram), stores the layout and restarts the program.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Business/marketdata/MarketDataHost.h"
#include "platform/gui/CommonControls.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Wnd.h"
#include "platform/gui/WndServiceHost.h"
#include "ui/draw/TextRenderer.h"
#include "ui/draw/WindowService.h"
#include "ui/frame/main/FrameCaptionBar.h"
#include "ui/frame/main/FrameGridState.h"
#include "ui/frame/main/FrameStrip.h"
#include "ui/frame/main/FrameKeys.h"
#include "ui/frame/main/FrameMenus.h"
#include "ui/frame/main/FrameTaskQueue.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/base/QVWnd.h"

namespace nbrt {
class Schedulable;
}  // namespace nbrt
namespace nbaccounts {
class Account;
class OpenOrdersKeeper;
class SupervisorDisplay;
class TradingFrame;
}  // namespace nbaccounts

namespace nbbusiness {
class Application;
}  // namespace nbbusiness
namespace nbui::draw {
class ClickText;
class DisplayElement;
class DETextInRect;
class DEText;
}  // namespace nbui::draw
namespace nbui::draw {
class PictureAhead;
}
namespace nbconfig {
struct DetachedWindowState;
class QVConfigLayout;
}  // namespace nbconfig
namespace nbbusiness {
class StartupSettings;
}  // namespace nbbusiness
namespace plat {
class RegistryStore;
}


namespace nbui::frame {

class LayoutFrame;
class QVFrameWndImpl;

class QVFrameWnd : public plat::CWnd, public QVWnd, public nbui::draw::WindowService, public IWindowManager {
 public:
  using Task = FrameTaskQueue::Task;

  // Window timers of the frame.
  static constexpr UINT_PTR kTimerSupervisors = 8;
  static constexpr UINT_PTR kTimerDrain = 9;
  static constexpr UINT_PTR kTimerMessage = 50;
  static constexpr const char* kClassName = "NimBrelFrame";

  // Shutdown reasons.
  enum LogoutType : int32_t {
    kTerminating = 0,
    kAdminExit = 1,
    kLoginSessionLostTimeout = 2,
    kRestarting = 3,
    kPhoneLoggingIn = 4,
    kWebLoggingIn = 5,
    kAnotherDeviceLoggingIn = 6,
  };
  static std::string LogoutText(int32_t reason);

  // Exit codes, logged under "Exit code".
  enum ExitCode : int32_t {
    kExitPingAnswered = 1,
    kExitPingTimeout = 2,
    kExitNoConnection = 3,
    kExitRepeatedPing = 5,
    kExitLoggedInElsewhere = 7,
  };

  // What the program gives the frame.
  struct Environment {
    explicit Environment(WindowContext windows) : windows(std::move(windows)) {}

    nbbusiness::Application* app = nullptr;
    // The session's context of the tool windows; each window the frame makes gets it with
    // the logged-in trader's configuration (UserConfig()). The program hands the
    // application's hosts; the frame puts itself in the context as its window manager.
    WindowContext windows;
    // Releases the user-interface thread's keep-alive count: the message loop ends.
    std::function<void(int32_t code)> endProgram;
    // The program's own path, read from /proc/self/exe at start (restart).
    std::filesystem::path programPath;
    // The forced-exit notice with its countdown (modal); unset, the notice is skipped.
    std::function<void(const std::string& reason)> exitNotice;
    // The new-version notice (modal): answers IDOK to download; sets dontShowAgain.
    std::function<int(const std::string& program, bool& dontShowAgain)> versionNotice;
    // The saved-layout file dialogs: the chosen path, or empty when cancelled.
    std::function<std::filesystem::path(bool save, const std::filesystem::path& folder, const std::string& proposed)>
        chooseLayoutFile;
    // Where the predefined layouts (<name>.nbp) are looked up.
    std::filesystem::path predefinedLayoutsFolder;
    // The data folder (saved layouts, the login snapshot); empty: the user's.
    std::filesystem::path dataFolder;
    // Where the "No Upgrade Dialog" text is kept.
    plat::RegistryStore* store = nullptr;
    nbbusiness::StartupSettings* settings = nullptr;
    // The page-mode question before a switch between the normal pages and the laptop set
    // (laptop: the set asked for); remember records the mode when its box is ticked. True
    // to go ahead; unset, the switch goes ahead unasked.
    std::function<bool(bool laptop, const std::function<void(bool laptop)>& remember)> confirmPageMode;
    // The frame's own moves: the proposed rectangle with its edges snapped (ctrl: Ctrl held);
    // unset, the rectangle stays as proposed.
    std::function<plat::RECT(plat::CWnd* frame, const plat::RECT& proposed, bool ctrl)> snapRect;
    // The detached frames' move and size messages (the snapper); unset, nothing is snapped.
    std::function<LRESULT(plat::CWnd* window, UINT message, WPARAM wParam, LPARAM lParam)> moveSizeMessage;
    // The exit dialog of the exit command: false cancels; sets the exit flags. Unset, the
    // exit goes ahead with every save.
    std::function<bool(uint16_t& exitFlags)> confirmExit;
    // Ends an open exit question (the program ends another way); unset, nothing.
    std::function<void()> dismissExitQuestion;
    // Removes the system-wide keyboard hook (at the start of the shutdown).
    std::function<void()> removeKeyboardHook;
    // Drops the single order-entry popup (at the shutdown, before the layout is stored).
    std::function<void()> releaseOrderPopup;
    // Shown once the logout ping is sent, until the program ends; unset, nothing is shown.
    std::function<void()> exitWait;
    // The settings dialog on a command whose id is one of its tabs; false when it is not one.
    std::function<bool(UINT id)> settingsCommand;
    // The application's own commands (saving and printing executions); false for other ids.
    std::function<bool(UINT id)> applicationCommand;
  };

  // The frame made last while it exists, else null: for tests; the program reaches a frame
  // through what it is called on.
  static QVFrameWnd* Get();
  // Expires as the frame starts to go: the process's hooks this frame installs check it
  // before they reach the frame.
  std::weak_ptr<const void> AliveToken() const { return alive_; }
  // The main frame whose window manager made the window with the context; null for another
  // manager (a test's stand-in).
  static QVFrameWnd* Of(const WindowContext& context);
  // A window's screen rectangle moved wholly onto one work area and, where it would lie over
  // the main frame window's strips, down below them (kept on the screen as far as its height
  // allows); without the window, only onto the work area.
  static plat::RECT PlaceClearOfFrame(const plat::RECT& rect, plat::CWnd* main);

  // Grid windows: the latest selection.
  FrameGridState gridState;
  FrameGridState& GridState() override { return gridState; }

  explicit QVFrameWnd(Environment env);
  ~QVFrameWnd() override;

  // The top-level window (class "NimBrelFrame") titled with the user name.
  bool CreateFrame(const plat::RECT& rect, bool show);
  // After the window exists: observers, the periodic frame timer.
  void InitializeNB();

  // Work queue (any thread) and the busy count.
  void PostToUIThread(Task task);
  // With QueueMutex() held.
  void ReleaseBusyLocked() { queue_.ReleaseBusyLocked(); }
  void AcquireBusyLocked() { queue_.AcquireBusyLocked(); }
  std::mutex& QueueMutex() { return queue_.Mutex(); }

  // The final exit: logs the code and closes the session's log files; the program ends once
  // nothing holds it back.
  void ExitProgram(int32_t code);
  bool ExitFlag() const { return queue_.Exiting(); }
  bool Finished() const { return queue_.Finished(); }
  int32_t LastExitCode() const { return lastExitCode_; }

  // The one orderly shutdown; later calls only log their reason.
  void TerminateNB(int32_t reason);
  // The frame's position (and, with the detached frames, their sets) into the configuration.
  void StoreLayoutToConfig();
  // Every live group's symbol and links into the configuration (before a layout file is written).
  void StoreGroupSymbols();
  // Starts the program again with the current login on its standard input.
  bool Restart();
  // The new-version notice after the login's layout is restored: -1 when postponed.
  int DoStartupVersionCheck();
  // Set while the screen check asks about windows off the monitors.
  bool offScreenQuestionOpen = false;
  // The configuration's release notes ("ProdVersionMac"): the current version first, then its
  // change lines; none before a configuration.
  std::vector<std::string> ReleaseNotes() const;
  // The exit dialog's flags: a bit per save choice left unticked (4: keep the layout).
  uint16_t exitFlags = 0;

  // "[cmd]: " texts of the configuration server, and the usage upload.
  void HandleAdminCommands(const std::string& text);
  void BulkUpload();

  // Supervised orders: the frame runs the registry's one-second timer (8) and shows its
  // lines; pending counts of the working supervisors with shares left.
  struct PendingCounts {
    int32_t equities = 0;
    int32_t unused = 0;
    int32_t options = 0;
  };
  static PendingCounts GetPendingCounts();

  // Saved layouts. Revert: the layout of login; id 0: a file the user chooses; 16250 + i:
  // predefined layout i. Always true.
  void SaveLayoutToFile();
  bool LoadLayout(bool revert, int id);
  // Hides the detached frames (but the trace window's when keepTrace) and then the frame.
  void HideFramesForLoad(bool keepTrace);
  static constexpr int kPredefinedLayoutBase = 16250;
  std::vector<std::string> predefinedLayoutNames;
  // The saved-layouts folder, made once; false (logged) when it cannot be, and the frame
  // goes on without saved layouts.
  bool EnsureSavedLayoutsFolder();
  // The login snapshot (<owner>.lli), then the start-up version check.
  void WriteLoginSnapshot();

  // Pages: 0 to 9, 10 the laptop set, -1 none shown yet. Frames on the page are shown,
  // the others hidden. A page of the other set asks the page-mode question and, on Yes,
  // stores the layout and loads that set; force re-applies the current page.
  void ShowPage(int page, bool force = false);
  // A frame other than an all-pages one has a placement on the page.
  bool PageHasFrames(int page) const;
  // The frames from the lowest in the stacking order up.
  std::vector<QVDetachedFrame*> FramesBottomUp() const;
  // True for a normal page without such a frame and for every other number.
  bool PageIsEmpty(int page) const;
  // The page and page-stepping commands; false for any other command.
  bool OnPageCommand(UINT id);
  // The rename-page command's name, applied when the page is left while it has frames.
  void SetPendingRename(int page, std::string name) {
    pendingRenamePage_ = page;
    pendingRename_ = std::move(name);
  }
  int PreviousPage() const { return previousPage_; }
  // Opens a window of the type at the point in lParam (signed 16-bit words) while its
  // window-count limit allows; else shows the limit message. Null when refused.
  QVDetachedFrame* OpenWindowOfType(const std::shared_ptr<Layout>& layout, LPARAM lParam);
  // The frame's field windows by strip position (the fields strip fills it).
  std::map<int32_t, plat::CWnd*> fieldWindows;
  // Moves the visible field windows at or after the position by dx pixels.
  void ShiftIndexFields(int32_t position, int dx);
  // A window-type message: opens a window of the catalogue's type with that message number.
  void OnWindowTypeMessage(UINT message, LPARAM lParam);
  void SetCatalogue(std::shared_ptr<LayoutPalette> catalogue) { catalogue_ = std::move(catalogue); }
  // The order the detached frames are listed in: group, order number, title, address.
  static bool FrameListOrder(QVDetachedFrame* a, QVDetachedFrame* b);

  // IWindowManager: the frame owns every detached frame.
  int CurrentPage() override { return currentPage_; }
  bool ApplicationActive() override { return applicationActive_; }
  void AcquireBusy() override;
  void ReleaseBusy() override;
  int BusyCount() override { return queue_.BusyCount(); }
  const std::set<QVDetachedFrame*>& Frames() override { return frames_; }
  LRESULT OnMoveSizeMessage(plat::CWnd* window, UINT message, WPARAM wParam, LPARAM lParam) override;
  QVDetachedFrame* CreateDetachedFrame(const std::shared_ptr<Layout>& layout, int page,
                                       const DetachedFrameArgs& args) override;
  void CloseFrameOnPage(QVDetachedFrame* frame, int page, QVBaseWnd* next) override;
  QVBaseWnd* InstantiateWindow(const std::shared_ptr<Layout>& layout, bool registerWindow) override;
  // The application's account whose configuration Config() answers, held with that account;
  // a frame without an application hands its context's.
  nbconfig::ConfigHandle UserConfig() override;
  void PostCommand(UINT id) override;
  QVWnd* MainFrameWnd() override { return this; }
  plat::CWnd* MainFrameCWnd() override { return GetSafeHwnd() ? this : nullptr; }
  void SetControlPort(int port) override;
  void PublishApplication() override;
  // Sends WM_COPYDATA with the data to the frame.
  void CopyData(uint64_t data, const std::string& text) override;
  // WM_COPYDATA from another program: kind 1 is a symbol, optionally "group;symbol", that
  // moves the group to the symbol. TRUE when handled.
  BOOL OnCopyData(plat::CWnd* from, plat::COPYDATASTRUCT* data);
  Opened OpenDetachedWindow(const std::shared_ptr<Layout>& layout, plat::POINT at) override;
  std::shared_ptr<LayoutPalette> Catalogue() override { return catalogue_; }
  // The groups of the program's context (Environment::windows).
  GroupManager& Groups() override { return env_.windows.Groups(); }
  // The frame's keys run their commands through the manager of the program's context.
  nbcommands::CommandManager* KeyCommands() override { return &env_.windows.Commands(); }
  // Destroys every detached frame; keepTrace spares those hosting the trace window.
  void CloseAllDetachedFrames(bool keepTrace = false);
  static bool HostsTraceWindow(QVDetachedFrame* frame);
  // The layout applied: metrics, the frame at its saved position (moveToDefault), the saved
  // frames and the first page (10 in laptop mode), colours, the monitor check.
  void ProcessLayout(bool moveToDefault);
  // Page n of the laptop set (10 + n).
  void ShowLaptopPage(int n);
  // The saved page sets of the layout made into frames (the laptop set or the normal ones;
  // none with skipSaved), then, with showPage, the page shown again; the saved-layouts folder
  // is made and the login snapshot posted once.
  void ProcessDetachedFrames(unsigned page, bool laptopMode, bool showPage, bool skipSaved);
  // One saved frame on a page; null when its window type or its window cannot be made.
  QVDetachedFrame* RestoreDetachedFrame(const nbconfig::DetachedWindowState& state, int page);
  // Makes a window type's Layout (the window-type factory unless set).
  std::function<std::shared_ptr<Layout>(const std::string& type)> layoutForType;

  QVFrameWndImpl& Observer() { return *impl_; }
  nbbusiness::Application* App() const { return env_.app; }
  // The configuration the frame reads: its application's login's, else its windows' context's.
  nbconfig::QVConfig* Config() const;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The window proper: made from the frame's LayoutFrame, with its caption, labels, system
  // menu and tooltips.
  static constexpr UINT kCmdExit = 30010;
  static constexpr UINT kCmdMoveColumns = 30001;
  static constexpr UINT kCmdSettings = 10377;
  static constexpr UINT kCmdPageThreeOrBack = 30118;
  static constexpr UINT kCmdCloseAlertPopup = 30164;
  // The hide and unhide commands of the ticket counts and of the P&L figures.
  static constexpr UINT kCmdHideTicketCnt = 30022;
  static constexpr UINT kCmdHidePnL = 30023;
  static constexpr UINT kTooltipMessageHistory = 1000;
  // The start-up window: a new LayoutFrame, the frame window at the saved position, its
  // elements, shown, then the system menu, caption buttons and tooltips. False when the
  // window cannot be made (logged).
  bool CreateMainWindow();
  // QVWnd: keeps a LayoutFrame as the current layout and (re)builds the frame's labels.
  bool Create(std::shared_ptr<Layout> layout) override;
  plat::CWnd* GetCWnd() override { return this; }
  // The UI style: "NewIndexBarStyle" under the right to the newer look (the rule of
  // GetUIStyle, for the frame's configuration); 0 is the classic one.
  int32_t UiStyle() const;
  // The frame's height: 82 points under the newer styles, "FrameHeight" pixels under 0.
  int32_t ChooseFrameHeight() const;
  // The saved main-frame position with the default frame size (1024 x 83 points).
  plat::RECT GetDefaultMainRect() const;
  // Moves every detached frame by the frame's last displacement, unless Ctrl is held.
  void MoveFramesWithMain();
  plat::POINT MainPosition() const { return mainPosition_; }
  // The frame's own command routing: the frame's map, else every visible child in turn.
  BOOL OnCmdMsg(UINT message, UINT nID, UINT nCode, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void OnSysCommand(UINT id, LPARAM lParam);
  // The frame's system menu (a popup of the layer with the system ids) and its showing.
  plat::CMenu& SystemMenu() { return systemMenu_; }
  LRESULT ShowSystemMenu(plat::POINT screen);
  void OnRButtonDown(UINT flags, plat::POINT point);
  // Reloads the colours of the account and clock windows and repaints them.
  void DoRefreshColor();
  // Repaints the account windows whose figure the count or the P&L hiding masks.
  void RedrawAccountWindows(bool counts, bool pnl);
  void TrackLayoutWindow(plat::CWnd* window) {
    if (std::find(accountWindows_.begin(), accountWindows_.end(), window) == accountWindows_.end())
      accountWindows_.push_back(window);
  }
  void ForgetLayoutWindow(plat::CWnd* window) { std::erase(accountWindows_, window); }
  void AddColumnMoveWindow(ColumnMoveWindow* window) { columnMoveWindows_.insert(window); }
  void RemoveColumnMoveWindow(ColumnMoveWindow* window) { columnMoveWindows_.erase(window); }
  bool InColumnMoveSet(ColumnMoveWindow* window) const { return columnMoveWindows_.count(window) != 0; }
  void SetColumnMoveMode(bool on);
  bool ColumnMoveMode() const { return columnMoving_; }
  // True when a detached frame hosts a window of that window-type name.
  bool HasWindowOfType(const std::string& name) const;
  std::shared_ptr<LayoutFrame> CurrentLayoutFrame() const { return layoutFrame_; }
  // The frame's labels (null until Create).
  const std::shared_ptr<nbui::draw::DEText>& UserNameLabel() const { return userNameLabel_; }
  const std::shared_ptr<nbui::draw::DEText>& NightSessionLabel() const { return nightLabel_; }
  const std::shared_ptr<nbui::draw::DEText>& LaptopModeLabel() const { return laptopLabel_; }
  const std::shared_ptr<nbui::draw::DETextInRect>& MessageLine() const { return messageLine_; }
  const std::vector<std::shared_ptr<nbui::draw::ClickText>>& ForcedModifierLabels() const { return modifierLabels_; }
  plat::CToolTipCtrl& Tooltips() { return tooltips_; }
  // The message line: a standing text, and a timed text that gives way to it after its
  // duration (timer 50). The steady clock in 100-ns ticks; unset, the system's.
  void SetStandingMessage(const std::string& text);
  const std::string& StandingMessage() const { return standingMessage_; }
  // The "Night Session" label shown while the application is in its night session.
  void ShowNightSession();
  // Shown as ShowMessage shows it (stamped, fitted, into the history) for that many seconds.
  void ShowTimedMessage(const std::string& text, uint32_t seconds);
  int64_t TimedMessageDeadline() const { return timedDeadline_; }
  std::function<int64_t()> steadyNow;
  plat::RECT SystemIconRect() const { return systemIconRect_; }
  std::vector<plat::CWnd*> alertPopups;

  // ---- Frame core: hooks the frame's other windows fill ----
  // Every ShowPage first tells the order-entry popup the page (when one exists) and
  // dismisses the open mock-trade popup; unset, nothing is told.
  std::function<void(int page)> orderPopupPage;
  std::function<void()> dismissMockTradePopup;
  // Renumbers the quote windows in group order once the detached frames are recreated;
  // unset, nothing is renumbered.
  std::function<void()> collectQuoteWindows;
  // Every quote window recounts the working supervised orders of its symbol (the supervisors
  // changed); unset, none recounts.
  std::function<void()> recountQuoteWindows;
  // The menu-bar buttons, rebuilt when "TestMode" changes; unset, nothing is rebuilt.
  std::function<void()> buildMenuBar;
  // The developer restart commands by name ("Restart", "ReloadAccounts", "DelayedRefresh"),
  // for the command catalogue's developer table.
  std::map<std::string, std::function<void()>> RestartCommands();
  // The night-trading picture beside the "Night Session" label (null until Create).
  std::shared_ptr<nbui::draw::DisplayElement> nightPicture;
  // The classic caption's button pictures (UI style 0), by command id.
  std::map<UINT, std::shared_ptr<nbui::draw::DisplayElement>> captionButtonPictures;
  // ---- Caption area, message line and field strip ----
  // The frame's appearance from the "IndexWindowStyle" style: its four colours, the caption
  // colours and the background picture (shaded band below UI style 3, rounded border and
  // window mask from 3).
  void LoadAppearance();
  void BuildCaptionBar();
  void ApplyCaptionColors();
  void RebuildFrame();
  // After "NewIndexBarStyle" changed: the strips of the old style go, and on a new layout
  // frame the caption, strips, caption buttons, menu bar and height follow the new style.
  void RebuildForBarStyle();
  // Lights the SHIFT, CTRL and ALT labels by "ForcedModifiers" (none while a modifier is
  // held) and reports a change of the setting once.
  void UpdateModifierIndicator();
  // The time-stamped message on the message line, cut at 1020 units, and into the history.
  void ShowMessage(const std::string& text);
  // The day's history lines (the popup's items); earlier days leave the stored history.
  std::vector<std::string> MessageHistoryItems();
  // The account of a menu item's text (up to its first blank) becomes the selected one.
  void SelectAccount(const std::string& text);
  std::vector<std::string> AccountMenuTexts() const;
  const std::string& AccountDropdownText() const { return caption_.accountText; }
  // Field windows by field number: their edges, then what is shown and the page buttons.
  void LayoutIndexFields();
  void RefreshFields();
  const FrameStrip::FieldEdges& FieldEdges() const { return caption_.edges; }
  // ---- The fields strip (QVFrameWndStrip.cpp): the classic strip under UI style 0, else the
  // new strip with its page buttons and clock. Field windows are the frame's children.
  void SetLayoutFrame(std::shared_ptr<LayoutFrame> layout, bool resetPage);
  void BuildStatusFields(const std::shared_ptr<LayoutFrame>& layout);
  void SetIndexFormat2(const std::shared_ptr<LayoutFrame>& layout);
  void BuildIndexFields(const std::shared_ptr<LayoutFrame>& layout, bool createWindows);
  // Replaces the new strip's fields after its settings changed.
  void UpdateLayout(const std::shared_ptr<LayoutFrame>& layout);
  // true: the new strip's index and account fields; false: the classic strip's fields.
  void DestroyIndexFields(bool newStrip);
  // A field's removal request, taken by the remove command (14288): removes the field at the
  // request's position while that field is still the request's window; otherwise nothing.
  void RemoveIndexField(const struct FieldRemovalRequest& request);
  // The account drop-down's text again (the accounts arrived or changed).
  void RefreshAccountDropdown();
  // Classic field type -> position of its Layout among the frame Layout's children.
  std::map<int32_t, int32_t> fieldTypeIndex;
  const std::vector<plat::CWnd*>& PageButtons() const { return caption_.pageButtons; }
  const FrameStrip::FieldVisibility& FieldsShown() const { return caption_.visibility; }
  struct CaptionArea {
    FrameCaption::StyleColours style;
    std::string face = "Arial";  // the appearance's font face
    FrameCaption::CaptionColours colours;
    std::shared_ptr<nbui::draw::BitmapBits> picture;
    std::shared_ptr<nbui::draw::DisplayElement> pictureElement;
    std::shared_ptr<class NBMessagesDropdown> dropdown;  // newer styles only
    bool mouseTracked = false, messageLineHot = false, dropdownHot = false;
    bool ctrlShift = false;
    uint32_t heldModifiers = 0;
    std::string accountText;
    FrameStrip::FieldEdges edges;
    FrameStrip::FieldVisibility visibility;
    std::vector<plat::CWnd*> pageButtons;  // by direction: 0 back, 1 forward
    int32_t pageButtonWidth = 0;
  };
  const CaptionArea& Caption() const { return caption_; }
  // The new-style caption buttons (settings, minimize, close) with their hover pictures,
  // clicked through the frame's hit codes; none under the classic style.
  std::vector<std::shared_ptr<nbui::draw::ClickText>> captionClickButtons;
  void BuildNewCaptionButtons();
  void ApplyCaptionButtonPictures();
  // The product logo in the frame colour's text colour, painted onto the background picture.
  static std::shared_ptr<nbui::draw::BitmapBits> MakeLogoPicture(COLORREF frameColour);
  void PaintLogo();
  // The appearance's frame colour (the caption's and the logo's).
  COLORREF AppearanceFrameColour() const;
  // The logo drawn on a worker from the frame's making to its caption bar (in the frame
  // colour of that time; a caption of another colour draws its own).
  void StartLogoAhead();
  std::shared_ptr<nbui::draw::PictureAhead> logoAhead_;
  COLORREF logoAheadColour_ = 0;
  // The frame's paint after its elements: the caption colours, the menu bar (paintMenuBar,
  // with whether a frame menu is open) and the message history's arrow.
  void PaintContent(nbui::draw::Canvas& canvas) override;
  std::function<void(nbui::draw::Canvas& canvas, bool menuOpen)> paintMenuBar;
  // The part of the frame's background picture under a child window whose top-left is at
  // the screen point, into the child's canvas (the clock and the strip's fields show it
  // behind their text).
  void PaintBackgroundUnder(nbui::draw::Canvas& canvas, plat::POINT screenTopLeft);
  // The window palette: the frame Layout's palette is the catalogue the frame opens window
  // types from; its window is made when the palette command (30061) first shows it.
  void EnsurePalette();
  class QVPaletteWnd* Palette() const { return palette_.get(); }
  void ShowPaletteWindow();
  // The catalogue brought up to date with the user's rights (the palette's buttons rebuilt,
  // its window made hidden when it has none yet), as the window menus list it: "New" does
  // this before it lists the window types.
  std::shared_ptr<LayoutPalette> BuildPaletteCatalogue();
  // UTC now in 100-ns ticks since 1970 (the message stamps); unset, the system clock.
  std::function<int64_t()> utcNow;
  // The forced-modifier report's line (the messages window); unset, the application's log.
  std::function<void(const std::string& text)> postModifierText;

 private:
  std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
  CaptionArea caption_;
  std::shared_ptr<class QVPaletteWnd> palette_;
  bool OnCaptionAreaMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void InstallCaptionHooks();
  // The configuration's hide toggles repaint the account windows of this frame.
  void InstallAccountWindowHooks();
  // The account drop-down and the message line after it (newer styles).
  void BuildAccountDropdown(int32_t style);
  int32_t CaptionUnit(double units) const;

 public:
  // ---- end of caption area ----

 private:
  void PaintFrame();
  void SetLaptopLabel(bool laptop);
  void OnMessageTimer();
  int64_t SteadyNow() const;
  std::string standingMessage_;
  std::string timedMessage_;
  bool showingTimed_ = false;
  // The message line's text; a standing one is shown again when a timed one ends.
  void ShowLineText(const std::string& line);
  int64_t timedDeadline_ = 0;
  LRESULT HitTest(plat::POINT screen);
  void OnWindowPosChanging(plat::WINDOWPOS& wp);
  void OnExitCommand();
  void BuildSystemMenu();
  void BuildCaptionButtons();
  std::shared_ptr<nbui::draw::DisplayElement> MakeClassicButtonFaces() const;
  void BuildModifierLabels();
  std::shared_ptr<LayoutFrame> layoutFrame_;
  plat::WndServiceHost serviceHost_;
  std::vector<std::unique_ptr<nbui::draw::TextFont>> fonts_;
  const nbui::draw::TextFont* Font(const std::string& face, int32_t pixels, int32_t weight = 400);
  std::shared_ptr<nbui::draw::DisplayElement> captionBand_;
  std::shared_ptr<nbui::draw::DEText> titleLabel_;
  std::shared_ptr<nbui::draw::DEText> userNameLabel_;
  std::shared_ptr<nbui::draw::DEText> nightLabel_;
  std::shared_ptr<nbui::draw::DEText> laptopLabel_;
  std::shared_ptr<nbui::draw::DETextInRect> messageLine_;
  std::vector<std::shared_ptr<nbui::draw::ClickText>> modifierLabels_;
  // The labels' text colour lit and their face's fill (unlit text is dimmed toward it).
  COLORREF modifierText_ = 0, modifierFace_ = 0;
  void LightModifierLabel(nbui::draw::ClickText& label, bool lit);
  plat::CMenu systemMenu_;
  plat::CToolTipCtrl tooltips_;
  plat::RECT systemIconRect_{};
  plat::RECT messageHistoryArea_{};  // the history tooltip's area: the arrow's, then the message line's
  plat::RECT messageHistoryArrow_{};  // the history arrow at the message line's right end
  std::map<UINT, plat::RECT> captionButtons_;
  bool columnMoving_ = false;
  std::set<ColumnMoveWindow*> columnMoveWindows_;
  std::vector<plat::CWnd*> accountWindows_;
  int32_t layoutWidth_ = 0;
  int32_t frameHeight_ = 0;
  plat::POINT mainPosition_{0, 0};
  plat::POINT lastAppliedPosition_{0, 0};

  void ContinueShutdown(int32_t reason, const std::string& text);
  // The open-orders file of the account in view (at destruction).
  void WriteOpenOrdersFile();
  // The account the open-orders file lists: the one in view, else the first.
  nbaccounts::Account* OpenOrdersAccount();
  void ShowVersionNotice(const std::string& current);
  std::filesystem::path DataFolder() const;
  std::string OwnerName() const;
  void Notice(const std::string& text);
  void ArmDrain();
  void StoreDetachedSets(nbconfig::QVConfigLayout& layout);
  void FinishExit();
  void OnTimer(UINT_PTR id);

  Environment env_;
  FrameTaskQueue queue_;
  std::unique_ptr<QVFrameWndImpl, void (*)(QVFrameWndImpl*)> impl_;
  std::unique_ptr<nbaccounts::SupervisorDisplay> supervisorDisplay_;
  // The trading monitors' announcements reach the message line through it while the frame lives.
  std::unique_ptr<nbaccounts::TradingFrame> tradingFrame_;
  // Keeps the open-orders file current from the frame's start (the account of OpenOrdersAccount).
  std::unique_ptr<nbaccounts::OpenOrdersKeeper> openOrders_;
  nbaccounts::Account* openOrdersAccount_ = nullptr;
  int currentPage_ = -1;
  int previousPage_ = -1;
  int pendingRenamePage_ = -1;
  std::string pendingRename_;
  void SettlePageName(int page, bool intoLaptop);
  bool applicationActive_ = true;
  std::set<QVDetachedFrame*> frames_;
  std::shared_ptr<LayoutPalette> catalogue_;
  // The published-window part: the application record on the frame's window.
  ApplicationRecordWindow record_{this};
  bool processedOnce_ = false;
  // A loaded page set's stacking, topmost first, the frame itself in it where it stood when
  // the set it replaced was left; put back once the set's windows are shown, and again after
  // the group activation that follows a load (an activation raises its window).
  std::vector<HWND> setStack_;
  // By kind of set (normal, laptop): the frames shown above this one when it was last left;
  // -1: not known.
  int mainAbove_[2] = {-1, -1};
  std::shared_ptr<nbrt::Schedulable> restackTask_;
  void Restack(const std::vector<HWND>& topDown);
  int32_t lastExitCode_ = -1;
  bool logsClosed_ = false;  // by the exit
  // The frame's position in pixels, as saved at its last move.
  plat::POINT savedPosition_{0, 0};

  // ---- Frame keys, caption buttons, menu commands and frame commands (FrameKeys.cpp,
  // FrameCommands.cpp)
 public:
  // Every input message of the thread passes here before it is dispatched.
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  // The same for the thread's other windows: the double taps, system keys, menu commands.
  bool PreTranslateForThread(plat::MSG* msg);
  // A key pressed while a box of the program stands over the windows (the box takes it): when
  // the box does not use it and the frame's key map binds it, the trader is told it was
  // refused with the text, as the key map's own refusals are; true then. The box's own keys
  // (Return, Escape, Space, Tab, the arrows) and the modifiers alone are left alone.
  bool RefuseHotKeyUnderBox(const plat::MSG& msg, const std::string& refusal);
  // Raises and activates the frame once (the window manager may refuse).
  void BringToForeground();
  FrameKeyServices keyServices;
  // The frame menus and the caption's menu bar: showing the menu at a client point (message
  // 1824), closing the open one, the menu bar's hover test at a screen point, the menu-bar button under a client point (0: none) and the open menu's.
  std::function<void(plat::POINT client)> showProperMenu;
  std::function<void()> closeFrameMenu;
  std::function<void(plat::POINT screen)> menuBarHoverTest;
  std::function<int(plat::POINT client)> menuBarButtonAt;
  int frameMenuOpen = 0;
  // Caption areas (client coordinates) that take plain clicks.
  std::vector<plat::RECT> extraCaptionButtons;
  const FrameKeyState& FrameKeysState() const { return keyState_; }
  FrameHitRects CaptionHitRects() const;
  int32_t FrameHitTest(plat::POINT screen);
  // The confirmed layout loads (unset: LoadLayout).
  std::function<void(bool revert, int id)> confirmedLoad;
  // The frame's own commands; false for any other.
  bool OnFrameCommand(UINT id, LPARAM lParam);
  // The messages above ahead of the window procedure; true when handled (result set).
  bool HandleFrameInput(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

 private:
  bool PreTranslateFrameKeys(plat::MSG* msg);
  bool OnFrameMenuCommand(const plat::MSG& msg);
  void OnCtrlDoubleTap();
  void OnAltDoubleTap();
  void RunPageNamePrompt(int page, bool rename);
  void CloseFrameMenuNow();
  void CloseFramePopups();
  FrameKeyState keyState_;

  // ---- Menu bar and frame menus (QVFrameWndMenus.cpp)
 public:
  // Message 1824 at a client point: the menu of the menu-bar button there opens below it
  // (none there: the open menu closes; the same menu again: it stays). Always 0.
  LRESULT OnShowProperMenu(WPARAM x, LPARAM y);
  // The items of a frame menu as the frame's state makes them now.
  std::vector<FrameMenuItem> FrameMenuItems(int32_t menu);
  FrameMenuBar& MenuBar() { return menuBar_; }
  // Fills the frame's menu hooks (menu bar, hover test, 1824) with its own menus.
  void InstallFrameMenus();
  // The program's drawn popup for a frame menu; unset, no menu opens.
  std::function<std::shared_ptr<FrameMenuPopup>(FrameMenuRequest request)> showFrameMenu;
  const std::shared_ptr<FrameMenuPopup>& OpenFrameMenu() const { return openMenu_; }
  // The caption's list popups: opened when show is set and the popup is not open, else
  // closed (a second click on the opener closes it).
  void ShowAccountMenu(bool show);
  void ShowMessageHistory(bool show);
  std::function<std::shared_ptr<FrameMenuPopup>(FrameListRequest request)> showListPopup;
  const std::shared_ptr<FrameMenuPopup>& AccountMenu() const { return accountMenu_; }
  const std::shared_ptr<FrameMenuPopup>& HistoryMenu() const { return historyMenu_; }
  int32_t LastFrameMenu() const { return lastMenu_; }

 private:
  void CloseOpenFrameMenu();
  void MenuBarHover(plat::POINT client);
  FrameMenuBar menuBar_;
  std::shared_ptr<nbui::draw::DisplayElement> menuBarElement_;
  std::shared_ptr<FrameMenuPopup> openMenu_;
  std::shared_ptr<FrameMenuPopup> accountMenu_;
  std::shared_ptr<FrameMenuPopup> historyMenu_;
  int32_t lastMenu_ = 0;
};

}  // namespace nbui::frame
