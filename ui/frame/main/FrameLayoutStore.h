#pragma once
// What StoreLayoutToConfig decides before it writes: which saved page sets the page in
// view rewrites, and the order (topmost first) in which a page's frames are keyed.
#include <functional>
#include <vector>

namespace nbui::frame {

// Sets 0 to 10: all with no page shown (-1), 0 to 9 on a normal page, 10 in laptop mode.
bool StoresPageSet(int currentPage, int set);

// Candidates in the frame set's order; above(w): the next window above w in the z-order,
// null at the top or at a window without a window object. The result is topmost first.
std::vector<const void*> OrderForStore(const std::vector<const void*>& candidates,
                                       const std::function<const void*(const void*)>& above);

}  // namespace nbui::frame
