#pragma once
// A window that holds settings pages (the settings dialog, a page with pages of its own):
// the configuration and the session it hands the pages it holds.
#include <string>

#include "config/ConfigHandle.h"
#include "ui/controls/ConfigHolder.h"

namespace nbbusiness {
class Application;
}  // namespace nbbusiness
namespace nbui::frame {
class IWindowManager;
}  // namespace nbui::frame

namespace nbui::settings {

class PageHolder : public nbui::controls::ConfigHolder {
 public:
  virtual ~PageHolder() = default;
  virtual const nbconfig::ConfigHandle& HandedConfig() const = 0;
  // The pages' controls read the configuration the pages are handed.
  nbconfig::QVConfig* ControlsConfig() const override { return HandedConfig().Get(); }
  // The session whose accounts and services the pages read (null: none).
  virtual nbbusiness::Application* HandedSession() const = 0;
  // The window manager (the main frame) whose frames and windows the pages change (null: none).
  virtual nbui::frame::IWindowManager* HandedWindows() const = 0;
  // A line in the handed session's debug log (no session: none).
  void SessionDebugLog(const std::string& category, const std::string& text) const;
};

}  // namespace nbui::settings
