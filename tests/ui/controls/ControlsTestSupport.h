#pragma once
// Helpers shared by the controls tests.
#include <vector>

#include "platform/core/WinTypes.h"

namespace ctltest {

// A rectangle's left, top, right and bottom, for comparing with EXPECT_EQ.
inline std::vector<LONG> Edges(const plat::RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace ctltest
