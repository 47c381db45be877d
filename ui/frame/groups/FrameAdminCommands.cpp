#include "ui/frame/groups/FrameAdminCommands.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace nbui::frame {

std::vector<std::string> SplitAdminWords(std::string_view text) {
  std::vector<std::string> words(1);
  for (char c : text) {
    if (c == ' ' || c == '@')
      words.emplace_back();
    else
      words.back() += c;
  }
  return words;
}

bool IsAdminSettableKey(std::string_view key) {
  static constexpr std::array<std::string_view, 6> kAllowed = {
      "AlertsLimit", "ExitTimeout", "NewIndexBarStyle", "NewsSource", "FrameHeight", "UserCustomPageNames",
  };
  return std::find(kAllowed.begin(), kAllowed.end(), key) != kAllowed.end();
}

namespace {

bool ContainsNoCase(std::string_view text, std::string_view part) {
  auto it = std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  return it != text.end();
}

bool IsSecretKey(std::string_view key) {
  if (ContainsNoCase(key, "secret") || ContainsNoCase(key, "token")) return true;
  // Password settings, not the texts that describe password rules.
  return ContainsNoCase(key, "password") && !ContainsNoCase(key, "restriction");
}

}  // namespace

std::string WithoutSecretRows(std::string_view layoutText) {
  std::string out;
  out.reserve(layoutText.size());
  size_t at = 0;
  while (at < layoutText.size()) {
    size_t end = layoutText.find('\n', at);
    size_t next = end == std::string_view::npos ? layoutText.size() : end + 1;
    std::string_view line = layoutText.substr(at, next - at);
    std::string_view key = line.substr(0, std::min(line.find('|'), line.size()));
    if (!IsSecretKey(key)) out.append(line);
    at = next;
  }
  return out;
}

}  // namespace nbui::frame
