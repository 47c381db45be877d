#pragma once
// Price and size steps of spin and edit controls from the Alt, Shift and Ctrl keys and the
// trader's increment settings.
#include <cstdint>
#include <string>

namespace nbconfig {
class QVConfig;
}  // namespace nbconfig

namespace nbui::frame {

// Combination of the keys (the numbers of QVConfig::PriceIncrement: 0 none, 1 Shift, 2 Ctrl,
// 3 Shift+Ctrl, 4 Alt, 5 Shift+Alt, 6 Alt+Ctrl) by the tool windows' rule: Shift+Ctrl when both
// are down (all three held included), Shift+Alt, Shift alone, Alt+Ctrl, Ctrl, Alt, none.
int IncrementCombination(bool alt, bool shift, bool ctrl);
// The steps of the configuration of the window that steps (none: no setting; a size step of 100,
// a price step of 0).
// The size step; a setting of 0 or below counts as 100.
double GetSizeIncrement(nbconfig::QVConfig* config, bool up, bool alt, bool shift, bool ctrl);
// The size step setting of the keys as stored (0 or below: none set).
int64_t ConfiguredSizeIncrement(nbconfig::QVConfig* config, bool alt, bool shift, bool ctrl);
// The price step; the stored 98 stands for 0.01 and 99 for 0.
double GetPriceIncrement(nbconfig::QVConfig* config, bool up, bool alt, bool shift, bool ctrl);

}  // namespace nbui::frame
