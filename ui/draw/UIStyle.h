#pragma once
// The configured look of drawn controls: styles below 3 are the classic shaded look, 3 and
// up the flat look. Set from the configuration at start and on change.
#include <cstdint>

int32_t GetUIStyle();
void SetUIStyle(int32_t style);
