#pragma once
// The font configuration (its files and its font cache) read on a thread of its own, so that
// the window layer's first text finds it ready. Harmless when the layer reads it first.
namespace plat {
void WarmFontConfigInBackground();
}  // namespace plat
