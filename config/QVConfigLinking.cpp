/*
 * Registers the general link settings and implements the symbol translation rules. Parse splits
 * the text and has BuildIndex order the rules; Translate then follows that index alone, so code
 * that edits the rules directly must call BuildIndex again.
 */
#include "config/QVConfigLinking.h"

#include "config/QVConfig.h"

namespace nbconfig {

QVConfigLinking::QVConfigLinking(QVConfig* root) : QVConfigBase(root) {
  root->Register(&General_Enable);
  root->Register(&General_Group);
}

LinkTranslationRules LinkTranslationRules::Parse(std::string_view text) {
  LinkTranslationRules r;
  if (!text.empty()) {
    size_t start = 0;
    for (;;) {
      size_t cut = text.find('%', start);
      r.rules.emplace_back(text.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
      if (cut == std::string_view::npos) break;
      start = cut + 1;
    }
  }
  r.BuildIndex();
  return r;
}

std::string LinkTranslationRules::Join(const std::vector<std::string>& rules) {
  std::string out;
  for (size_t i = 0; i < rules.size(); ++i) out += (i ? "%" : "") + rules[i];
  return out;
}

std::string_view LinkTranslationRules::From(std::string_view rule) { return rule.substr(0, rule.find('&')); }

// The -1 entry stops the scan before the end of the vector. For "A&X", "ABC&Y", "B&Z" the index
// grows to 0,-1, then 1,0,-1, then 1,0,2,-1; the >= keeps equal lengths in list order.
void LinkTranslationRules::BuildIndex() {
  index.assign(1, -1);
  for (int32_t j = 0; j < static_cast<int32_t>(rules.size()); ++j) {
    const size_t length = From(rules[j]).size();
    auto at = index.begin();
    while (*at != -1 && From(rules[*at]).size() >= length) ++at;
    index.insert(at, j);
  }
}

std::string LinkTranslationRules::Translate(const std::string& symbol) const {
  for (int32_t j : index) {
    if (j < 0 || j >= static_cast<int32_t>(rules.size())) break;
    const std::string_view rule = rules[j];
    const std::string_view from = From(rule);
    // A rule without '&' has an empty to text, so it deletes its match.
    const std::string_view to = from.size() < rule.size() ? rule.substr(from.size() + 1) : std::string_view();
    const size_t at = symbol.find(from);
    if (at == std::string::npos) continue;
    return symbol.substr(0, at) + std::string(to) + symbol.substr(at + from.size());
  }
  return symbol;
}

}  // namespace nbconfig
