#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "config/ConfigSectionHosts.h"

namespace nbbusiness { class Application; }

namespace nbcommands { class CommandManager; }
namespace nbconfig {
class ConfigHandle;
class QVConfig;
}  // namespace nbconfig
namespace nbui::controls { struct ColorThemeSource; }
namespace nborders { class SecurityMasterLink; }
namespace nbui::frame {
class GroupManager;
class QVFrameWnd;
}  // namespace nbui::frame

namespace nbapp {

// Joins the tool windows to the commands section and the settings dialog.
void InstallWindowHooks();

// The group objects, the frame's index field and the hot keys' checks reach the application's
// window groups from its start (HandWindowGroups(&groups)) to its end (null: none, every
// group lookup answers none).
void HandWindowGroups(nbui::frame::GroupManager* groups);

// The session's security master as the program hands it down: the session's own once it has
// one (made at each login, after the quote service), else no NYSE symbol, no permission and
// the full requirement. The session outlives it.
std::unique_ptr<nborders::SecurityMasterLink> MakeSessionSecurityMaster(const nbbusiness::Application& session);

// Drawn forms' colours and face: the current window style of the trader's configuration (the
// default style record while it has none or has gone).
nbui::controls::ColorThemeSource TraderColorTheme(nbconfig::ConfigHandle config);

// The user's configuration and the windows: the window ids of stored window settings and the
// cancel of non-GTC orders at the close while the session's main frame lives (the frame handed
// to `screen`), run through the session's command manager `commands` holds then (the holder
// outlives the configuration).
class SessionConfigScreen;
void InstallConfigWindowHooks(nbconfig::QVConfig& config, const std::unique_ptr<nbcommands::CommandManager>& commands,
                              SessionConfigScreen& screen);

// The session's configurations' reports on the screen: the message box, the session's main
// frame's message line and modifier labels, and the quote windows showing a symbol whose limit
// changed. The session owns it (it outlives the configurations), hands it to its application
// for the configurations it makes, and hands it its frame from the frame's making to its
// release (null); the close's cancel of non-GTC orders runs only while a frame is handed.
class SessionConfigScreen final : public nbconfig::ConfigScreen {
 public:
  void HandFrame(nbui::frame::QVFrameWnd* frame) { frame_.store(frame); }
  nbui::frame::QVFrameWnd* Frame() const { return frame_.load(); }
  void ShowMessageBox(const std::string& text) override;
  void FrameMessage(const std::string& text, int) override;
  void ModifierIndicator(uint32_t) override;
  void RefreshQuoteWindows(const std::string& symbol) override;
  // The hot buttons windows watch their page names themselves.
  void PageNamesChanged(bool) override {}

 private:
  std::atomic<nbui::frame::QVFrameWnd*> frame_{nullptr};
};

}  // namespace nbapp
