#include "ui/frame/FrameLayoutStore.h"

#include <algorithm>
#include <deque>

bool StoresPageSet(int currentPage, int set) {
  if (set < 0 || set > 10) return false;
  if (currentPage == -1) return true;
  if (currentPage >= 0 && currentPage <= 9) return set <= 9;
  return currentPage == 10 && set == 10;
}

std::vector<const void*> OrderForStore(const std::vector<const void*>& candidates,
                                       const std::function<const void*(const void*)>& above) {
  std::vector<const void*> remaining = candidates;
  std::deque<const void*> result;
  while (!remaining.empty()) {
    size_t guard = 0;  // a z-order walk never visits more windows than exist; stop a cycle
    for (const void* w = remaining.front(); w && guard <= candidates.size() + 4096; w = above(w), ++guard) {
      auto it = std::find(remaining.begin(), remaining.end(), w);
      if (it == remaining.end()) continue;
      remaining.erase(it);
      result.push_front(w);
    }
  }
  return {result.begin(), result.end()};
}
