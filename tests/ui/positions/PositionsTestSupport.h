#pragma once
// The positions window tests' application: a user configuration, the user's account and
// positions made with the figures a case needs; option data with an underlier.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/Position.h"
#include "Business/orders/SymData.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/TraderAppFixture.h"

namespace postest {

using apptest::PumpPending;

inline std::shared_ptr<const nborders::SymData> EquityData(const std::string& symbol) { return std::make_shared<nborders::SymData>(symbol); }

// An option on the underlier; entered in the symbol table when listed.
inline std::shared_ptr<const nborders::SymData> OptionData(const std::string& symbol, const std::string& underlier,
                                                 bool listed = false) {
  auto info = std::make_shared<nborders::OptionInfo>();
  info->symbol = symbol;
  info->underlierSymbol = underlier;
  info->strike = 150;
  if (listed) return nborders::SymbolDataTable::AddOrUpdate(info, std::make_shared<nborders::SymData>(underlier), 1.0);
  auto data = std::make_shared<nborders::SymData>(symbol);
  data->option = info;
  return data;
}

class PositionsFixture : public nbtest::TraderAppFixture {
 protected:
  static std::shared_ptr<nbaccounts::Position> Hold(nbaccounts::Account& a, const std::shared_ptr<const nborders::SymData>& data, int32_t shares,
                                        int32_t phantom = 0, int32_t traded = 0) {
    auto p = a.GetOrCreatePosition(data);
    p->shares = shares;
    p->phantomShares = phantom;
    p->tradedShares = traded;
    return p;
  }
  static std::shared_ptr<nbaccounts::Position> Hold(nbaccounts::Account& a, const std::string& symbol, int32_t shares, int32_t phantom = 0,
                                        int32_t traded = 0) {
    return Hold(a, EquityData(symbol), shares, phantom, traded);
  }
};

}  // namespace postest
