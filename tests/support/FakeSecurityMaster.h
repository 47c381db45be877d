#pragma once
// A security master for tests: the NYSE symbols it is given, the margin rate and quote
// permission its functions give (100 and no permission while unset; while the rate is unset
// symbol data keep their own figure, as with no security master) and the contract type names.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "Business/orders/SymData.h"

namespace nbtest {

class FakeSecurityMaster final : public nborders::SecurityMasterLink {
 public:
  std::set<std::string, std::less<>> nyse;
  std::function<double(std::string_view group, bool isShort)> margin;
  std::function<bool(std::string_view symbol, std::string_view market)> permission;
  std::map<int32_t, std::string> contractTypes;

  double GetMarginRequirement(std::string_view group, bool isShort) const override {
    return margin ? margin(group, isShort) : 100;
  }
  bool GivesMarginDefaults() const override { return static_cast<bool>(margin); }
  bool IsNyseSymbol(std::string_view symbol) const override { return nyse.count(symbol) != 0; }
  bool CheckQuotePermission(std::string_view symbol, std::string_view market) const override {
    return permission && permission(symbol, market);
  }
  std::string ContractTypeName(int32_t code) const override {
    auto it = contractTypes.find(code);
    return it != contractTypes.end() ? it->second : std::string();
  }
};

}  // namespace nbtest
