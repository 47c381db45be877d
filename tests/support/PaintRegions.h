// Gathers the regions one widget is asked to paint by the paint passes.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

namespace nbtest {

class PaintRegions : public QObject {
 public:
  explicit PaintRegions(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
  ~PaintRegions() override { widget_->removeEventFilter(this); }
  QRegion painted;

  // Set while a window is rendered whole for a comparison (its paint events are not a pass's).
  static inline bool grabbing = false;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint && !grabbing) painted += static_cast<QPaintEvent*>(e)->region();
    return false;
  }

 private:
  QWidget* widget_;
};

}  // namespace nbtest
