#pragma once
// Case-insensitive matches of an item's text, as the list and combo boxes search them.
#include <string>

#include <QString>

namespace plat {

inline bool StartsWithNoCase(const std::string& s, const char* prefix) {
  return QString::fromUtf8(s.c_str()).startsWith(QString::fromUtf8(prefix), Qt::CaseInsensitive);
}
inline bool EqualsNoCase(const std::string& s, const char* text) {
  return QString::fromUtf8(s.c_str()).compare(QString::fromUtf8(text), Qt::CaseInsensitive) == 0;
}

}  // namespace plat
