#pragma once
// A host window for settings pages made without a settings dialog: it hands the pages made
// on it the configuration given, as the dialog hands its own, and the test's session. Also a tool window's stand-in
// frame. Needs the window layer (a fake backend or Qt).
#include <utility>

#include "config/ConfigHandle.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/TestWindowContext.h"
#include "ui/settings/PageHolder.h"

namespace nbtest {

class PageHostWnd : public HostFrameWnd, public nbui::settings::PageHolder {
 public:
  explicit PageHostWnd(nbconfig::ConfigHandle handed) : config(std::move(handed)) {}
  const nbconfig::ConfigHandle& HandedConfig() const override { return config; }
  nbbusiness::Application* HandedSession() const override { return TestSession(); }
  nbui::frame::IWindowManager* HandedWindows() const override { return nullptr; }

  nbconfig::ConfigHandle config;
};

}  // namespace nbtest
