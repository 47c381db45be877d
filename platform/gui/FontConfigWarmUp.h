namespace plat {

#pragma once
// The font configuration (its files and its font cache) read on a thread of its own while the
// program sets itself up. Two threads must never read it at once (its global state breaks),
// so the window layer waits for that thread before its application object is made.

void WarmFontConfigInBackground();
// Waits for the reading thread, if one was started; at once otherwise.
void AwaitFontConfigWarmUp();

}  // namespace plat
