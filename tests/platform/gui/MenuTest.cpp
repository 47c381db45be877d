#include "platform/gui/Menu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <functional>
#include <vector>

#include "platform/gui/MessagePump.h"
#include "tests/platform/gui/GuiTestApp.h"

using plat::CMenu;
using plat::CRect;
using plat::CWnd;
using plat::MF_BYCOMMAND;
using plat::MF_BYPOSITION;
using plat::MF_CHECKED;
using plat::MF_ENABLED;
using plat::MF_GRAYED;
using plat::MF_POPUP;
using plat::MF_SEPARATOR;
using plat::MF_STRING;
using plat::MF_UNCHECKED;
using plat::TPM_LEFTALIGN;
using plat::TPM_RETURNCMD;
using plat::TPM_RIGHTBUTTON;

namespace {

class MenuOwner : public CWnd {
 public:
  std::vector<UINT> commands;
  std::vector<HMENU> initialised;
  std::function<void(HMENU)> onInit;

  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  LRESULT OnInitMenuPopup(WPARAM wParam, LPARAM) {
    initialised.push_back(reinterpret_cast<HMENU>(wParam));
    if (onInit) onInit(reinterpret_cast<HMENU>(wParam));
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MenuOwner, CWnd)
  ON_MESSAGE(WM_INITMENUPOPUP, &MenuOwner::OnInitMenuPopup)
END_MESSAGE_MAP()

// Presses keys in the popup that TrackPopupMenu shows, once its event loop runs.
void PressInPopup(std::vector<int> keys) {
  QTimer::singleShot(0, [keys] {
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    for (int k : keys) {
      QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
      QApplication::sendEvent(popup, &press);
    }
  });
}

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiTestApp();
    ASSERT_TRUE(owner_.CreateEx(0, "Owner", "", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    ASSERT_TRUE(menu_.CreatePopupMenu());
    menu_.AppendMenu(MF_STRING, 101, "&Buy");
    menu_.AppendMenu(MF_STRING | MF_GRAYED, 102, "&Sell");
    menu_.AppendMenu(MF_SEPARATOR);
    menu_.AppendMenu(MF_STRING, 103, "&Cancel all\tCtrl+K");
  }
  void TearDown() override { owner_.DestroyWindow(); }

  MenuOwner owner_;
  CMenu menu_;
};

TEST_F(MenuTest, EditingItemsByCommandAndPosition) {
  CMenu sub;
  sub.CreatePopupMenu();
  sub.AppendMenu(MF_STRING, 201, "Day");
  sub.AppendMenu(MF_STRING, 202, "GTC");
  const HMENU subHandle = sub.Detach();  // the parent menu owns it from here
  menu_.InsertMenu(1, MF_BYPOSITION | MF_POPUP, reinterpret_cast<uintptr_t>(subHandle), "&Duration");

  EXPECT_EQ(menu_.GetMenuItemCount(), 5);
  EXPECT_EQ(menu_.GetMenuItemID(0), 101u);
  EXPECT_EQ(menu_.GetMenuItemID(1), static_cast<UINT>(-1));
  EXPECT_EQ(menu_.GetMenuItemID(3), 0u);
  EXPECT_EQ(menu_.GetSubMenu(1)->GetMenuItemID(1), 202u);
  EXPECT_EQ(menu_.GetMenuState(1, MF_BYPOSITION) >> 8, 2u);

  // By command the search reaches into sub-menus.
  EXPECT_EQ(menu_.CheckMenuItem(202, MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(menu_.GetMenuState(202, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(menu_.EnableMenuItem(102, MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(menu_.EnableMenuItem(999, MF_GRAYED), static_cast<UINT>(-1));
  std::string text;
  menu_.GetMenuString(103, text, MF_BYCOMMAND);
  EXPECT_EQ(text, "&Cancel all\tCtrl+K");

  EXPECT_TRUE(menu_.RemoveMenu(101, MF_BYCOMMAND));
  EXPECT_FALSE(menu_.RemoveMenu(101, MF_BYCOMMAND));
  EXPECT_TRUE(menu_.DeleteMenu(0, MF_BYPOSITION));  // destroys the sub-menu with it
  EXPECT_EQ(CMenu::FromHandle(subHandle), nullptr);
  EXPECT_EQ(menu_.GetMenuItemCount(), 3);
}

TEST_F(MenuTest, TrackPopupMenuReturnsTheChosenCommand) {
  // Down skips the greyed item and the separator: the second enabled item is 103.
  PressInPopup({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
  const BOOL id = menu_.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, 10, 10, &owner_);
  EXPECT_EQ(id, 103);
  EXPECT_EQ(owner_.initialised, std::vector<HMENU>{menu_.m_hMenu});
  EXPECT_TRUE(owner_.commands.empty());  // TPM_RETURNCMD: nothing posted

  PressInPopup({Qt::Key_Escape});
  EXPECT_EQ(menu_.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner_), 0);
}

TEST_F(MenuTest, TrackPopupMenuPostsTheCommandWithoutReturnCmd) {
  // The owner updates the items as the menu opens, as OnInitMenuPopup handlers do.
  owner_.onInit = [](HMENU h) { CMenu::FromHandle(h)->EnableMenuItem(101, MF_GRAYED); };
  PressInPopup({Qt::Key_Down, Qt::Key_Return});
  EXPECT_TRUE(menu_.TrackPopupMenu(TPM_LEFTALIGN, 10, 10, &owner_));
  EXPECT_TRUE(owner_.commands.empty());  // posted, not sent
  plat::DrainThreadQueue(10);
  EXPECT_EQ(owner_.commands, std::vector<UINT>{103});
}

}  // namespace
