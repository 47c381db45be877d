#include "ui/quote/MMHiliteDlg.h"

namespace MMHilite {

std::string Apply(ConfigValueMapStringTo<ConfigValueUInt>& hilites, const std::string& symbol,
                  const std::string& identifier, int selection) {
  if (identifier.size() != 4 || selection < 0) return {};
  const std::string key = symbol + "-" + identifier;
  std::string word;
  if (selection == 0) {
    hilites.Remove(key);
    word = "removed from";
  } else {
    hilites.Put(key, static_cast<uint32_t>(selection - 1));
    word = "added to";
  }
  return identifier + " " + word + " highlights for " + symbol;
}

std::string FilterIdentifier(const std::string& typed) {
  std::string out;
  for (char ch : typed) {
    if (out.size() == 4) break;
    if (ch >= 'a' && ch <= 'z') out.push_back(static_cast<char>(ch - 'a' + 'A'));
    else if (ch >= 'A' && ch <= 'Z') out.push_back(ch);
  }
  return out;
}

}  // namespace MMHilite
