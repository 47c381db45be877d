#include "config/IdNameMap.h"

#include "config/Utf8.h"

namespace nbconfig {

std::string IdNameMap::NameFor(uint32_t id) const {
  if (auto it = names_.find(id); it != names_.end()) return it->second;
  std::string text;
  const bool codePoint = id <= 0x10FFFF && (id < 0xD800 || id > 0xDFFF);
  if (codePoint) cfgtext::AppendUtf8(text, static_cast<char32_t>(id));
  return text + "XXX";
}

}  // namespace nbconfig
