#pragma once
// The context a test's windows are made with, handed through the same makers and
// constructors as the program's: the configuration the test has installed as the current one
// when the window is made, or the one it hands.
#include <utility>

#include "config/ConfigHandle.h"
#include "config/QVConfig.h"
#include "ui/frame/base/WindowContext.h"

namespace nbtest {

// This thread's context, holding the current configuration as it stands at the call.
inline nbui::frame::WindowContext& TestContext() {
  thread_local nbui::frame::WindowContext context{nbconfig::ConfigHandle{}};
  context = context.WithConfig(nbconfig::QVConfig::current);
  return context;
}

// A context of its own for a test that hands a configuration other than the current one.
class TestWindowContext : public nbui::frame::WindowContext {
 public:
  explicit TestWindowContext(nbconfig::ConfigHandle config) : WindowContext(std::move(config)) {}
};

}  // namespace nbtest
