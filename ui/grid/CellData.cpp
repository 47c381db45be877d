/*
 * Keeps a cell's colour settings, turns mode and sign into a text colour that may still be
 * symbolic, and orders text for the string cells' Compare.
 */
#include "ui/grid/CellData.h"

#include <algorithm>
#include <cstring>

#include "ui/grid/NumberText.h"

namespace nbui::grid {

bool CellData::SetColorMode(int32_t mode) {
  if (colorMode == mode) return false;
  colorMode = mode;
  return true;
}

bool CellData::SetColor(int32_t mode, uint32_t color) {
  if (colorMode == mode && textColor == color) return false;
  colorMode = mode;
  textColor = color;
  return true;
}

uint32_t CellData::ResolveTextColor(int32_t mode, uint32_t color) const {
  if (mode == 2 || mode == 4) return color;
  if (mode != 1 && mode != 3) return GridColor::kDefault;
  // The override is tested first because a typed cell's GetSign prefers its sign function. In mode
  // 1 with sign -1, kNeutral gives kDownNeutral and any other colour gives kDown.
  const int s = hasSignOverride ? signOverride : GetSign();
  const bool neutral = color == GridColor::kNeutral;
  if (s > 0) return neutral ? GridColor::kUpNeutral : GridColor::kUp;
  if (s < 0) return neutral ? GridColor::kDownNeutral : GridColor::kDown;
  return neutral ? GridColor::kNeutral : GridColor::kDefault;
}

int CompareCellText(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  // memcmp promises only the sign of its result, hence the mapping to -1 and 1.
  if (int r = n ? std::memcmp(a.data(), b.data(), n) : 0) return r < 0 ? -1 : 1;
  return a.size() < b.size() ? -1 : (b.size() < a.size() ? 1 : 0);
}

std::string CellValueText<double>::Of(double v) { return PlainNumberText(v, 2, 11); }

// A type declared extern in the header needs its line here, or its users may fail to link.
template class CellDataAtomic<std::string>;
template class CellDataAtomic<double>;
template class CellDataAtomic<int32_t>;
template class CellDataAtomic<int64_t>;
template class CellDataAtomic<char>;
template class CellDataAtomic<std::pair<double, double>>;
template class CellDataAtomic<std::pair<double, int32_t>>;
template class CellDataAtomic<CellTime>;

}  // namespace nbui::grid
