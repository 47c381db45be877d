#include "ui/frame/FrameLayoutStore.h"

#include <algorithm>

bool StoresPageSet(int currentPage, int set) {
  if (set < 0 || set > 10) return false;
  if (currentPage == -1) return true;
  if (currentPage >= 0 && currentPage <= 9) return set <= 9;
  return currentPage == 10 && set == 10;
}

std::vector<const void*> OrderForStore(const std::vector<const void*>& candidates,
                                       const std::function<const void*(const void*)>& above) {
  // Each frame's place is the number of windows above it (topmost 0), so the keys follow
  // the stacking whatever order the frame set holds them in. A cycle in the answers ends
  // the count.
  const size_t bound = candidates.size() + 4096;
  std::vector<std::pair<size_t, const void*>> placed;
  placed.reserve(candidates.size());
  for (const void* c : candidates) {
    size_t depth = 0;
    for (const void* w = above(c); w && depth < bound; w = above(w)) ++depth;
    placed.emplace_back(depth, c);
  }
  std::stable_sort(placed.begin(), placed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<const void*> out;
  out.reserve(placed.size());
  for (const auto& [depth, c] : placed) out.push_back(c);
  return out;
}
