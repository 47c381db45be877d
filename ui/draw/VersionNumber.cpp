#include "ui/draw/VersionNumber.h"

namespace {

uint32_t PartValue(std::string_view part) {
  if (part.empty()) return 0;
  uint32_t v = 0;
  for (char ch : part) {
    if (ch < '0' || ch > '9') return 0;
    v = v * 10 + static_cast<uint32_t>(ch - '0');
  }
  return v;
}

}  // namespace

namespace nbui::draw {

void VersionNumber::Parse(std::string_view text, uint32_t& major, uint32_t& minor, uint32_t& patch) {
  uint32_t c[3] = {0, 0, 0};
  size_t i = 0;
  size_t start = 0;
  size_t pos = 0;
  for (; pos < text.size() && i < 3; ++pos) {
    if (text[pos] == '.') {
      c[i++] = PartValue(text.substr(start, pos - start));
      start = pos + 1;
    }
  }
  if (i < 3) c[i++] = PartValue(text.substr(start, pos - start));
  major = c[0];
  minor = c[1];
  patch = c[2];
}

bool operator<(const VersionNumber& a, const VersionNumber& b) {
  uint32_t x[3], y[3];
  VersionNumber::Parse(a.text_, x[0], x[1], x[2]);
  VersionNumber::Parse(b.text_, y[0], y[1], y[2]);
  for (int k = 0; k < 3; ++k) {
    if (x[k] != y[k]) return x[k] < y[k];
  }
  return false;
}

}  // namespace nbui::draw
