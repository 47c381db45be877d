#pragma once
// A window that holds settings pages (the settings dialog, a page with pages of its own):
// the configuration it hands the pages it holds.
#include "config/ConfigHandle.h"

namespace nbui::settings {

class PageHolder {
 public:
  virtual ~PageHolder() = default;
  virtual const nbconfig::ConfigHandle& HandedConfig() const = 0;
};

}  // namespace nbui::settings
