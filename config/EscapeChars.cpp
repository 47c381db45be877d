#include "config/EscapeChars.h"

namespace nbconfig {

std::string EscapeChars(std::string_view text, std::u32string_view guard, cfgtext::InvalidUtf8 invalid) {
  std::string out;
  out.reserve(text.size());
  cfgtext::WriteEscaped(out, text, cfgtext::EscapeSet(guard.begin(), guard.end()), invalid);
  return out;
}

std::string UnescapeChars(std::string_view text, cfgtext::InvalidUtf8 invalid) {
  return cfgtext::ReadEscaped(text, invalid);
}

void JoinEscaped(std::string& out, const std::set<std::string>& members) {
  static const cfgtext::EscapeSet kSlash{U'/'};
  bool first = true;
  for (const std::string& m : members) {
    if (!first) out += '/';
    first = false;
    cfgtext::WriteEscaped(out, m, kSlash);
  }
}

std::set<std::string> ParseEscapedSet(std::string_view text) {
  std::set<std::string> out;
  if (text.empty() || text == "--EMPTY") return out;
  size_t start = 0;
  while (true) {
    size_t slash = text.find('/', start);
    out.insert(UnescapeChars(text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start)));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return out;
}

}  // namespace nbconfig
