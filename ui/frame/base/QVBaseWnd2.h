#pragma once
// QVBaseWnd2: the settings-bearing tool window. Its own settings live in its ConfigEmbed
// (saved as its "V1:" text) and are applied 25 ms after the last change; six base settings
// (name, default flag, group link, focus command, group index) come with every window.
// User-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Observer.h"
#include "runtime/ObserverSet.h"
#include "ui/frame/base/ConfigEmbed.h"
#include "ui/frame/base/QVBaseWnd.h"

namespace nbcommands {
class WindowCommand;  // the command subsystem's window command
}  // namespace nbcommands


namespace nbui::frame {

class QVBaseWnd2;

// The focus command comes from the command subsystem, which installs these at merge.
struct FocusCommandHooks {
  // "FocusWnd" and the smallest number the configuration's focus commands do not use (the
  // window's configuration is handed).
  std::function<std::string(nbconfig::QVConfig* config)> newName;
  // A command of that name whose action runs `action`, registered with the configuration's
  // command section.
  std::function<std::shared_ptr<nbcommands::WindowCommand>(nbconfig::QVConfig* config, const std::string& name,
                                                           std::function<void()> action)>
      make;
  std::function<void(nbcommands::WindowCommand& command, const std::string& description)> setDescription;
  std::function<void(nbcommands::WindowCommand& command, bool active)> setActive;
  // Removes the command of that name from the configuration's command section.
  std::function<void(nbconfig::QVConfig* config, const std::string& name)> remove;
  static FocusCommandHooks& Instance();
};

// A named settings page of the window's part of the settings dialog.
class SettingsPage;
using SettingsPageList = std::vector<std::pair<std::string, std::shared_ptr<SettingsPage>>>;

}  // namespace nbui::frame

namespace nbaccounts { class Account; }

namespace nbui::draw {
class OffDraw;
}  // namespace nbui::draw

namespace nbui::frame {

class QVBaseWnd2Impl {
 public:
  explicit QVBaseWnd2Impl(QVBaseWnd2& owner) : owner(owner) {}
  // Name and LK take the name and link flag; the six are registered at level 2.
  static void RegisterBaseSettings(ConfigEmbed& embed, EmbedBaseSettings& base, std::string_view name, bool link);
  void SyncGroupSetting();
  void UpdateGroupIndex();

  EmbedBaseSettings base;
  QVBaseWnd2& owner;
  bool applyArmed = false;
  std::string caption;
  bool settingsActive = false;
  std::set<const void*> tracked;
  int64_t heldIndex = -1;
  std::string heldUnder;
  std::shared_ptr<nbcommands::WindowCommand> focusCommand;
};

class QVBaseWnd2 : public QVBaseWnd, public ConfigEmbed, public nbrt::Observer {
 public:
  static constexpr UINT kApplyTimer = 0x5A11;
  static constexpr UINT kMsgCreationStep = WM_APP + 0x3A1;
  static constexpr UINT kCmdOffDrawLogging = 18529;
  // Notices of the application core that concern every window.
  static constexpr uint32_t kMsgSelectedAccount = 7403;
  static constexpr uint32_t kMsgMidnight = 7406;
  static constexpr uint32_t kMsgTradingSessionChange = 7407;

  explicit QVBaseWnd2(const nbui::frame::WindowContext& context);
  ~QVBaseWnd2() override;

  // Observer: a selected account notice changes the window's account; midnight and
  // trading-session notices of the application core and the
  // configuration's change batches that name a tracked object schedule an apply.
  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "WND:" + impl_->base.Name.value; }

  // QVWnd
  bool Create(std::shared_ptr<Layout> layout) override;
  void InitWithoutState() override;
  // QVBaseWnd
  std::shared_ptr<Layout> GetLayout() override { return layout_; }
  const std::string& GetWindowName() override { return impl_->base.Name.value; }
  void GetState(nbconfig::WindowState& state) override;
  unsigned GetSettingsTabId() override { return 10384; }
  void AppendSettingsMenu(plat::CMenu& menu, UINT flags, plat::POINT point) override;
  void OnPageRemoved(QVDetachedFrame*, int, int) override { DestroyFocusCommand(); }
  void InvalidateClient() override;
  int GetEmbedVersion() override { return 20; }
  std::string GetEmbedString(int) override { return Write(); }
  void SetEmbedString(int version, const std::string& text) override;
  // GroupMember
  std::string GetMemberClass() override;
  int64_t GetGroupIndex() override;
  void SetGroupIndex(int64_t index) override;
  void SetGroup(std::shared_ptr<Group> group) override;
  void ApplyLinkMode() override;
  std::string GetMemberName() override;
  // ConfigEmbed
  void OnEmbedApply() override;
  void UpdateWnd() override { ScheduleSettingsApply(); }
  void ReadStyle(void*) override { ScheduleSettingsApply(); }
  void WriteStyle(const void*) override { ScheduleSettingsApply(); }

  virtual DWORD GetExtraStyle() { return 0; }
  virtual std::string GetMainSettingsPage() { return {}; }
  virtual SettingsPageList CreateSettingsForm();
  virtual void OnInitialized() {}
  // The window's account changed (selected account notices and the creation step).
  virtual void OnAccountChanged(nbaccounts::Account* now, nbaccounts::Account* old) {}
  virtual void WriteText(std::ostream& out) {}
  virtual bool HasWindowSettingsPage() { return true; }
  virtual nbui::draw::OffDraw* GetOffDraw() { return nullptr; }
  // QVBaseWnd: pause and restart the window's renderer.
  void ResumeDrawing() override;
  void SuspendDrawing() override;

  // Arms the 25 ms apply unless armed; nothing before the creation step ran.
  void ScheduleSettingsApply();
  bool IsSettingsActive() const { return impl_->settingsActive; }
  void TrackObject(const void* object) { impl_->tracked.insert(object); }
  // A configuration change notice: applies when it names a tracked object.
  void OnValuesChanged(const std::set<const void*>& changed);
  std::string GetNameOrType();
  // The base name, else the base name, a space and the smallest number from 2 up that no
  // other live window carries as its name.
  std::string MakeUniqueName(const std::string& base);
  void SetName(const std::string& name);
  void SetCaption(const std::string& caption);
  // Repaints the hosting frame, whose caption shows this window's member name.
  void InvalidateFrameCaption();
  void CreateFocusCommand();
  void DestroyFocusCommand();
  const std::shared_ptr<nbcommands::WindowCommand>& FocusCommand() const { return impl_->focusCommand; }
  // Opens the settings dialog on the window's tab at a page.
  void OpenSettingsDialog(const std::string& page);
  void RunSettingsDialog(unsigned tab) override;
  // Writes the window's text into a file the user picks (name and today's date proposed;
  // only the name while Ctrl is down).
  void OnSaveAsText();
  // The save dialog's choice (false when cancelled); the window's text written there (false
  // with the open failure shown).
  bool ChooseTextFile(std::string& path);
  bool SaveTextTo(const std::string& path);
  // The text replaces the file whole; false with the failure shown.
  static bool SaveWholeText(const std::string& path, const std::string& text);
  std::string ProposedTextFileName();

  QVBaseWnd2Impl& Impl() { return *impl_; }
  // The session's selected account, else its default account; null without a session.
  static nbaccounts::Account* CurrentAccount(nbbusiness::Application* session);
  // That of the window's session.
  nbaccounts::Account* CurrentAccount() const { return CurrentAccount(Context().Session()); }

  // The account the window works for.
  nbaccounts::Account* account = nullptr;
  EmbedBaseSettings& Base() { return impl_->base; }
  // Every live settings-bearing window, ordered by address.
  static const std::set<QVBaseWnd2*>& LiveWindows();
  // Called with each settings-bearing window as it leaves the live set; answers the key to
  // stop watching with.
  static int WatchLeaving(std::function<void(QVBaseWnd2*)> watcher);
  static void StopWatchingLeaving(int key);

 protected:
  void OnTimer(UINT_PTR id);
  void OnSize(UINT type, int cx, int cy);
  void OnShowWindow(BOOL show, UINT status);
  void OnWindowPosChanging(plat::WINDOWPOS* wp);
  void OnOffDrawLogging();
  LRESULT OnCreationStep(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void Subscribe();

  std::shared_ptr<Layout> layout_;
  std::unique_ptr<QVBaseWnd2Impl> impl_;
  nbrt::attachment applicationAttachment_;
  nbrt::attachment configAttachment_;
};

// What the settings dialog needs of the dialogs; unset uses the layer's.
struct SettingsWindowEnvironment {
  // Runs the settings dialog modally over the pages (page name to open first).
  std::function<void(QVBaseWnd2& wnd, const SettingsPageList& pages, const std::string& page)> runDialog;
  static SettingsWindowEnvironment& Instance();
};

}  // namespace nbui::frame
