#pragma once
// The process-wide symbol entitlement tables. The configuration root hands them the
// settings they consult; the market-data subsystem fills and reads the tables.
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "config/ValueAtomic.h"

namespace nbconfig {

class SymbolEntitlements {
 public:
  // Created on first use; never null.
  static SymbolEntitlements* Instance();

  // References to the "UserRightsDVP" right and the "TS_SymbolChangeNoSave" setting
  // (null allowed: the tables then read them as off).
  void SetDvpRightValue(const ValueAtomic<bool>* value) { dvpRight_ = value; }
  void SetSymbolChangeNoSaveValue(const ValueAtomic<bool>* value) { symbolChangeNoSave_ = value; }
  bool DvpRight() const { return dvpRight_ && dvpRight_->value; }
  // The trading section's "ExecutionSelectedSound" as it was when the trader's configuration
  // was built, and a reference to its "ListedTradingStyle" (null allowed: read as 0).
  void SetTradingNumber(int32_t number) { tradingNumber_ = number; }
  int32_t TradingNumber() const { return tradingNumber_; }
  void SetTradingValue(const ValueAtomic<uint32_t>* value) { tradingValue_ = value; }
  uint32_t TradingValue() const { return tradingValue_ ? tradingValue_->value : 0; }
  const ValueAtomic<uint32_t>* TradingValueRef() const { return tradingValue_; }
  bool SymbolChangeNoSave() const { return symbolChangeNoSave_ && symbolChangeNoSave_->value; }
  // The market-participant ids the level 2 ordering may put first on listed quotes (the
  // quotes section's "NyseInsideMPs", handed over when the configuration has arrived).
  void SetMarketMakerIds(std::set<std::string, std::less<>> ids);
  bool IsMarketMakerId(std::string_view id) const;

 private:
  SymbolEntitlements() = default;
  const ValueAtomic<bool>* dvpRight_ = nullptr;
  const ValueAtomic<bool>* symbolChangeNoSave_ = nullptr;
  int32_t tradingNumber_ = 0;
  const ValueAtomic<uint32_t>* tradingValue_ = nullptr;
  mutable std::mutex idsMutex_;
  std::shared_ptr<const std::set<std::string, std::less<>>> marketMakerIds_;
};

}  // namespace nbconfig
