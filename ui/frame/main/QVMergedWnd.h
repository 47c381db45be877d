#pragma once
// The merged window ("Merged"): a tool window hosting other tool windows as its children,
// keeping their states and rectangles in its own setting "CHILDREN".
#include <memory>
#include <vector>

#include "config/Value.h"
#include "ui/frame/groups/MergedChildren.h"
#include "ui/frame/base/QVBaseWnd2.h"

namespace nbui::frame {

// The value under "CHILDREN" and the live children (not stored).
class MergedChildValue : public nbconfig::Value {
 public:
  void LoadText(std::string_view text) override { value = MergedChildListFromText(text); }
  void SetText(std::string_view text) override { Set(MergedChildListFromText(text)); }
  void AssignFrom(const nbconfig::Value& other) override;
  std::string ToText() const override { return MergedChildListToText(value); }
  bool IsNonDefault() const override { return !value.empty(); }
  // Stores a different list; answers whether it changed.
  bool Set(MergedChildList list);

  MergedChildList value;
  std::vector<QVBaseWnd*> live;
};

class QVMergedWnd : public QVBaseWnd2 {
 public:
  explicit QVMergedWnd(const nbui::frame::WindowContext& context);
  ~QVMergedWnd() override;

  bool Create(std::shared_ptr<Layout> layout) override;
  std::shared_ptr<Layout> GetLayout() override { return mergedLayout_; }
  // A new window starts with a quote window and an order entry window.
  void InitWithoutState() override;
  void OnInitialized() override;
  // The children's states and rectangles go into "CHILDREN" first.
  void GetState(nbconfig::WindowState& state) override;

  // Each listed child of a known, not single-instance type, made inside this window at its
  // rectangle with its saved state.
  void CreateChildren();
  // The live children's states and rectangles into "CHILDREN" (when different).
  void CollectChildren();
  MergedChildValue& Children() { return children_; }

 private:
  std::shared_ptr<Layout> mergedLayout_;
  MergedChildValue children_;
  bool childrenMade_ = false;
};

QVWnd* NewQVMergedWnd(nbui::frame::WindowContext& context);

}  // namespace nbui::frame
