#pragma once
// What a configuration root holds besides its sections and its registered values: the quote
// window's settings and option look, the stock level 1 field catalogue, the keyboard maps with
// the keys that may be mapped and the symbol history. Only the root's own files include this.
#include <set>
#include <vector>

#include "config/KeyboardMapping.h"
#include "config/L1FieldList.h"
#include "config/QVKeyStroke.h"
#include "config/QuoteWindowSettings.h"
#include "config/SymbolHistory.h"

namespace nbconfig {

struct QVConfigHeld {
  QuoteWindowSettings quote;
  l1FieldList l1FieldCatalogue;
  std::vector<KeyboardMapping> keyMaps;
  std::set<QVKeyStroke> mappableKeys;
  SymbolHistory symbols;
};

}  // namespace nbconfig
