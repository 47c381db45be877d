#pragma once
// On X11, every window the program shows on the screen's default visual takes the screen's
// default colormap, and every window on another visual a colormap of its own.

namespace plat {

// Watches the application's windows from here on (nothing off X11). Once.
void UseScreenColormapOnX11();

}  // namespace plat
