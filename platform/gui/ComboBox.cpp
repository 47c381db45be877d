/*
 * Implements a combo box whose items, selection and heights live in Impl, with an optional Qt
 * widget as its face. The public methods send CB_ messages to the window, and DefWindowProc
 * carries them out on Impl and then brings the widget into line through SyncView. User actions
 * come the other way: the widget passes keys and list choices to the control, which updates Impl
 * and notifies the parent. Without the Qt backend there is no widget, and the control paints its
 * closed field itself. Owner-drawn boxes ask the notify target for sizes and drawing in both
 * cases.
 */
#include "platform/gui/ComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <cstring>
#include <vector>

#include "platform/gui/GdiQt.h"
#include "platform/gui/QtKeyMap.h"
#include "platform/gui/NoCaseText.h"
#include "platform/gui/QtWindowBackend.h"
#include "platform/gui/WindowInput.h"

namespace plat {

struct CComboBox::Impl {
  struct Item {
    std::string text;
    uintptr_t data = 0;
    int height = 0;
  };
  CComboBox& self;
  std::vector<Item> items;
  int cur = -1;
  int itemHeight = 0;   // list items (fixed)
  int fieldHeight = 0;  // the closed field (item -1)
  int droppedHeight = 0;  // a drop-down's window with its list dropped
  bool dropped = false;
  UINT limit = 0;
  // The widget belongs to its Qt parent; a QPointer turns null when that parent destroys it, and
  // the code tests it before each use.
  QPointer<ComboView> view;
  bool syncing = false;

  explicit Impl(CComboBox& c) : self(c) {}

  DWORD Style() const { return self.GetStyle(); }
  bool OwnerDraw() const { return (Style() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
  // Owner-drawn boxes without CBS_HASSTRINGS keep the caller's raw value in data instead of text.
  // Adding, searching and reading items branch on this.
  bool KeepsStrings() const { return !OwnerDraw() || (Style() & CBS_HASSTRINGS); }
  int Count() const { return static_cast<int>(items.size()); }
  bool Valid(intptr_t i) const { return i >= 0 && i < Count(); }

  int DefaultHeight() const { return plat::FontMetrics(*self.DrawFont()).tmHeight + 2; }

  int Measure(int index, uintptr_t data) {
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ODT_COMBOBOX;
    mis.CtlID = static_cast<UINT>(self.GetDlgCtrlID());
    mis.itemID = static_cast<UINT>(index);
    // Filled in beforehand, so an owner that does not answer leaves the default height. The result
    // is at least 1.
    mis.itemHeight = static_cast<UINT>(DefaultHeight());
    mis.itemData = data;
    if (CWnd* target = self.NotifyTarget()) target->SendMessage(WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    return static_cast<int>(std::max<UINT>(1, mis.itemHeight));
  }

  void MeasureFixed() {
    if (!OwnerDraw()) return;
    // Index -1 stands for the closed field. Variable-height items are measured one by one in
    // Insert instead.
    fieldHeight = Measure(-1, 0);
    if (Style() & CBS_OWNERDRAWFIXED) itemHeight = Measure(0, 0);
  }

  // A drop-down box is as high as its closed field; the height it is given is that of the
  // box with its list dropped (a template's combo of 100 units is a one-line box).
  bool Drops() const {
    const DWORD kind = Style() & 0x3;
    return kind == CBS_DROPDOWN || kind == CBS_DROPDOWNLIST;
  }
  // The field plus 6 pixels around it: a field height of 16 makes the window 22 high.
  int ClosedHeight() const { return HeightOf(-1) + 6; }
  void FitClosed() {
    if (!Drops()) return;
    RECT r{};
    self.GetWindowRect(&r);
    // Passes droppedHeight, not the closed height, because WM_WINDOWPOSCHANGING records the
    // requested height as the dropped one and then substitutes the closed one. Passing the closed
    // height would lose the dropped height.
    if (r.bottom - r.top != ClosedHeight())
      self.SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, r.right - r.left, droppedHeight,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  int HeightOf(int index) const {
    // Per-item heights come first, then the measured field height for -1, then the fixed item
    // height, and the font's height when nothing was measured or set.
    if ((Style() & CBS_OWNERDRAWVARIABLE) && Valid(index)) return items[static_cast<size_t>(index)].height;
    if (index == -1 && fieldHeight) return fieldHeight;
    return itemHeight ? itemHeight : DefaultHeight();
  }

  void Draw(CDC& dc, int index, const RECT& rc, UINT state) {
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = static_cast<UINT>(self.GetDlgCtrlID());
    // With nothing selected the index is -1, so the owner gets an itemID of all one bits and
    // itemData of 0, and has to recognise the empty field by that.
    dis.itemID = static_cast<UINT>(index);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = state | (self.IsWindowEnabled() ? 0 : ODS_DISABLED);
    dis.hwndItem = self.m_hWnd;
    dis.hDC = dc.GetSafeHdc();
    dis.rcItem = rc;
    dis.itemData = Valid(index) ? items[static_cast<size_t>(index)].data : 0;
    if (CWnd* target = self.NotifyTarget()) target->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  }

  void SyncView();
  void AttachView();
  // A choice made by the user (list, keys, wheel).
  void UserSelect(int index) {
    if (!Valid(index)) return;
    const bool changed = index != cur;
    // Stored before the notifications, so a parent that asks for the selection in its handler gets
    // the new one. Choosing the current item again skips CBN_SELCHANGE but still sends
    // CBN_SELENDOK.
    cur = index;
    SyncView();
    self.Invalidate(FALSE);
    if (changed) self.NotifyParent(CBN_SELCHANGE);
    self.NotifyParent(CBN_SELENDOK);
  }
  int Insert(int index, const char* text, LPARAM raw) {
    Item item;
    if (KeepsStrings()) item.text = text ? text : "";
    else item.data = static_cast<uintptr_t>(raw);
    // An index out of range appends, which is how CB_INSERTSTRING with -1 adds at the end.
    if (index < 0 || index > Count()) index = Count();
    items.insert(items.begin() + index, item);
    // Keeps the same item selected: with item 2 selected, an insert at 1 moves the selection to 3.
    if (cur >= index) ++cur;
    // Measured after the insert, so an owner that looks the item up by index while handling
    // WM_MEASUREITEM finds it.
    if (Style() & CBS_OWNERDRAWVARIABLE) items[static_cast<size_t>(index)].height = Measure(index, item.data);
    SyncView();
    self.Invalidate(FALSE);
    return index;
  }
};

// The Qt view: a QComboBox whose items are drawn by the owner when it asks to.
class ComboView : public QComboBox {
 public:
  ComboView(CComboBox& combo, QWidget* parent) : QComboBox(parent), combo_(&combo) {
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setFocusPolicy(Qt::StrongFocus);
    setItemDelegate(new Delegate(this));
    // A choice in the list is the user's.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int i) {
      if (combo_ && !combo_->impl_->syncing) combo_->impl_->UserSelect(i);
    });
  }
  // Called when the control dies before the widget. Clearing the pointer makes the overrides here
  // fall back to plain QComboBox behaviour or do nothing.
  void Detach() { combo_ = nullptr; }
  CComboBox* Combo() const { return combo_; }

  void showPopup() override {
    if (combo_) {
      combo_->impl_->dropped = true;
      // Sent before the list opens, so a parent can fill the box in its handler and the new items
      // show at once.
      combo_->NotifyParent(CBN_DROPDOWN);
    }
    QComboBox::showPopup();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    // Qt may call this with no list open; the flag limits CBN_CLOSEUP to one for each
    // CBN_DROPDOWN.
    if (combo_ && combo_->impl_->dropped) {
      combo_->impl_->dropped = false;
      combo_->NotifyParent(CBN_CLOSEUP);
    }
  }

 protected:
  bool event(QEvent* e) override {
    const QEvent::Type t = e->type();
    // Keys of a box without an edit field go to the window layer and not to QComboBox, so the
    // WM_KEYDOWN and WM_CHAR cases below decide the selection. They count as handled even when no
    // virtual key is known. An editable box leaves them to Qt.
    if (combo_ && !isEditable() && (t == QEvent::KeyPress || t == QEvent::KeyRelease)) {
      auto* k = static_cast<QKeyEvent*>(e);
      plat::KeyInput key;
      key.down = t == QEvent::KeyPress;
      key.vk = plat::VirtualKeyFromQtKey(k->key(), k->modifiers() & Qt::KeypadModifier, k->nativeScanCode());
      key.shift = k->modifiers() & Qt::ShiftModifier;
      key.control = k->modifiers() & Qt::ControlModifier;
      key.alt = k->modifiers() & Qt::AltModifier;
      key.text = k->text().toStdU16String();
      if (key.vk) plat::WindowInput::DispatchKey(combo_, key);
      return true;
    }
    if (t == QEvent::Wheel) return true;  // no selection by wheel over a closed box
    return QComboBox::event(e);
  }
  void focusInEvent(QFocusEvent* e) override {
    QComboBox::focusInEvent(e);
    if (combo_) plat::QtWindowBackend::FocusedFromNative(*combo_);
  }
  void paintEvent(QPaintEvent* e) override {
    if (!combo_ || !combo_->impl_->OwnerDraw()) {
      QComboBox::paintEvent(e);
      return;
    }
    // The frame and arrow from the style, the field by the owner.
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // Text and icon are cleared so the style has no content of its own to show where the owner
    // draws.
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    CDC dc(&painter, plat::FromQtRect(rect()));
    combo_->impl_->Draw(dc, combo_->impl_->cur, plat::FromQtRect(field),
                        ODS_COMBOBOXEDIT | (hasFocus() ? ODS_FOCUS | ODS_SELECTED : 0));
  }

 private:
  class Delegate : public QStyledItemDelegate {
   public:
    explicit Delegate(ComboView* v) : QStyledItemDelegate(v), view_(v) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
      CComboBox* c = view_->Combo();
      // The control may be gone already or not owner-drawn; Qt then draws the row itself.
      if (!c || !c->impl_->OwnerDraw()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
      }
      CDC dc(painter, plat::FromQtRect(option.rect));
      const UINT state = ((option.state & QStyle::State_Selected) ? ODS_SELECTED : 0) |
                         ((option.state & QStyle::State_HasFocus) ? ODS_FOCUS : 0);
      c->impl_->Draw(dc, index.row(), plat::FromQtRect(option.rect), state);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
      QSize s = QStyledItemDelegate::sizeHint(option, index);
      // The row number is the item index, since SyncView adds one row per item in the same order,
      // even for items without text.
      if (CComboBox* c = view_->Combo(); c && c->impl_->OwnerDraw()) s.setHeight(c->impl_->HeightOf(index.row()));
      return s;
    }

   private:
    ComboView* view_;
  };

  CComboBox* combo_;
};

void CComboBox::Impl::SyncView() {
  if (!view) return;
  // Both guards keep changes made by the program from being taken for the user's choice, which
  // would notify the parent. The earlier blocking state is put back at the end, so nested use
  // works.
  syncing = true;
  const bool blocked = view->blockSignals(true);
  // Rows are rebuilt when the number differs; otherwise the texts are replaced in place.
  if (view->count() != Count()) {
    view->clear();
    for (const Item& i : items) view->addItem(QString::fromStdString(i.text));
  } else {
    for (int i = 0; i < Count(); ++i) view->setItemText(i, QString::fromStdString(items[static_cast<size_t>(i)].text));
  }
  view->setCurrentIndex(cur);
  view->blockSignals(blocked);
  syncing = false;
  view->update();
}

void CComboBox::Impl::AttachView() {
  // Under another backend view stays null, and painting and dropping the list take their own paths
  // in DefWindowProc.
  if (!dynamic_cast<plat::QtWindowBackend*>(plat::CurrentBackend())) return;
  QWidget* host = plat::QtWindowBackend::WidgetOf(self);
  if (!host) return;
  view = new ComboView(self, host);
  const DWORD kind = Style() & 0x3;
  view->setEditable(kind == CBS_DROPDOWN || kind == CBS_SIMPLE);
  if (view->isEditable()) {
    // textEdited fires for the user's typing but not for text set by the program. The text is
    // stored through CWnd's handler before the parent is told, so the parent can read it when
    // CBN_EDITCHANGE arrives.
    QObject::connect(view->lineEdit(), &QLineEdit::textEdited, view, [this](const QString& text) {
      self.CWnd::DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.toStdString().c_str()));
      self.NotifyParent(CBN_EDITCHANGE);
    });
  }
  view->setFont(plat::QtFont(*self.DrawFont()));
  // The closed field is as high as the window (the list drops below it).
  view->setGeometry(host->rect());
  // Focus given to the host window lands on the widget, which then receives the keys.
  host->setFocusProxy(view);
  SyncView();
  view->show();
}

CComboBox::CComboBox() : impl_(std::make_unique<Impl>(*this)) {}
CComboBox::~CComboBox() {
  if (impl_->view) impl_->view->Detach();
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("COMBOBOX", "", style, rect, parent, id);
}

// Going through the window's messages lets handlers in derived classes see these calls too. The
// result is cut to an int, which suits counts, indexes and CB_ERR.
#define NB_SEND(msg, w, l) static_cast<int>(::SendMessage(GetSafeHwnd(), msg, static_cast<WPARAM>(w), static_cast<LPARAM>(l)))
int CComboBox::AddString(const char* text) { return NB_SEND(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::GetCount() const { return NB_SEND(CB_GETCOUNT, 0, 0); }
int CComboBox::GetCurSel() const { return NB_SEND(CB_GETCURSEL, 0, 0); }
int CComboBox::SetCurSel(int index) { return NB_SEND(CB_SETCURSEL, index, 0); }
int CComboBox::GetLBTextLen(int index) const { return NB_SEND(CB_GETLBTEXTLEN, index, 0); }
int CComboBox::GetLBText(int index, std::string& text) const {
  const int n = GetLBTextLen(index);
  if (n < 0) return CB_ERR;
  // One byte more than the length, because CB_GETLBTEXT also copies the terminating zero.
  std::string buf(static_cast<size_t>(n) + 1, '\0');
  const int got = NB_SEND(CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(buf.data()));
  text.assign(buf.data(), got < 0 ? 0 : static_cast<size_t>(got));
  return got;
}
int CComboBox::FindStringExact(int startAfter, const char* text) const {
  return NB_SEND(CB_FINDSTRINGEXACT, startAfter, reinterpret_cast<LPARAM>(text));
}
int CComboBox::SelectString(int startAfter, const char* prefix) { return NB_SEND(CB_SELECTSTRING, startAfter, reinterpret_cast<LPARAM>(prefix)); }
uintptr_t CComboBox::GetItemData(int index) const {
  // Does not use the macro, whose cast to int would cut a pointer-sized value.
  return static_cast<uintptr_t>(::SendMessage(GetSafeHwnd(), CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}
int CComboBox::SetItemData(int index, uintptr_t data) { return NB_SEND(CB_SETITEMDATA, index, static_cast<LPARAM>(data)); }
int CComboBox::GetItemHeight(int index) const { return NB_SEND(CB_GETITEMHEIGHT, index, 0); }
int CComboBox::SetItemHeight(int index, UINT height) { return NB_SEND(CB_SETITEMHEIGHT, index, height); }
#undef NB_SEND

// The base versions only note that they were reached, which tells OnChildNotify that no derived
// class handled the request.
void CComboBox::DrawItem(LPDRAWITEMSTRUCT) { reflectedToBase_ = true; }
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) { reflectedToBase_ = true; }

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM || message == WM_MEASUREITEM) {
    reflectedToBase_ = false;
    if (message == WM_DRAWITEM) DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    else MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    // FALSE hands the message back as unhandled. An override that calls the base version also ends
    // up here, even if it has drawn.
    if (reflectedToBase_) return FALSE;
    if (pResult) *pResult = TRUE;
    return TRUE;
  }
  return CControlWnd::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  Impl& d = *impl_;
  switch (message) {
    case WM_CREATE: {
      d.MeasureFixed();
      RECT r{};
      GetWindowRect(&r);
      // The height at creation is that of the dropped box, and it must be saved before FitClosed
      // shrinks the window. Measuring comes earlier still, because the closed height depends on
      // it.
      d.droppedHeight = r.bottom - r.top;
      d.FitClosed();
      d.AttachView();
      return 0;
    }
    case WM_WINDOWPOSCHANGING: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      // With a closed height of 22, a request for 100 is kept as the dropped height and the window
      // becomes 22 high. Under SWP_NOSIZE the cy field means nothing and is left alone.
      if (d.Drops() && !(wp->flags & SWP_NOSIZE)) {
        d.droppedHeight = wp->cy;
        wp->cy = d.ClosedHeight();
      }
      return CControlWnd::DefWindowProc(message, wParam, lParam);
    }
    case CB_ADDSTRING: {
      int at = d.Count();
      // Sorting needs text, so boxes with raw values append. The search passes over equal strings,
      // ignoring case: Banana goes between apple and pear, and a second Banana goes after the
      // first.
      if ((d.Style() & CBS_SORT) && d.KeepsStrings()) {
        const QString s = QString::fromUtf8(reinterpret_cast<const char*>(lParam));
        at = 0;
        while (at < d.Count() && QString::fromStdString(d.items[static_cast<size_t>(at)].text).compare(s, Qt::CaseInsensitive) <= 0) ++at;
      }
      return d.Insert(at, reinterpret_cast<const char*>(lParam), lParam);
    }
    case CB_INSERTSTRING:
      if (static_cast<int>(wParam) > d.Count()) return CB_ERR;
      return d.Insert(static_cast<int>(wParam), reinterpret_cast<const char*>(lParam), lParam);
    case CB_DELETESTRING: {
      const int i = static_cast<int>(wParam);
      if (!d.Valid(i)) return CB_ERR;
      d.items.erase(d.items.begin() + i);
      // Deleting the selected item clears the selection, and deleting one before it shifts it
      // down: with 3 selected, deleting 1 leaves 2.
      if (d.cur == i) d.cur = -1;
      else if (d.cur > i) --d.cur;
      d.SyncView();
      return d.Count();
    }
    case CB_RESETCONTENT:
      d.items.clear();
      d.cur = -1;
      d.SyncView();
      Invalidate(FALSE);
      return CB_OKAY;
    case CB_GETCOUNT:
      return d.Count();
    case CB_GETCURSEL:
      return d.cur;
    case CB_SETCURSEL: {
      const int i = static_cast<int>(wParam);
      // An index out of range, -1 included, clears the selection and answers CB_ERR. The parent is
      // not notified, unlike in UserSelect.
      d.cur = d.Valid(i) ? i : -1;
      if (d.cur >= 0 && d.KeepsStrings())
        CControlWnd::DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(d.items[static_cast<size_t>(i)].text.c_str()));
      d.SyncView();
      Invalidate(FALSE);
      return d.cur >= 0 ? d.cur : CB_ERR;
    }
    case CB_GETLBTEXTLEN:
      if (!d.Valid(static_cast<int>(wParam))) return CB_ERR;
      // An item without text reports the size of its raw value, since that is what CB_GETLBTEXT
      // copies for it.
      return d.KeepsStrings() ? static_cast<LRESULT>(d.items[wParam].text.size()) : static_cast<LRESULT>(sizeof(uintptr_t));
    case CB_GETLBTEXT: {
      if (!d.Valid(static_cast<int>(wParam)) || !lParam) return CB_ERR;
      const auto& item = d.items[wParam];
      if (!d.KeepsStrings()) {
        std::memcpy(reinterpret_cast<void*>(lParam), &item.data, sizeof(item.data));
        return sizeof(uintptr_t);
      }
      std::memcpy(reinterpret_cast<char*>(lParam), item.text.c_str(), item.text.size() + 1);
      return static_cast<LRESULT>(item.text.size());
    }
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
    case CB_SELECTSTRING: {
      const int n = d.Count();
      if (n == 0 || !lParam) return CB_ERR;
      const char* s = reinterpret_cast<const char*>(lParam);
      const int start = static_cast<int>(wParam);
      for (int k = 1; k <= n; ++k) {
        // The search starts after the given item, wraps round and tries that item last: with 3
        // items and a start of 1 the order is 2, 0, 1. A start of -1 gives 0, 1, 2.
        const int i = ((start < 0 ? -1 : start) + k) % n;
        const auto& item = d.items[static_cast<size_t>(i)];
        // Without strings lParam is compared as the raw value and not read as text.
        // CB_FINDSTRINGEXACT wants the whole text, the other two a prefix, all ignoring case.
        const bool hit = !d.KeepsStrings() ? item.data == static_cast<uintptr_t>(lParam)
                         : message == CB_FINDSTRINGEXACT ? plat::EqualsNoCase(item.text, s)
                                                         : plat::StartsWithNoCase(item.text, s);
        if (!hit) continue;
        // Goes through CB_SETCURSEL so the window text and the widget follow.
        if (message == CB_SELECTSTRING) SendMessage(CB_SETCURSEL, static_cast<WPARAM>(i));
        return i;
      }
      return CB_ERR;
    }
    case CB_GETITEMDATA:
      if (!d.Valid(static_cast<int>(wParam))) return CB_ERR;
      return static_cast<LRESULT>(d.items[wParam].data);
    case CB_SETITEMDATA:
      if (!d.Valid(static_cast<int>(wParam))) return CB_ERR;
      d.items[wParam].data = static_cast<uintptr_t>(lParam);
      return CB_OKAY;
    case CB_GETITEMHEIGHT: {
      const int i = static_cast<int>(static_cast<intptr_t>(wParam));
      if (i != -1 && (d.Style() & CBS_OWNERDRAWVARIABLE) && !d.Valid(i)) return CB_ERR;
      return d.HeightOf(i);
    }
    case CB_SETITEMHEIGHT: {
      const int i = static_cast<int>(static_cast<intptr_t>(wParam));
      const int h = static_cast<int>(lParam);
      // Accepts 1 to 255. Index -1 sets the field, a variable-height box needs a valid item, and
      // otherwise the index is ignored and one height serves all items.
      if (h <= 0 || h > 255) return CB_ERR;
      if (i == -1) d.fieldHeight = h;
      else if (d.Style() & CBS_OWNERDRAWVARIABLE) {
        if (!d.Valid(i)) return CB_ERR;
        d.items[static_cast<size_t>(i)].height = h;
      } else d.itemHeight = h;
      d.FitClosed();
      if (d.view) d.view->update();
      return CB_OKAY;
    }
    case CB_SHOWDROPDOWN:
      if (d.view) {
        // The widget's overrides update the dropped flag and notify the parent. Without a widget
        // that is done below, and just when the state changes.
        if (wParam) d.view->showPopup();
        else d.view->hidePopup();
      } else if ((wParam != 0) != d.dropped) {
        d.dropped = wParam != 0;
        NotifyParent(d.dropped ? CBN_DROPDOWN : CBN_CLOSEUP);
      }
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return d.dropped;
    case CB_LIMITTEXT:
      d.limit = static_cast<UINT>(wParam);
      // A limit of 0 lifts the restriction, 32767 being QLineEdit's own default.
      if (d.view && d.view->isEditable()) d.view->lineEdit()->setMaxLength(wParam ? static_cast<int>(wParam) : 32767);
      return TRUE;
    case WM_KEYDOWN: {
      const int n = d.Count();
      if (n == 0) return 0;
      switch (wParam) {
        // The ends are clamped and do not wrap. With nothing selected, up and down both choose
        // item 0.
        case VK_UP: d.UserSelect(std::max(0, d.cur - 1)); break;
        case VK_DOWN: d.UserSelect(d.cur < 0 ? 0 : std::min(n - 1, d.cur + 1)); break;
        case VK_HOME: d.UserSelect(0); break;
        case VK_END: d.UserSelect(n - 1); break;
        case VK_F4: SendMessage(CB_SHOWDROPDOWN, !d.dropped); break;
        default: break;
      }
      return 0;
    }
    case WM_SYSKEYDOWN:
      // Alt with up or down opens or closes the list, as F4 does.
      if (wParam == VK_DOWN || wParam == VK_UP) {
        SendMessage(CB_SHOWDROPDOWN, !d.dropped);
        return 0;
      }
      return CControlWnd::DefWindowProc(message, wParam, lParam);
    case WM_CHAR: {
      // Typing selects the next item starting with the character.
      if (wParam < 0x20 || d.Count() == 0 || !d.KeepsStrings()) return 0;
      const std::string prefix = QString(QChar(static_cast<char16_t>(wParam))).toStdString();
      // Starting after the current item makes repeated typing of one letter step through its
      // matches and come back to the first.
      const int i = static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(d.cur), reinterpret_cast<LPARAM>(prefix.c_str())));
      if (i >= 0) d.UserSelect(i);
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      NotifyParent(CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // The list closes first, so CBN_CLOSEUP reaches the parent before CBN_KILLFOCUS.
      if (d.view) d.view->hidePopup();
      NotifyParent(CBN_KILLFOCUS);
      return 0;
    case WM_SIZE:
      // The closed field follows the window when it is moved or sized after creation.
      if (d.view) d.view->setGeometry(0, 0, LOWORD(lParam), HIWORD(lParam));
      return CControlWnd::DefWindowProc(message, wParam, lParam);
    case WM_SETFONT: {
      // The base handles the message first, since DrawFont and the closed height below have to
      // reflect the new font.
      const LRESULT r = CControlWnd::DefWindowProc(message, wParam, lParam);
      if (d.view) d.view->setFont(plat::QtFont(*DrawFont()));
      d.FitClosed();  // the field follows the font's height
      return r;
    }
    case WM_PAINT: {
      CPaintDC dc(this);
      // The widget draws the box when there is one; the rest is for running without it.
      if (d.view) return 0;
      CRect r;
      GetClientRect(&r);
      dc.SelectObject(DrawFont());
      dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
      dc.SetBkColor(GetSysColor(COLOR_WINDOW));
      HBRUSH brush = AskCtlColor(dc, WM_CTLCOLORLISTBOX, GetSysColorBrush(COLOR_WINDOW));
      dc.FillRect(&r, CBrush::FromHandle(brush));
      // One pixel in from the edge: a client area of 100 by 22 with a field height of 16 gives a
      // field from 1,1 to 99,17.
      CRect field(r.left + 1, r.top + 1, r.right - 1, r.top + 1 + d.HeightOf(-1));
      if (d.OwnerDraw()) {
        d.Draw(dc, d.cur, field, ODS_COMBOBOXEDIT);
      } else if (d.Valid(d.cur)) {
        dc.SetBkMode(TRANSPARENT);
        dc.DrawText(d.items[static_cast<size_t>(d.cur)].text.c_str(), &field, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      }
      return 0;
    }
    case WM_ERASEBKGND:
      // Claims the background as erased, since WM_PAINT or the widget covers the area.
      return 1;
    default:
      return CControlWnd::DefWindowProc(message, wParam, lParam);
  }
}

}  // namespace plat
