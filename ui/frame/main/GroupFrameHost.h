#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/frame/main/IWindowManager.h"

namespace nbui::frame {

// What the main frame offers the groups is part of the window manager.
using GroupFrameHost = IWindowManager;

// The window manager's stand-in that opens windows on their own (no frame: the window is
// its own frame) and records them.
class RecordingGroupFrameHost : public StandInWindowManager {
 public:
  using StandInWindowManager::StandInWindowManager;
  Opened OpenDetachedWindow(const std::shared_ptr<Layout>& layout, plat::POINT at) override;
  struct OpenedAt {
    std::string typeName;
    plat::POINT at;
    QVWnd* window;
  };
  std::vector<OpenedAt> opened;
};

}  // namespace nbui::frame
