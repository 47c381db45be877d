#pragma once
// Whether the main window joins the general link group, and which group.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/ConfigValueAtomic.h"
#include "config/QVConfigBase.h"

namespace nbconfig {

class QVConfigLinking : public QVConfigBase {
 public:
  explicit QVConfigLinking(QVConfig* root);
  ConfigValueBool General_Enable{Parent(), kCatUser, "General_Enable", true, true, true, true};
  ConfigValueLong General_Group{Parent(), kCatUser, "General_Group", 0, true, true, true};
};

// Symbol translation rules for linked outside windows ("LinkXlateRuleA"): rules joined by
// '%', each "from&to". Tried longest from text first (equal lengths in list order); the first
// rule whose from text occurs replaces its leftmost occurrence; an empty from text puts its
// to text in front of every symbol.
struct LinkTranslationRules {
  std::vector<std::string> rules;
  // Rule positions by from length, longest first, then one end entry (-1).
  std::vector<int32_t> index;

  static LinkTranslationRules Parse(std::string_view text);
  static std::string Join(const std::vector<std::string>& rules);
  // The from text of a rule: the text before its first '&' (all of it without one).
  static std::string_view From(std::string_view rule);
  void BuildIndex();
  std::string Translate(const std::string& symbol) const;
};

}  // namespace nbconfig
