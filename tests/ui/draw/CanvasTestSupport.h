#pragma once
// Canvases recycle their buffers per thread and keep old pixels of the same size, as a
// painter that fills its background expects; tests that count pixels start transparent.
#include "ui/draw/Canvas.h"

inline void Clear(nbui::draw::Canvas& c) { c.GetView().FillRect(c.GetRect(), 0); }
