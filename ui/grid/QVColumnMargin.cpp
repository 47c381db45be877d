/*
 * Keeps a drawn element level with each visible row that wants one. made_ caches built elements,
 * while active_ holds those attached to the window; Update works out the next active set, detaches
 * what dropped out and swaps it in. The rectangle and line height must be set beforehand.
 */
#include "ui/grid/QVColumnMargin.h"

#include "runtime/DpiPoints.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/grid/RowData.h"

using plat::POINT;
using plat::RECT;

namespace DpiPoints = nbrt::DpiPoints;

namespace nbui::grid {

QVColumnMargin::QVColumnMargin(QVColumnedWnd2* window, Updater updater, Factory factory, int width)
    : width_(width),
      updater_(std::move(updater)),
      factory_(std::move(factory)),
      window_(window),
      task_([this] { Update(); }) {}

QVColumnMargin::~QVColumnMargin() {
  for (auto& [row, element] : active_)
    if (element) element->Detach();
}

void QVColumnMargin::Update() {
  const bool rebuild = rebuild_;
  // Cleared first, so a rebuild requested by a callback during this pass is kept for the next.
  rebuild_ = false;
  nbui::draw::WindowService* service = window_;
  std::map<Row, Element> next;
  int y = rect_.top;
  const int unit = DpiPoints::ToPixels(1.0);
  for (const auto& [line, row] : window_->GetVisibleMarginRows()) {
    const int h = row->GetHeight(lineHeight_);
    Element element;
    if (const auto it = made_.find(row); it != made_.end()) {
      if (!rebuild) {
        element = it->second;
      } else {
        if (const auto a = active_.find(row); a != active_.end()) {
          a->second->Detach();
          a->second->SetVisible(false);
          // Leaving active_ makes the replacement count as new, so it is attached below.
          active_.erase(a);
        }
        made_.erase(it);
      }
    }
    if (!element && factory_) {
      element = factory_(row);
      if (element) made_[row] = element;
    }
    if (element) {
      element->SetPlacement(RECT{rect_.left + 2 * unit, y + unit, rect_.right - 2 * unit, y + h - unit});
      if (updater_) updater_(row, element);
      // The updater can reset the element to refuse it; the row is then left out and the factory
      // is asked again next time.
      if (!element) {
        made_.erase(row);
      } else {
        next[row] = element;
        element->SetVisible(true);
        if (!active_.count(row)) element->AttachTo(service);
      }
    }
    // Rows without an element advance y too, keeping later ones level with their lines.
    y += h;
  }
  // Elements are kept only while their row is shown.
  for (auto it = made_.begin(); it != made_.end();)
    it = window_->IsRowShown(it->first) ? std::next(it) : made_.erase(it);
  if (next != active_) {
    // active_ still owns elements just dropped from made_, so they can be detached here.
    for (auto& [row, element] : active_)
      if (!next.count(row)) {
        element->Detach();
        element->SetVisible(false);
      }
    active_ = std::move(next);
  }
  service->Invalidate(POINT{rect_.left, rect_.top}, POINT{rect_.right, rect_.bottom});
}

}  // namespace nbui::grid
