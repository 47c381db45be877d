#pragma once
// What a configuration root holds besides its sections and its registered values: the quote
// window's settings and option look, the stock level 1 field catalogue, the keyboard maps with
// the keys that may be mapped, the symbol history, and the accounts neighbour of a root that
// was handed none. Only the root's own files include this.
#include <set>
#include <vector>

#include "config/ConfigSectionHosts.h"
#include "config/KeyboardMapping.h"
#include "config/L1FieldList.h"
#include "config/QVKeyStroke.h"
#include "config/QuoteWindowSettings.h"
#include "config/SymbolHistory.h"

namespace nbconfig {

class ConfigAccount;

struct QVConfigHeld {
  explicit QVConfigHeld(ConfigAccount* account) : ownAccount(account) {}

  QuoteWindowSettings quote;
  l1FieldList l1FieldCatalogue;
  std::vector<KeyboardMapping> keyMaps;
  std::set<QVKeyStroke> mappableKeys;
  SymbolHistory symbols;
  OwnAccountOnly ownAccount;
};

}  // namespace nbconfig
