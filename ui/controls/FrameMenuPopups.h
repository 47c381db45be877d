#pragma once
// The main frame's menus on the drawn popup menu: the frame asks for a menu through its
// showFrameMenu hook, which this fills.
class QVFrameWnd;

void InstallFrameMenuPopups(QVFrameWnd& frame);
