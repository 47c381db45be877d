#pragma once
// On X11, every window the program shows on the screen's default visual takes the screen's
// default colormap.

namespace plat {

// Watches the application's windows from here on (nothing off X11). Once.
void UseScreenColormapOnX11();

}  // namespace plat
