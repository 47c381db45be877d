#include "config/SymbolEntitlements.h"

SymbolEntitlements* SymbolEntitlements::Instance() {
  static SymbolEntitlements tables;
  return &tables;
}
