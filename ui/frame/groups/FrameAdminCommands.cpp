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

namespace {

// The words of a key's name: a capital with the small letters after it, a run of capitals, or
// small letters at the start ("SRV_Ip_Control": SRV, Ip, Control).
std::vector<std::string_view> NameWords(std::string_view key) {
  std::vector<std::string_view> words;
  const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
  size_t at = 0;
  while (at < key.size()) {
    if (!upper(key[at]) && !lower(key[at])) {
      ++at;
      continue;
    }
    size_t end = at + 1;
    if (upper(key[at]) && end < key.size() && upper(key[end])) {
      while (end < key.size() && upper(key[end]) && !(end + 1 < key.size() && lower(key[end + 1]))) ++end;
    } else {
      while (end < key.size() && lower(key[end])) ++end;
    }
    words.push_back(key.substr(at, end - at));
    at = end;
  }
  return words;
}

}  // namespace

bool IsAdminSettableKey(std::string_view key) {
  // The safe form of an administrator's "setconfigvalue": any setting may be pushed, the
  // listening addresses too (the listeners serve this machine only, whatever is configured),
  // but not a folder, file, program or library the program would then write, run or load
  // (none is a setting today; a key naming one is refused all the same).
  static constexpr std::array<std::string_view, 13> kPlaceWords = {
      "path", "paths", "folder", "folders", "dir", "directory", "file", "files", "dll", "library", "program",
      "exe", "executable"};
  for (std::string_view word : NameWords(key))
    for (std::string_view place : kPlaceWords)
      if (word.size() == place.size() &&
          std::equal(word.begin(), word.end(), place.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;
          }))
        return false;
  return true;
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
