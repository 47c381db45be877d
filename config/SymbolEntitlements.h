#pragma once
// The process-wide symbol entitlement tables. The configuration root hands them the
// settings they consult; the market-data subsystem fills and reads the tables.
#include "config/ValueAtomic.h"

class SymbolEntitlements {
 public:
  // Created on first use; never null.
  static SymbolEntitlements* Instance();

  // References to the "UserRightsDVP" right and the "TS_SymbolChangeNoSave" setting
  // (null allowed: the tables then read them as off).
  void SetDvpRightValue(const ValueAtomic<bool>* value) { dvpRight_ = value; }
  void SetSymbolChangeNoSaveValue(const ValueAtomic<bool>* value) { symbolChangeNoSave_ = value; }
  bool DvpRight() const { return dvpRight_ && dvpRight_->value; }
  bool SymbolChangeNoSave() const { return symbolChangeNoSave_ && symbolChangeNoSave_->value; }

 private:
  SymbolEntitlements() = default;
  const ValueAtomic<bool>* dvpRight_ = nullptr;
  const ValueAtomic<bool>* symbolChangeNoSave_ = nullptr;
};
