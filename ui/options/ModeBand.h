#pragma once
// The band above a grid window's list that holds its mode drop-down and, below it, a thin
// separator strip: the list windows that show one server list of several (the most active
// options, the risers and fallers) choose it here. User-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls/EditDrop.h"

namespace nbui::draw {
class DEBackground;
}  // namespace nbui::draw
namespace nbui::grid { class QVColumnedWnd2; }

namespace nbui::options {

class ModeBand {
 public:
  // Before the window's own creation: the drop-down with its entries showing current, and
  // the separator (off screen until the first update) among the window's elements.
  void Make(nbui::grid::QVColumnedWnd2& window, const std::vector<nbui::controls::EditDrop::Entry>& entries, const std::string& current,
            std::function<void(int32_t mode)> chosen);
  // After the window's creation: the drop-down shows.
  void Attach(nbui::grid::QVColumnedWnd2& window);
  // Each settings apply, before the grid's: colours and fonts from the grid's style, the band
  // height, the drop-down widthPoints wide at a 10-point font, the separator along the list's
  // top edge (the window's content rectangle, already below the band).
  void Update(nbui::grid::QVColumnedWnd2& window, double widthPoints);
  void Select(const std::string& caption) {
    if (choice) choice->Select(caption);
  }
  void Detach() {
    if (choice) choice->Detach();
  }

  std::unique_ptr<nbui::controls::EditDrop> choice;
  std::shared_ptr<nbui::draw::DEBackground> separator;
  int32_t height = 0;
};

}  // namespace nbui::options
