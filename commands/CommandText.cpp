/*
 * Decodes UTF-8 into UTF-32 in one pass, relying on DecodeUtf8 to move pos forward even at a bad
 * byte.
 */
#include "commands/CommandText.h"

#include "config/Utf8.h"

namespace cfgtext = nbconfig::cfgtext;

namespace nbcommands {
std::u32string Utf8ToUtf32(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    char32_t cp;
    out += cfgtext::DecodeUtf8(text, pos, cp) ? cp : U'\xFFFD';
  }
  return out;
}

}  // namespace nbcommands
