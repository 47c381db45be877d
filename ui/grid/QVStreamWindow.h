#pragma once
// The stream window of the first-generation family: lines are added one at a time and the
// window keeps exactly as many as it shows, the newest surviving. No selection or scroll
// bar; double clicks reach the line under the pointer. User-interface thread only.
#include <memory>

#include "ui/grid/ColumnedObject.h"
#include "ui/grid/QVColumnedWnd.h"

namespace nbui::grid {

class QVStreamWindow : public QVColumnedWnd {
 public:
  explicit QVStreamWindow(const nbui::frame::WindowContext& context);
  ~QVStreamWindow() override;

  void AddLine(const std::shared_ptr<ColumnedObject>& line);
  void Clear() override;
  size_t GetRowCount() const override { return ring_.Size(); }
  const std::shared_ptr<ColumnedObject>& GetRow(size_t index) const override { return RingRow(ring_, index); }
  // The ring index of the newest line.
  int GetCurrentLine() const override { return static_cast<int>(RingNewestIndex(ring_)); }
  bool IsBottomAligned() const override { return QVColumnedWnd::IsBottomAligned() && !overwrite_; }
  bool IsOverwriteMode() const { return overwrite_; }
  void SetOverwriteMode(bool overwrite) { overwrite_ = overwrite; }
  void OnDoubleClickLine(UINT flags, plat::POINT point) override;
  const RowRing& Ring() const { return ring_; }

 protected:
  void OnSized(int cx, int cy) override;

 private:
  RowRing ring_;
  bool overwrite_ = false;
};

}  // namespace nbui::grid
