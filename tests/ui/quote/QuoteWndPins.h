#pragma once
// Pins parts of a quote window's layout for tests that draw or click at known places.
#include <functional>

#include "ui/quote/QVQuoteWnd.h"

namespace quotetest {

// Pins part of a quote window's geometry.
inline void PinGeometry(QVQuoteWnd* w, const std::function<void(QuoteWndGeometry&)>& edit) {
  QuoteWndGeometry g = w->Geometry();
  edit(g);
  w->SetGeometry(g);
}

// Pins the level 1 fields of a quote window.
inline void PinLevel1Fields(QVQuoteWnd* w, const std::function<void(QuoteLevel1Fields&)>& edit) {
  QuoteLevel1Fields f = w->Level1Fields();
  edit(f);
  w->SetLevel1Fields(f);
}

}  // namespace quotetest
