#pragma once
// The configured look of drawn controls: styles below 3 are the classic shaded look, 3 and
// up the flat look. The configuration hands its style value and the user's right to the
// newer look over at start and on change; before that (no configuration) the style is 1.
#include <cstdint>
#include <string>

namespace nbui::draw {

// The effective style: 1 without a configuration; the configured value when the user has
// the right to the newer look or the value is below 2; else 1.
int32_t GetUIStyle();
// The same rule for a configuration's style value and right.
int32_t EffectiveUIStyle(int32_t configuredStyle, bool newUICapable);
// The configuration's style value and the rights section's UserRightNewUICapable.
void SetUIStyleSettings(int32_t configuredStyle, bool newUICapable);
// Back to "no configuration" (logout, tests).
void ClearUIStyleSettings();
// A configured style with the right granted.
inline void SetUIStyle(int32_t style) { SetUIStyleSettings(style, true); }

// "8.0", "8.1", "Nimbrel Pro", or "Unrecognized_" and the number.
std::string UIStyleName(int32_t style);

}  // namespace nbui::draw
