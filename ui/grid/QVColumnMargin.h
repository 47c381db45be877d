#pragma once
// A strip beside a grid window's list in which each visible row that wants one gets a live
// drawn element level with its line. The window supplies the factory and the updater, the
// strip's rectangle and the line height, and asks for an update after layout, scrolling
// and row changes. Elements of rows scrolled out of view are detached but kept while the
// row is shown, so scrolling back reuses them.
#include <functional>
#include <map>
#include <memory>

#include "platform/core/WinTypes.h"
#include "runtime/Schedulable.h"
#include "ui/draw/IWindowElement.h"

namespace nbui::grid {

class QVColumnedWnd2;
class RowData;

class QVColumnMargin {
 public:
  using Row = std::shared_ptr<RowData>;
  using Element = std::shared_ptr<nbui::draw::IWindowElement>;
  using Updater = std::function<void(const Row& row, Element& element)>;
  using Factory = std::function<Element(const Row& row)>;

  QVColumnMargin(QVColumnedWnd2* window, Updater updater, Factory factory, int width);
  ~QVColumnMargin();
  QVColumnMargin(const QVColumnMargin&) = delete;
  QVColumnMargin& operator=(const QVColumnMargin&) = delete;

  void Update();
  void ScheduleUpdate() { task_.Schedule(); }

  int Width() const { return width_; }
  void SetLineHeight(int height) { lineHeight_ = height; }
  void SetRect(const plat::RECT& rect) { rect_ = rect; }
  const plat::RECT& Rect() const { return rect_; }
  void RequestRebuild() { rebuild_ = true; }
  const std::map<Row, Element>& ActiveElements() const { return active_; }

 private:
  bool rebuild_ = false;
  int width_;
  int lineHeight_ = 0;
  plat::RECT rect_{};
  std::map<Row, Element> active_;
  std::map<Row, Element> made_;
  Updater updater_;
  Factory factory_;
  QVColumnedWnd2* window_;
  nbrt::Schedulable task_;
};

}  // namespace nbui::grid
