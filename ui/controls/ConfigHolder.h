#pragma once
// A window that hands its controls the configuration it was handed: a form or a page holder.
// A control reads the configuration of the nearest window up its parent chain that holds one
// (this interface or a window's own `Config()`); a holder handed none hands none.
namespace nbconfig {
class QVConfig;
}  // namespace nbconfig
namespace plat {
class CWnd;
}  // namespace plat

namespace nbui::controls {

class ConfigHolder {
 public:
  // The configuration the holder's controls read; null: none.
  virtual nbconfig::QVConfig* ControlsConfig() const = 0;

 protected:
  ~ConfigHolder() = default;
};

// The configuration of the nearest window from wnd up that holds one; null when none does.
nbconfig::QVConfig* HeldConfigOf(const plat::CWnd* wnd);

}  // namespace nbui::controls
