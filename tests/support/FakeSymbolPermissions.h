#pragma once
// Symbol permissions for tests, handed to windows through their context (WithPermissions): each
// question goes to the function set, which answers now or later; unset, every symbol is
// permitted at once.
#include <functional>
#include <string>

#include "ui/frame/base/WindowContext.h"

namespace nbtest {

class FakeSymbolPermissions final : public nbui::frame::SymbolPermissions {
 public:
  std::function<void(const std::string& symbol, const Answer& answer)> answer;

  void CheckSymbolPermission(const std::string& symbol, const Answer& given) override {
    if (answer)
      answer(symbol, given);
    else if (given && *given)
      (*given)(symbol, true);
  }
};

}  // namespace nbtest
