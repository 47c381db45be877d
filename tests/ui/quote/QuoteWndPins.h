#pragma once
// Pins parts of a quote window's layout for tests that draw or click at known places.
#include <functional>

#include "ui/quote/QVQuoteWnd.h"

namespace quotetest {

// Pins part of a quote window's geometry.
inline void PinGeometry(nbui::quote::QVQuoteWnd* w, const std::function<void(nbui::quote::QuoteWndGeometry&)>& edit) {
  nbui::quote::QuoteWndGeometry g = w->Geometry();
  edit(g);
  w->SetGeometry(g);
}

// Pins the level 1 fields of a quote window.
inline void PinLevel1Fields(nbui::quote::QVQuoteWnd* w, const std::function<void(nbui::quote::QuoteLevel1Fields&)>& edit) {
  nbui::quote::QuoteLevel1Fields f = w->Level1Fields();
  edit(f);
  w->SetLevel1Fields(f);
}

}  // namespace quotetest
