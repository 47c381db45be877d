#include "ui/draw/PseudoSymbolRegistry.h"

#include <algorithm>

namespace nbui::draw {

PseudoSymbolRegistry& PseudoSymbolRegistry::Instance() {
  static PseudoSymbolRegistry registry;
  return registry;
}

void PseudoSymbolRegistry::Add(const std::string& name) {
  std::deque<std::string>& list = !name.empty() && name[0] == '!' ? bangNames : otherNames;
  const auto it = std::find(list.begin(), list.end(), name);
  if (it != list.end()) list.erase(it);
  list.push_front(name);
  if (list.size() > limit) list.pop_back();
}

std::string PseudoSymbolRegistry::Get(bool forward) {
  if (bangNames.empty()) return {};
  if (forward) {
    std::string s = bangNames.front();
    bangNames.pop_front();
    bangNames.push_back(s);
    return s;
  }
  std::string s = bangNames.back();
  bangNames.pop_back();
  bangNames.push_front(s);
  return s;
}

}  // namespace nbui::draw
