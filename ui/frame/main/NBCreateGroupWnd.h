#pragma once
// The create-group window: the user picks window types from the catalogue and opens them in
// one go, each in its own detached frame cascaded from a quote window ("Quote2"), all in the
// quote window's group. The choice is kept in "LastCreatedGroup".
#include <memory>
#include <set>
#include <string>

#include "platform/gui/Button.h"
#include "platform/gui/ListBox.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/base/QVBaseWnd2.h"

namespace nbconfig { class QVConfig; }

namespace nbui::frame {

class NBCreateGroupWndImpl {
 public:
  static constexpr UINT kNewList = 100, kAvailableList = 101, kAdd = 102, kRemove = 103;
  std::shared_ptr<Layout> layout;
  plat::CListBox newList;
  plat::CListBox availableList;
  plat::CButton addButton, removeButton, okButton, cancelButton;
  std::set<std::shared_ptr<Layout>, bool (*)(const std::shared_ptr<Layout>&, const std::shared_ptr<Layout>&)>
      candidates{&LayoutOrderLess};
  int staticDark = 1;
  bool closed = false;
};

class NBCreateGroupWnd : public QVBaseWnd2 {
 public:
  explicit NBCreateGroupWnd(const nbui::frame::WindowContext& context);
  bool Create(std::shared_ptr<Layout> layout) override;
  std::shared_ptr<Layout> GetLayout() override { return impl->layout; }
  void OnInitialized() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void PaintContent(nbui::draw::Canvas& canvas) override;

  void FillLists();
  void OnAdd();
  void OnRemove();
  void OnAvailableSelChange();
  void OnNewSelChange();
  void OnOK();
  void OnCancel();
  // Opens the Layout's window in a new detached frame of the manager at the screen point unless
  // its window count limit is reached in the configuration's rights (then says so and answers
  // null).
  static plat::CWnd* OpenWindowWithLimit(IWindowManager& windows, nbconfig::QVConfig* config,
                                         const std::shared_ptr<Layout>& layout, plat::POINT point,
                                         QVWnd** window = nullptr);

  std::shared_ptr<NBCreateGroupWndImpl> impl;

 private:
  void CloseWindow();
};

QVWnd* NewNBCreateGroupWnd(nbui::frame::WindowContext& context);

}  // namespace nbui::frame
