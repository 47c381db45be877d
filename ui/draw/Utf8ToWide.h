#pragma once
// UTF-8 to UTF-16 for the text layer. Each malformed byte becomes U+FFFD and makes the
// answer false; code points above U+FFFF become surrogate pairs.
#include <cstddef>
#include <string>

namespace StringUtil {

// Appends the text's code points; true only for clean UTF-8.
bool AppendUtf8ToWide(std::u16string& out, const char* text, size_t length);
inline std::u16string Utf8ToWide(const std::string& s) {
  std::u16string out;
  AppendUtf8ToWide(out, s.data(), s.size());
  return out;
}

}  // namespace StringUtil

namespace Win32UI {

// Converts into [buffer, limit); false when the text was malformed or did not fit.
bool Utf8ToWideBuffer(char16_t* buffer, char16_t* limit, const char* text, const char* textEnd);

}  // namespace Win32UI
