#pragma once

namespace nbui::frame { class QVFrameWnd; }

namespace nbui::controls {

// The main frame's menus on the drawn popup menu: the frame asks for a menu through its
// showFrameMenu hook, which this fills.

void InstallFrameMenuPopups(frame::QVFrameWnd& frame);

}  // namespace nbui::controls
