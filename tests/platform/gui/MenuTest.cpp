#include "platform/gui/Menu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QPalette>
#include <QTimer>
#include <functional>
#include <vector>

#include "platform/gui/GuiApplication.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/QtWindowBackend.h"
#include "platform/gui/ComboBox.h"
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

// The share of pure black pixels in a picture of a widget.
double BlackShare(QWidget* w) {
  const QImage image = w->grab().toImage();
  long black = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) black += (image.pixel(x, y) & 0xFFFFFF) == 0;
  return image.isNull() ? 1.0 : static_cast<double>(black) / (image.width() * image.height());
}

// Under the program's colour scheme the pop-ups Qt draws, a tracked menu and a drop-down's
// list, show the menu face behind their white text, as the program's own menus do, not the
// lists' black (they came up as black boxes).
TEST_F(MenuTest, QtDrawnPopupsWearTheMenuFaceOfTheProgramsColourScheme) {
  QApplication* app = EnsureGuiTestApp();
  const QPalette before = QApplication::palette(), menus = QApplication::palette("QMenu"),
                 lists = QApplication::palette("QComboBoxPrivateContainer");
  plat::GuiApplication::EnsureCreated().ApplyProgramColourScheme();
  double menuBlack = 1.0;
  QTimer::singleShot(0, [&] {
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    menuBlack = BlackShare(popup);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(popup, &escape);
  });
  menu_.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner_);
  EXPECT_LT(menuBlack, 0.2) << "the menu's panel is black";

  // The window layer's drop-down list (its items drawn by a delegate of its own).
  plat::WindowBackend* saved = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "P", "", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
    plat::CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | plat::CBS_DROPDOWNLIST, CRect(5, 5, 150, 30), &parent, 21));
    parent.ShowWindow(SW_SHOW);
    for (const char* item : {"Tier Size Orders", "Closeout Orders", "Access Keys"}) combo.AddString(item);
    auto* box = plat::QtWindowBackend::WidgetOf(combo)->findChild<QComboBox*>();
    if (!box) box = qobject_cast<QComboBox*>(plat::QtWindowBackend::WidgetOf(combo));
    ASSERT_NE(box, nullptr);
    box->showPopup();
    QWidget* list = QApplication::activePopupWidget();
    ASSERT_NE(list, nullptr);
    EXPECT_LT(BlackShare(list), 0.2) << "the drop-down's list is black";
    box->hidePopup();
    parent.DestroyWindow();
  }
  plat::SetBackend(saved);
  app->setPalette(before);
  app->setPalette(menus, "QMenu");
  app->setPalette(lists, "QComboBoxPrivateContainer");
}

}  // namespace
