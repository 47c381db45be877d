#include "ui/frame/main/FrameLayoutStore.h"

#include <algorithm>
#include <unordered_map>

namespace nbui::frame {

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
  // The depths found on one walk are kept, so each window is asked for once (a walk stops
  // at the first window whose depth is known).
  const size_t bound = candidates.size() + 4096;
  std::unordered_map<const void*, size_t> known;
  std::vector<std::pair<size_t, const void*>> placed;
  placed.reserve(candidates.size());
  std::vector<const void*> path;
  for (const void* c : candidates) {
    path.clear();
    const void* w = c;
    size_t base = 0;
    while (w && path.size() < bound) {
      if (auto it = known.find(w); it != known.end()) {
        base = it->second + 1;
        break;
      }
      path.push_back(w);
      w = above(w);
    }
    for (size_t i = path.size(); i-- > 0;) known.emplace(path[i], base + (path.size() - 1 - i));
    placed.emplace_back(known.count(c) ? known[c] : base, c);
  }
  std::stable_sort(placed.begin(), placed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<const void*> out;
  out.reserve(placed.size());
  for (const auto& [depth, c] : placed) out.push_back(c);
  return out;
}

}  // namespace nbui::frame
