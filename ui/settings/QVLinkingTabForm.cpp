/*
 * Connects the linking section of the configuration to its settings controls. Two small appliers
 * carry the enable flag and the group number between the configuration and the controls; each asks
 * its form for the value to edit, so the base form knows no section itself. The general page adds
 * a list of linked windows, a list of rules and three drawn buttons, all working on its links
 * member, whose order the window list must mirror. Initialising runs from filling the combo,
 * through the base's loading, to the page's own lists and buttons. The outer tab makes this page
 * only for a user with the linking right.
 */
#include "ui/settings/QVLinkingTabForm.h"

#include "config/QVConfigLinking.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSections.h"
#include "platform/gui/Button.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/WinControls.h"
#include "ui/controls/ControlSupport.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/settings/ConfigurationApplier.h"
#include "ui/settings/QVOptionsDlg.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::GroupManager;

using nbconfig::ConfigValueBool;
using nbconfig::ConfigValueLong;
using nbconfig::QVConfig;
using nbconfig::RightsOf;
using plat::BS_OWNERDRAW;
using plat::CBS_DROPDOWNLIST;
using plat::CBitmap;
using plat::CComboBox;
using plat::CListBox;
using plat::CStatic;
using plat::CWnd;
using plat::DS_CONTROL;
using plat::DialogTemplate;
using plat::LBS_HASSTRINGS;
using plat::LBS_NOSEL;
using plat::LBS_NOTIFY;
using plat::LBS_OWNERDRAWFIXED;
using plat::RECT;
using plat::SS_BITMAP;
using nbui::draw::ClickText;
using nbui::draw::StandardButton;
using nbui::controls::FormLayout;
using nbui::controls::GetDrawFont;
using nbui::controls::QVCheckBox;
using nbui::controls::QVResources;
using nbui::controls::QVTabButton;
namespace ctl = nbui::controls::ctl;

namespace nbui::settings {

namespace {

// Holds no value of its own: every load and save asks the form for the value in the configuration
// passed in, so one applier serves whichever configuration it is handed. A missing section or a
// missing control makes both directions do nothing.
class LinkingCheckApplier : public ConfigurationApplier {
 public:
  LinkingCheckApplier(QVLinkingTabForm* form, int id) : form_(form), id_(id) {}
  void BindControls(CWnd& page) override { page_ = &page; }
  void LoadControls(QVConfig* config) override {
    auto* box = Box();
    if (ConfigValueBool* v = form_->EnableValue(config); v && box) ConfigurationApplierDetails::SetChecked(box, v->value);
  }
  void SaveControls(QVConfig* config) override {
    auto* box = Box();
    if (ConfigValueBool* v = form_->EnableValue(config); v && box) v->Set(ConfigurationApplierDetails::IsChecked(box), true);
  }

 private:
  // The dialog item is only tested for presence; the state lives in the form's enableBox, which
  // the form's constructor ties to the same id.
  QVCheckBox* Box() const { return page_ && page_->GetDlgItem(id_) ? &form_->enableBox : nullptr; }
  QVLinkingTabForm* form_;
  int id_;
  CWnd* page_ = nullptr;
};

// The combo's item data is the group number.
class LinkingGroupApplier : public ConfigurationApplier {
 public:
  LinkingGroupApplier(QVLinkingTabForm* form, int id) : form_(form), id_(id) {}
  void BindControls(CWnd& page) override { page_ = &page; }
  // Selects the row whose item data equals the stored number. When no row matches, found stays -1
  // and SetCurSel(-1) clears the selection instead of showing a wrong group.
  void LoadControls(QVConfig* config) override {
    auto* combo = Combo();
    ConfigValueLong* v = form_->GroupValue(config);
    if (!v || !combo) return;
    int found = -1;
    // Item data is an unsigned, pointer-sized number and the stored value has its own type, so
    // both are widened to 64 signed bits before they are compared.
    for (int i = 0; i < combo->GetCount(); ++i)
      if (static_cast<int64_t>(combo->GetItemData(i)) == static_cast<int64_t>(v->value)) found = i;
    combo->SetCurSel(found);
  }
  void SaveControls(QVConfig* config) override {
    auto* combo = Combo();
    ConfigValueLong* v = form_->GroupValue(config);
    // Without a selection the stored number is left alone. A configuration holding group 7, opened
    // while the combo lists only 0 and 3, therefore still holds 7 after saving.
    if (!v || !combo || combo->GetCurSel() < 0) return;
    v->Set(static_cast<decltype(v->value)>(combo->GetItemData(combo->GetCurSel())), true);
  }

 private:
  CComboBox* Combo() const { return page_ ? static_cast<CComboBox*>(page_->GetDlgItem(id_)) : nullptr; }
  QVLinkingTabForm* form_;
  int id_;
  CWnd* page_ = nullptr;
};

// Light green; the red and blue bytes are equal, so it reads the same in either byte order.
constexpr COLORREF kButtonFace = 0xC5E4C5;

}  // namespace

// Ties enableBox to its id before the dialog window exists. The background colour given here only
// fills the place until OnInitDialog sets the page's real one.
QVLinkingTabForm::QVLinkingTabForm(UINT templateId, std::shared_ptr<FormLayout> layout, CWnd* parent)
    : QVTabFormAutoConfig(templateId, std::move(layout), parent), enableBox(0xFFFFFF, 0x000000, 0, false) {
  SetControlObject(kEnable, &enableBox);
}

QVLinkingTabForm::~QVLinkingTabForm() = default;

BOOL QVLinkingTabForm::OnInitDialog() {
  enableBox.backgroundColour = GetBackgroundColor();
  // Each row carries its group number as item data, 0 standing for "Link to Focus". The data is
  // set on the index AddString returns, so text and number stay together wherever the row lands.
  if (auto* combo = static_cast<CComboBox*>(GetDlgItem(kGroup))) {
    combo->ResetContent();
    combo->SetItemData(combo->AddString("Link to Focus"), 0);
    nbui::frame::GroupManager* groups = nbui::frame::GroupsAround(GetParent());
    // Without a group manager around the parent an empty list is walked, which leaves "Link to
    // Focus" as the single choice.
    for (const auto& [weak, text] : groups ? groups->ListGroupDetails(false)
                                           : std::list<std::pair<std::weak_ptr<nbui::frame::Group>, std::string>>()) {
      // The list holds weak references: a group that has gone since, or one without a text, gets
      // no row.
      auto group = weak.lock();
      if (!group || text.empty()) continue;
      combo->SetItemData(combo->AddString(text.c_str()), static_cast<uintptr_t>(group->GetNumber()));
    }
  }
  // Made once per form, so that a second initialising of the same object does not add the appliers
  // to the base again. The base gets plain pointers; the form keeps the ownership.
  if (ownedAppliers_.empty()) {
    ownedAppliers_.push_back(std::make_unique<LinkingGroupApplier>(this, kGroup));
    ownedAppliers_.push_back(std::make_unique<LinkingCheckApplier>(this, kEnable));
    for (auto& a : ownedAppliers_) AddApplier(a.get());
  }
  // Has to come last: loading looks the stored group number up among the combo's rows, and before
  // they are filled it would find none and clear the selection.
  return QVTabFormAutoConfig::OnInitDialog();
}

// ---- LinkRuleListBox ----

void LinkRuleListBox::DrawRule(nbui::draw::Canvas& canvas, const RECT& item, int itemIndex,
                               const std::string& text) {
  // Offsets from the row's left edge: the from part runs from 3 to 65, the dividing line stands at
  // 65 (3 + 67 - 5) and the to part starts at 70.
  constexpr int kFromX = 3, kToStep = 67;
  canvas.GetView().FillRect(item, GraphicsUnits::ToArgb(0x000000));
  const auto* font = GetDrawFont("Calibri", 12, false, false);
  if (itemIndex < 0 || itemIndex >= 999) {
    canvas.DrawTextInRect(" ", font, 0xFFFFFF, item, 0, 1);
    return;
  }
  // Splits at the first '&': "ABC&XYZ" gives "ABC" and "XYZ", and "A&B&C" gives "A" and "B&C". A
  // text without '&' is drawn wholly as the from part, with an empty to part.
  const size_t amp = text.find('&');
  const std::string from = text.substr(0, amp);
  const std::string to = amp == std::string::npos ? std::string() : text.substr(amp + 1);
  RECT fromRect = item, toRect = item;
  fromRect.left = item.left + kFromX;
  fromRect.right = item.left + kFromX + kToStep - 5;
  toRect.left = item.left + kFromX + kToStep;
  canvas.DrawTextInRect(from, font, 0xFFFFFF, fromRect, 0, 1);
  canvas.DrawTextInRect(to, font, 0xFFFFFF, toRect, 0, 1);
  const LONG x = item.left + kFromX + kToStep - 5;
  canvas.GetView().FillRect(RECT{x, item.top, x + 1, item.bottom}, GraphicsUnits::ToArgb(0xFFFFFF));
}

void LinkRuleListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  std::string text;
  // Windows sends an item id of -1 for an empty list box. The cast keeps it negative, so no text
  // is fetched and DrawRule paints a blank row.
  const int index = static_cast<int>(dis->itemID);
  if (index >= 0 && index < GetCount()) GetText(index, text);
  ctl::DrawItemThroughCanvas(*dis, [&](nbui::draw::Canvas& canvas, const RECT& r) { DrawRule(canvas, r, index, text); });
}

// ---- QVFormLinkingGeneralPage ----

const DialogTemplate& QVFormLinkingGeneralPage::Template() {
  // The static's initialiser runs once, on the first call, and registers the template as part of
  // it; later calls just return the same object.
  static const DialogTemplate tmpl = [] {
    DialogTemplate t;
    t.style = WS_CHILD | DS_CONTROL;
    t.cx = 310;
    t.cy = 200;
    // Positions are in dialog units. The add, remove and edit buttons have no items here, because
    // OnInitDialog draws them on the page itself. The links list needs LBS_NOTIFY to report
    // selection changes, and has no sorting style, so its rows keep the order in which they were
    // added.
    t.items = {
        {"BUTTON", "Enable Linking To ...", kEnable, WS_TABSTOP | BS_OWNERDRAW, 9, 4, 90, 10},
        {"COMBOBOX", "", kGroup, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 105, 3, 120, 100},
        {"LISTBOX", "", kLinks, WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 9, 56, 180, 98},
        {"LISTBOX", "", kRules, WS_BORDER | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOSEL, 200, 44, 100,
         110},
        {"STATIC", "", kLinksPicture, SS_BITMAP, 190, 80, 16, 16},
        {"STATIC", "", kRulesPicture, SS_BITMAP, 190, 100, 16, 16},
    };
    plat::RegisterDialogTemplate(kTemplateId, t);
    return t;
  }();
  return tmpl;
}

// The comma expression calls Template() first, so the template is registered before the base
// constructor is given its id.
QVFormLinkingGeneralPage::QVFormLinkingGeneralPage(QVConfig* cfg, CWnd* parent)
    : QVLinkingTabForm((Template(), kTemplateId), QVResources::Get().GetFormLayout("QVFormLinkingGeneral"), parent),
      links(cfg) {
  config = cfg;
  SetControlObject(kRules, &rules);
}

// Defined here because the header only forward-declares StandardButton, and deleting the buttons
// needs the complete type.
QVFormLinkingGeneralPage::~QVFormLinkingGeneralPage() = default;

// Null without a configuration or a linking section; the appliers then skip both loading and
// saving.
ConfigValueBool* QVFormLinkingGeneralPage::EnableValue(QVConfig* c) {
  return c && LinkingOf(c) ? &LinkingOf(c)->General_Enable : nullptr;
}

ConfigValueLong* QVFormLinkingGeneralPage::GroupValue(QVConfig* c) {
  return c && LinkingOf(c) ? &LinkingOf(c)->General_Group : nullptr;
}

BOOL QVFormLinkingGeneralPage::OnInitDialog() {
  const BOOL result = QVLinkingTabForm::OnInitDialog();
  // An absent control or bitmap just leaves that picture empty.
  for (const auto& [id, bitmap] : {std::pair{kLinksPicture, kLinksBitmap}, std::pair{kRulesPicture, kRulesBitmap}})
    if (auto* picture = static_cast<CStatic*>(GetDlgItem(id)); picture != nullptr)
      if (CBitmap* b = QVResources::Get().GetBitmap(bitmap)) picture->SetBitmap(reinterpret_cast<HBITMAP>(b->GetSafeHandle()));
  // Has to precede both list fillings, which read their lines from links.
  links.Load();
  if (auto* list = static_cast<CListBox*>(GetDlgItem(kLinks))) {
    list->ResetContent();
    for (const std::string& line : links.Lines()) list->AddString(line);
  }
  // The order of the place calls below is fixed: EnableRemove, RemoveEnabled and AddEnabled find
  // the add button at index 0 and the remove button at index 1.
  buttons_.clear();
  const auto place = [&](const char* text, RECT r, std::function<void()> click) {
    // The rectangles are written in dialog units, like the template, and are turned into pixels
    // here.
    MapDialogRect(&r);
    buttons_.push_back(std::make_unique<StandardButton>(
        &Service(), text, r, [click = std::move(click)](ClickText*) {
          click();
          return true;
        }, 0x000000, kButtonFace));
  };
  place("Add a Link ...", RECT{9, 18, 57, 30}, [this] { OnAddLink(); });
  place("Remove ...", RECT{59, 18, 107, 30}, [this] { OnRemoveLink(); });
  place("Add/Edit Rule(s)", RECT{241, 30, 300, 41}, [this] { OnEditRules(); });
  // Without a window layer for outside programs nothing could be picked.
  buttons_[0]->clickText->enabled = QVFormLinkingGeneral::CanAddLinks(nullptr);
  EnableRemove(false);
  FillRules();
  return result;
}

// A selection in the links list enables removal. The three button ids lead to the same methods as
// the drawn buttons, so a command message and a click have the same effect.
BOOL QVFormLinkingGeneralPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (id == kLinks && code == LBN_SELCHANGE) {
    EnableRemove(true);
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kAddLink: OnAddLink(); return TRUE;
      case kRemoveLink: OnRemoveLink(); return TRUE;
      case kEditRules: OnEditRules(); return TRUE;
      default: break;
    }
  }
  return QVLinkingTabForm::OnCommand(wParam, lParam);
}

void QVFormLinkingGeneralPage::OnAddLink() {
  // The command id can arrive while the drawn button is disabled, so the state is tested again
  // here.
  if (!AddEnabled()) return;
  if (!links.AddLinkFromCapture()) return;
  // The new link is the last entry and is added as the last row, which keeps row numbers and entry
  // numbers equal; OnRemoveLink depends on that.
  if (auto* list = static_cast<CListBox*>(GetDlgItem(kLinks))) list->AddString(links.entries.back().name);
}

void QVFormLinkingGeneralPage::OnRemoveLink() {
  auto* list = static_cast<CListBox*>(GetDlgItem(kLinks));
  const int sel = list ? list->GetCurSel() : -1;
  // The selected row number is used directly as the link's index. The row goes only after
  // RemoveLink reports success, so the control and links do not drift apart.
  if (links.RemoveLink(sel) && list) list->DeleteString(static_cast<UINT>(sel));
  // Removal stays disabled until the next selection change.
  EnableRemove(false);
}

void QVFormLinkingGeneralPage::OnEditRules() {
  if (links.EditRules()) FillRules();
}

void QVFormLinkingGeneralPage::FillRules() {
  // Nothing to fill before the list has a window; OnInitDialog calls this again once it exists.
  if (!rules.GetSafeHwnd()) return;
  rules.ResetContent();
  for (const std::string& rule : links.RuleLines()) rules.AddString(rule);
  rules.Invalidate();
}

void QVFormLinkingGeneralPage::EnableRemove(bool on) {
  // The buttons exist only after OnInitDialog, hence the size test.
  if (buttons_.size() > 1) buttons_[1]->clickText->enabled = on;
}

bool QVFormLinkingGeneralPage::RemoveEnabled() const { return buttons_.size() > 1 && buttons_[1]->clickText->enabled; }

bool QVFormLinkingGeneralPage::AddEnabled() const { return !buttons_.empty() && buttons_[0]->clickText->enabled; }

std::vector<std::string> QVFormLinkingGeneralPage::ListLines(int id) const {
  std::vector<std::string> lines;
  const auto* list = static_cast<const CListBox*>(GetDlgItem(id));
  if (!list) return lines;
  for (int i = 0; i < list->GetCount(); ++i) {
    std::string line;
    list->GetText(i, line);
    lines.push_back(line);
  }
  return lines;
}

// ---- QVFormLinking ----

const DialogTemplate& QVFormLinking::Template() {
  static const DialogTemplate tmpl = [] {
    DialogTemplate t;
    t.style = WS_CHILD | DS_CONTROL;
    t.cx = 383;
    t.cy = 126;
    plat::RegisterDialogTemplate(kTemplateId, t);
    return t;
  }();
  return tmpl;
}

QVFormLinking::QVFormLinking(QVOptionsDlg* dialog)
    : QVTabFormWithTabs2((Template(), kTemplateId), QVResources::Get().GetFormLayout("QVFormLinking"), 0, dialog) {
  // With no configuration or without the right the tab stays empty. Otherwise one button and one
  // page are added together, at matching positions.
  if (config == nullptr || !RightsOf(config)->UserRightsGeneralLink.Get()) return;
  tabButtons.push_back(std::make_shared<QVTabButton>(
      "General...", [this](QVTabButton& b) { SelectTabById(b.GetDlgCtrlID()); }, true));
  pages.push_back(std::make_shared<QVFormLinkingGeneralPage>(config, this));
}

void QVFormLinking::Register() {
  // The page is handed over as a plain pointer; the settings dialog deletes it in its destructor
  // or when it replaces the page by a copy.
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kLinking, [](QVOptionsDlg* d) { return new QVFormLinking(d); });
}

}  // namespace nbui::settings
