#pragma once
// The logo's figure table in design units (x right, y down): each figure one fill (word or
// emblem colour), the side of its edges that is filled, and its outline as path commands with
// the meaning of path data (M L l h c s m z).
#include <cstdint>
#include <vector>

namespace nbui::draw {

enum class LogoGroup : uint8_t { kSecondWordTwoLine, kWordMarkTwoLine, kSecondWordOneLine, kWordMarkOneLine };

struct LogoCommand {
  char op;
  std::vector<double> values;  // x, y pairs; one value for h; none for z
};

struct LogoFigure {
  LogoGroup group;
  bool emblem;       // emblem colour, else word colour
  uint8_t surround;  // 0 or 1, as figure_attributes_function's surround
  std::vector<LogoCommand> commands;
};

// In drawing order within each group: glyphs in reading order, then the bar and the wedge.
const std::vector<LogoFigure>& NimbrelLogoFigures();

}  // namespace nbui::draw
