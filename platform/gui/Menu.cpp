/*
 * Keeps menus as records in one table shared by the whole process, with the handle as key; a CMenu
 * is only a handle plus an ownership flag. Most operations look the handle up with Find and then
 * let Locate turn an id or position into a record and an index. Showing a menu copies the record
 * tree into a temporary QMenu, runs it, and reads the command id back from the chosen action. The
 * table has no lock, so menus are to be used from one thread.
 */
#include "platform/gui/Menu.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QStyle>
#include <QPointer>
#include <map>

#include "platform/gui/GdiQt.h"

namespace plat {

struct CMenu::Item {
  UINT flags = 0;  // MF_ state and kind bits
  UINT id = 0;
  std::string text;
  // A handle rather than an owning pointer: Destroy on the parent takes the sub-menu down, and
  // whoever follows this handle goes through Find, which answers null once that menu is gone.
  HMENU sub = nullptr;
  // Only a key passed to the bitmap provider; the menu never frees it.
  HBITMAP bitmap = nullptr;
};

struct CMenu::Data {
  bool popup = true;
  std::vector<Item> items;
  std::unique_ptr<CMenu> wrapper;  // what FromHandle answers; never destroys the menu
};

namespace {

// The handle is the record's own address. It stays fixed because the table holds each record
// through a unique_ptr.
HMENU HandleOf(CMenu::Data* d) { return reinterpret_cast<HMENU>(d); }

// Live menus: a stale handle is answered as missing, not dereferenced.
std::map<HMENU, std::unique_ptr<CMenu::Data>>& Live() {
  // Allocated once and never freed, so a CMenu destroyed during static destruction still finds the
  // table.
  static auto* live = new std::map<HMENU, std::unique_ptr<CMenu::Data>>();
  return *live;
}

CMenu::Data* Find(HMENU h) {
  auto it = Live().find(h);
  return it == Live().end() ? nullptr : it->second.get();
}

HMENU NewMenu(bool popup) {
  auto d = std::make_unique<CMenu::Data>();
  d->popup = popup;
  // Taken before the move, which leaves d empty.
  HMENU h = HandleOf(d.get());
  Live()[h] = std::move(d);
  return h;
}

// Takes down a menu and the sub-menus below it. The sub-menu handles are copied out first because
// erasing the record frees its items, and the record goes before the recursion, so a handle met
// twice finds nothing the second time and returns.
void Destroy(HMENU h) {
  CMenu::Data* d = Find(h);
  if (!d) return;
  std::vector<HMENU> subs;
  for (const CMenu::Item& i : d->items)
    if (i.sub) subs.push_back(i.sub);
  if (d->wrapper) {
    // The wrapper may be the caller (FromHandle(h)->DestroyMenu()): keep it alive.
    static auto* retired = new std::vector<std::unique_ptr<CMenu>>();
    // A pointer handed out by FromHandle stays a valid object until the process ends, but with a
    // null handle its item calls fail.
    d->wrapper->m_hMenu = nullptr;
    retired->push_back(std::move(d->wrapper));
  }
  Live().erase(h);
  for (HMENU s : subs) Destroy(s);
}

// The item addressed by command id (searched through sub-menus) or by position.
struct Where {
  // Null means not found. The index holds only until that menu's items change, so callers use it
  // at once.
  CMenu::Data* menu = nullptr;
  int index = -1;
};

// A position is looked up in d alone, an id depth first with the first match winning. A sub-menu
// entry is searched through rather than compared, so the entry itself can only be reached by
// position. With items 10, a sub-menu of 20 and 21, and 30, id 21 gives the sub-menu and index 1,
// while position 1 gives d and index 1.
Where Locate(CMenu::Data* d, UINT item, UINT flags) {
  if (!d) return {};
  if (flags & MF_BYPOSITION) {
    if (item < d->items.size()) return {d, static_cast<int>(item)};
    return {};
  }
  for (size_t i = 0; i < d->items.size(); ++i) {
    const CMenu::Item& it = d->items[i];
    if (it.sub) {
      Where w = Locate(Find(it.sub), item, flags);
      if (w.menu) return w;
    } else if (!(it.flags & MF_SEPARATOR) && it.id == item) {
      return {d, static_cast<int>(i)};
    }
  }
  return {};
}

CMenu::Item MakeItem(UINT flags, uintptr_t newItem, const char* text) {
  CMenu::Item item;
  // Keeps state and kind bits only; lookup bits such as MF_BYPOSITION, which InsertMenu passes
  // along, must not end up in the stored flags.
  item.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP | MF_DEFAULT |
                        MF_MENUBREAK | MF_MENUBARBREAK | MF_OWNERDRAW);
  if (flags & MF_POPUP) {
    item.sub = reinterpret_cast<HMENU>(newItem);
    item.id = static_cast<UINT>(-1);
  } else {
    item.id = static_cast<UINT>(newItem);
  }
  if (text && !(flags & MF_SEPARATOR)) item.text = text;
  return item;
}

}  // namespace

CMenu::~CMenu() {
  if (owns_) DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU menu) {
  Data* d = Find(menu);
  if (!d) return nullptr;
  if (!d->wrapper) {
    // Made on the first request and kept in the record, so later calls return the same pointer.
    // Its owns_ stays false, so deleting the wrapper leaves the menu alone.
    d->wrapper = std::make_unique<CMenu>();
    d->wrapper->m_hMenu = menu;
  }
  return d->wrapper.get();
}

BOOL CMenu::CreatePopupMenu() {
  // Refuses while a handle is held, since overwriting it would lose the old menu.
  if (m_hMenu) return FALSE;
  m_hMenu = NewMenu(true);
  owns_ = true;
  return TRUE;
}

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  // The handle is cleared first because this object may be the menu's own wrapper, which Destroy
  // retires. The result is TRUE even if the menu had already gone with its parent.
  HMENU h = std::exchange(m_hMenu, nullptr);
  owns_ = false;
  Destroy(h);
  return TRUE;
}

// The menu stays in the table without an owning CMenu. Call this when handing a menu to a parent
// with MF_POPUP; otherwise this object's destructor would destroy the sub-menu the parent still
// lists.
HMENU CMenu::Detach() {
  owns_ = false;
  return std::exchange(m_hMenu, nullptr);
}

BOOL CMenu::AppendMenu(UINT flags, uintptr_t newItem, const char* text) {
  Data* d = Find(m_hMenu);
  if (!d) return FALSE;
  d->items.push_back(MakeItem(flags, newItem, text));
  return TRUE;
}

// By position, the place is clamped to the end: with 3 items, 9 and (UINT)-1 both append. By
// command, the new item goes before the one found, in whichever sub-menu holds it, and an unknown
// id fails.
BOOL CMenu::InsertMenu(UINT position, UINT flags, uintptr_t newItem, const char* text) {
  Data* d = Find(m_hMenu);
  if (!d) return FALSE;
  size_t at = d->items.size();
  if (flags & MF_BYPOSITION) {
    if (position != static_cast<UINT>(-1)) at = std::min<size_t>(position, d->items.size());
  } else {
    const Where w = Locate(d, position, MF_BYCOMMAND);
    if (!w.menu) return FALSE;
    w.menu->items.insert(w.menu->items.begin() + w.index, MakeItem(flags, newItem, text));
    return TRUE;
  }
  d->items.insert(d->items.begin() + static_cast<ptrdiff_t>(at), MakeItem(flags, newItem, text));
  return TRUE;
}

BOOL CMenu::RemoveMenu(UINT position, UINT flags) {
  const Where w = Locate(Find(m_hMenu), position, flags);
  if (!w.menu) return FALSE;
  w.menu->items.erase(w.menu->items.begin() + w.index);
  return TRUE;
}

BOOL CMenu::DeleteMenu(UINT position, UINT flags) {
  const Where w = Locate(Find(m_hMenu), position, flags);
  if (!w.menu) return FALSE;
  // Read before the erase, which destroys the item holding it.
  const HMENU sub = w.menu->items[static_cast<size_t>(w.index)].sub;
  w.menu->items.erase(w.menu->items.begin() + w.index);
  if (sub) Destroy(sub);
  return TRUE;
}

// The check argument carries both the lookup mode and the new state. An unchecked item answers 0,
// so test for a missing one against (UINT)-1, not zero.
UINT CMenu::CheckMenuItem(UINT item, UINT check) {
  const Where w = Locate(Find(m_hMenu), item, check);
  if (!w.menu) return static_cast<UINT>(-1);
  Item& it = w.menu->items[static_cast<size_t>(w.index)];
  const UINT old = it.flags & MF_CHECKED;
  it.flags = (it.flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

UINT CMenu::EnableMenuItem(UINT item, UINT enable) {
  const Where w = Locate(Find(m_hMenu), item, enable);
  if (!w.menu) return static_cast<UINT>(-1);
  Item& it = w.menu->items[static_cast<size_t>(w.index)];
  const UINT old = it.flags & (MF_GRAYED | MF_DISABLED);
  it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

BOOL CMenu::SetDefaultItem(UINT item, BOOL byPosition) {
  Data* d = Find(m_hMenu);
  if (!d) return FALSE;
  // Clears the direct items before the lookup, so an item that is not found returns FALSE with the
  // old default already gone.
  for (Item& it : d->items) it.flags &= ~MF_DEFAULT;
  if (item == static_cast<UINT>(-1)) return TRUE;
  const Where w = Locate(d, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (!w.menu) return FALSE;
  w.menu->items[static_cast<size_t>(w.index)].flags |= MF_DEFAULT;
  return TRUE;
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
  const Where w = Locate(Find(m_hMenu), item, flags);
  if (!w.menu) return static_cast<UINT>(-1);
  const Item& it = w.menu->items[static_cast<size_t>(w.index)];
  UINT state = it.flags & ~MF_POPUP;
  if (it.sub) {
    // The low byte is kept and the count goes above it: 3 items add 3 << 8 = 0x300. A sub-menu
    // that no longer exists counts as empty.
    const Data* sub = Find(it.sub);
    // A sub-menu answers its item count in the high byte, as Windows does.
    state = (state & 0xFF) | MF_POPUP | (static_cast<UINT>(sub ? sub->items.size() : 0) << 8);
  }
  return state;
}

int CMenu::GetMenuItemCount() const {
  const Data* d = Find(m_hMenu);
  return d ? static_cast<int>(d->items.size()) : -1;
}

UINT CMenu::GetMenuItemID(int position) const {
  const Data* d = Find(m_hMenu);
  if (!d || position < 0 || position >= static_cast<int>(d->items.size())) return static_cast<UINT>(-1);
  const Item& it = d->items[static_cast<size_t>(position)];
  if (it.sub) return static_cast<UINT>(-1);
  if (it.flags & MF_SEPARATOR) return 0;
  return it.id;
}

int CMenu::GetMenuString(UINT item, std::string& text, UINT flags) const {
  const Where w = Locate(Find(m_hMenu), item, flags);
  if (!w.menu) {
    text.clear();
    return 0;
  }
  text = w.menu->items[static_cast<size_t>(w.index)].text;
  // The length is in UTF-8 bytes; 0 can mean a missing item or an empty text.
  return static_cast<int>(text.size());
}

BOOL CMenu::SetMenuItemBitmap(UINT item, UINT flags, HBITMAP bitmap) {
  const Where w = Locate(Find(m_hMenu), item, flags);
  if (!w.menu) return FALSE;
  w.menu->items[static_cast<size_t>(w.index)].bitmap = bitmap;
  return TRUE;
}

HBITMAP CMenu::GetMenuItemBitmap(UINT item, UINT flags) const {
  const Where w = Locate(Find(m_hMenu), item, flags);
  return w.menu ? w.menu->items[static_cast<size_t>(w.index)].bitmap : nullptr;
}

namespace {
StandardMenuBitmapProvider& Provider() {
  // Starts as an empty function, which Fill tests for, so menus simply show no bitmaps until a
  // provider is set.
  static StandardMenuBitmapProvider provider;
  return provider;
}
}  // namespace
void SetStandardMenuBitmapProvider(StandardMenuBitmapProvider provider) { Provider() = std::move(provider); }
const StandardMenuBitmapProvider& StandardMenuBitmaps() { return Provider(); }

CMenu* CMenu::GetSubMenu(int position) const {
  const Data* d = Find(m_hMenu);
  if (!d || position < 0 || position >= static_cast<int>(d->items.size())) return nullptr;
  // An ordinary item has a null sub, for which FromHandle answers null.
  return FromHandle(d->items[static_cast<size_t>(position)].sub);
}

namespace {

// Carries the command id from Fill to TrackPopupMenu on each ordinary action.
constexpr char kIdProperty[] = "nbMenuId";

// Builds the whole tree before anything shows, so sub-menus the user never opens get their
// WM_INITMENUPOPUP too. The message goes out before Find because its handler may change the menu's
// items.
void Fill(QMenu* qm, HMENU h, CWnd* notify, bool sendInit, int indexInParent) {
  if (sendInit && notify)
    notify->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(h), MAKELPARAM(indexInParent, 0));
  const CMenu::Data* d = Find(h);
  if (!d) return;
  int index = 0;
  for (const CMenu::Item& it : d->items) {
    if (it.flags & MF_SEPARATOR) {
      qm->addSeparator();
    } else if (it.sub) {
      QMenu* sub = qm->addMenu(plat::ToQString(std::string_view(it.text)));
      sub->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
      Fill(sub, it.sub, notify, sendInit, index);
    } else {
      QAction* a = qm->addAction(plat::ToQString(std::string_view(it.text)));
      a->setProperty(kIdProperty, it.id);
      a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
      if (it.bitmap && plat::StandardMenuBitmaps()) {
        const int size = qm->style()->pixelMetric(QStyle::PM_SmallIconSize);
        const plat::MenuBitmapPixels px = plat::StandardMenuBitmaps()(it.bitmap, size);
        // A result with too few pixels is ignored: 16 by 16 needs at least 256 entries.
        if (px.width > 0 && px.height > 0 && px.argb.size() >= static_cast<size_t>(px.width) * px.height) {
          // The QImage only borrows px.argb, which dies with this block, hence the copy below.
          // Rows are packed, 4 bytes a pixel.
          QImage image(reinterpret_cast<const uchar*>(px.argb.data()), px.width, px.height, px.width * 4,
                       QImage::Format_ARGB32_Premultiplied);
          a->setIcon(QIcon(QPixmap::fromImage(image.copy())));
        }
      }
      // A choice toggles only the temporary action; the stored MF_CHECKED changes through
      // CheckMenuItem.
      if (it.flags & MF_CHECKED) {
        a->setCheckable(true);
        a->setChecked(true);
      }
      if (it.flags & MF_DEFAULT) {
        QFont f = a->font();
        f.setBold(true);
        a->setFont(f);
      }
    }
    ++index;
  }
}

}  // namespace

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd, const RECT*) {
  if (!Find(m_hMenu) || !qobject_cast<QApplication*>(QCoreApplication::instance())) return FALSE;
  QMenu qm;
  // Taken now because wnd may be destroyed while the menu is open; after exec only this handle is
  // used.
  const HWND target = wnd ? wnd->GetSafeHwnd() : nullptr;
  Fill(&qm, m_hMenu, wnd, !(flags & TPM_NONOTIFY), 0);
  const QSize size = qm.sizeHint();
  QPoint at(x, y);
  // Alignment moves the corner by the finished menu's size: at x 500 and width 120, right
  // alignment starts at 380 and centring at 440.
  if ((flags & TPM_RIGHTALIGN) == TPM_RIGHTALIGN) at.rx() -= size.width();
  else if (flags & TPM_CENTERALIGN) at.rx() -= size.width() / 2;
  if ((flags & TPM_BOTTOMALIGN) == TPM_BOTTOMALIGN) at.ry() -= size.height();
  else if (flags & TPM_VCENTERALIGN) at.ry() -= size.height() / 2;
  // Blocks in a nested event loop, so other messages and their handlers run before it returns.
  QAction* chosen = qm.exec(at);
  // Closing without a choice gives 0, so a command with id 0 cannot be told from none.
  const UINT id = chosen ? chosen->property(kIdProperty).toUInt() : 0;
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(id);
  if (!id) return FALSE;
  // The window may be gone by now; the post then fails quietly.
  if (target && !(flags & TPM_NONOTIFY)) ::PostMessage(target, WM_COMMAND, MAKEWPARAM(id, 0), 0);
  return TRUE;
}

}  // namespace plat
