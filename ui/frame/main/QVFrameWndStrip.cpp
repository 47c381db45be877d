// The main frame's fields strip: its Layouts from the configuration and their windows, the
// new strip's rebuild after a settings change, the removal of one field and the clearing of
// either generation.
#include <algorithm>

#include "Business/Application.h"
#include "config/ConfigText.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigSettings.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/DEText.h"
#include "Business/accounts/Account.h"
#include "ui/frame/main/FrameMessages.h"
#include "ui/frame/main/LayoutPalette.h"
#include "ui/frame/main/NBMessagesDropdown.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/main/QVIndexWnd.h"
#include "ui/frame/main/QVTimeWnd.h"
#include "ui/frame/main/StripFieldWnds.h"
#include "ui/frame/base/LayoutWindowTree.h"

namespace nbui::frame {

using nbaccounts::Account;
using nbconfig::ConfigValueStringVector;
using nbconfig::QVConfig;
using nbconfig::QVConfigSettings;
namespace cfgtext = nbconfig::cfgtext;
using plat::CRect;
using plat::CWnd;
using plat::GetWindowRect;
using plat::POINT;
using plat::RECT;
using plat::SetWindowPos;
using nbui::draw::DEShadowTextInRect;
namespace DpiPoints = nbrt::DpiPoints;
using nbrt::DpiRect;
using nbrt::GetScreenDpi;

namespace nb_adt = nbcommon::nb_adt;

namespace {

int32_t U(double units) { return DpiPoints::ToPixels(units); }

// The label font of the strip's fields ("IBConfigLabelsFont"), one object for every label.
const nbui::draw::TextFont* StripLabelFont() {
  static std::map<int32_t, std::unique_ptr<nbui::draw::TextFont>> byDpi;
  auto& font = byDpi[GetScreenDpi()];
  if (!font) font = std::make_unique<nbui::draw::TextFont>(IndexField::FontOfSpec(IndexField::kLabelFont));
  return font.get();
}

std::shared_ptr<DEShadowTextInRect> MakeStripLabel(const std::string& text, const RECT& r) {
  const int32_t w = r.right - r.left, h = r.bottom - r.top;
  return std::make_shared<DEShadowTextInRect>(text.c_str(), POINT{0, -U(2)}, POINT{w, h - U(2) - U(2)}, 1, 0xA9B4A5,
                                              0x000000, DT_SINGLELINE, nullptr, StripLabelFont());
}

// The stored lists carry escapes: the strip reads them plain.
std::vector<std::string> Plain(const std::vector<std::string>& stored) {
  std::vector<std::string> out;
  out.reserve(stored.size());
  for (const std::string& s : stored) out.push_back(cfgtext::ReadEscaped(s));
  return out;
}

bool IsClassicField(const Layout& l) {
  return nb_adt::is<LayoutQVIndex>(l) || nb_adt::is<LayoutQVAccount>(l) || nb_adt::is<LayoutDkIndex>(l) ||
         nb_adt::is<LayoutTimeIndex>(l);
}
bool IsNewField(const Layout& l) { return nb_adt::is<LayoutNBIndex>(l) || nb_adt::is<LayoutAccount>(l); }

// The field part of a strip Layout, else null.
LayoutField* FieldOf(Layout* l) {
  return l && (IsNewField(*l) || IsClassicField(*l)) ? static_cast<LayoutField*>(l) : nullptr;
}

}  // namespace

void QVFrameWnd::SetLayoutFrame(std::shared_ptr<LayoutFrame> layout, bool resetPage) {
  layoutFrame_ = std::move(layout);
  if (resetPage) currentPage_ = -1;
}

void QVFrameWnd::DestroyIndexFields(bool newStrip) {
  std::vector<CWnd*> doomed;
  for (CWnd* child = GetSafeHwnd() ? GetWindow(GW_CHILD) : nullptr; child; child = child->GetWindow(GW_HWNDNEXT)) {
    auto* base = dynamic_cast<QVBaseWnd*>(child);
    std::shared_ptr<Layout> layout = base ? base->GetLayout() : nullptr;
    if (!layout) continue;
    if (newStrip ? IsNewField(*layout) : IsClassicField(*layout)) doomed.push_back(child);
  }
  for (CWnd* w : doomed) {
    // The clock does not delete itself with its window.
    if (auto* clock = dynamic_cast<QVTimeWnd*>(w)) {
      delete clock;
      continue;
    }
    if (w->GetSafeHwnd()) w->DestroyWindow();
  }
  if (newStrip) fieldWindows.clear();
}

void QVFrameWnd::BuildStatusFields(const std::shared_ptr<LayoutFrame>& layout) {
  if (!layout) return;
  // Mend: a rebuild (the design page applies every change this way) starts from the frame
  // Layout's first child (its palette) and without the new strip's page buttons; appended to
  // the previous strip's Layouts, every field Layout stayed twice in the saved frame Layout, and
  // the next layout load made each field window twice.
  if (layout->children.size() > 1) layout->children.resize(1);
  DestroyIndexFields(true);
  DestroyIndexFields(false);
  for (CWnd* b : caption_.pageButtons)
    if (b && b->GetSafeHwnd()) b->DestroyWindow();
  caption_.pageButtons.clear();
  if (UiStyle() != 0) {
    SetIndexFormat2(layout);
    return;
  }
  QVConfig* config = Config();
  const std::string placementsText = config ? SettingsOf(config)->IndexBarDefinitionVh.value : std::string();
  const std::string catalogueText = config ? SettingsOf(config)->IndexBarFieldsVh.value : std::string();
  const std::string userCatalogueText = config ? SettingsOf(config)->IndexBarUserFieldsVh.value : std::string();
  const std::vector<FrameStrip::ClassicPlacement> placements = FrameStrip::ParseClassicPlacements(placementsText);
  const std::map<int32_t, std::string> labels = FrameStrip::ParseCatalogueLabels(catalogueText, userCatalogueText);
  const nbui::draw::TextFont data = IndexField::FontOfSpec(IndexField::kDataFont);
  fieldTypeIndex.clear();
  std::vector<std::shared_ptr<LayoutField>> made;
  for (const auto& p : placements) {
    std::shared_ptr<LayoutField> f;
    switch (FrameStrip::ClassicKindOf(p.type)) {
      case FrameStrip::ClassicKind::Account:
        f = std::make_shared<LayoutQVAccount>();
        break;
      case FrameStrip::ClassicKind::Index:
        f = std::make_shared<LayoutQVIndex>();
        break;
      case FrameStrip::ClassicKind::Time:
        f = std::make_shared<LayoutTimeIndex>();
        break;
      case FrameStrip::ClassicKind::UserIndex:
        f = std::make_shared<LayoutDkIndex>();
        break;
    }
    f->fieldNumber = p.type;
    f->parentWindow = this;
    fieldTypeIndex.emplace(p.type, static_cast<int32_t>(layout->children.size()));
    layout->children.push_back(f);
    made.push_back(f);
  }
  // Rows: 1 unit below the first strip's top, 2 below the second's (units).
  const int32_t topBase = layout->metrics[7], bottomBase = layout->metrics[7] + layout->metrics[8];
  const std::vector<RECT> rects = FrameStrip::ClassicFieldRects(placements, 0, 0);
  for (size_t i = 0; i < placements.size() && i < rects.size(); ++i) {
    // A type placed twice is placed through its first Layout.
    auto& target = layout->children[static_cast<size_t>(fieldTypeIndex[placements[i].type])];
    auto* f = static_cast<LayoutField*>(target.get());
    const RECT u = rects[i];
    const int32_t base = placements[i].row == 0 ? topBase : bottomBase;
    f->rect = RECT{U(u.left), base + U(u.top), U(u.right), base + U(u.bottom)};
    f->tooltip = FrameStrip::ClassicTooltip(placements[i].type);
    const auto label = labels.find(placements[i].type);
    f->label = MakeStripLabel(label != labels.end() ? label->second : std::string(), f->rect);
    f->fontFace = data.face;
    f->fontSize = data.height;
    f->textColor = 0xFFFFFF;
  }
  // A field whose window class has not arrived (a placeholder maker) gets no window.
  for (const auto& f : made)
    if (f->creator != NewPlaceholderWnd) InstantiateWindow(f, true);
}

void QVFrameWnd::SetIndexFormat2(const std::shared_ptr<LayoutFrame>& layout) {
  BuildIndexFields(layout, false);
  caption_.pageButtonWidth = U(15);
  const int32_t p = caption_.pageButtonWidth;
  auto forward = std::make_shared<LayoutIndexPageBtn>();
  forward->direction = 1;
  forward->rect = RECT{U(1007), U(25), U(1007) + p, U(63)};
  auto back = std::make_shared<LayoutIndexPageBtn>();
  back->direction = 0;
  back->rect = RECT{U(2), U(25), U(2) + p, U(63)};
  auto clock = std::make_shared<LayoutTimeIndex>();
  clock->tooltip = "Time of Day";
  clock->rect = DpiRect::ToPixels(910, 5, 969, 17);
  for (const std::shared_ptr<Layout>& l : std::initializer_list<std::shared_ptr<Layout>>{forward, back, clock}) {
    l->parentWindow = this;
    layout->children.push_back(l);
  }
  // The windows: fields (into the field map), the page buttons by direction, the clock.
  fieldWindows.clear();
  caption_.pageButtons.assign(2, nullptr);
  for (const std::shared_ptr<Layout>& child : layout->children) {
    if (!child || !(IsNewField(*child) || nb_adt::is<LayoutIndexPageBtn>(*child) || nb_adt::is<LayoutTimeIndex>(*child)))
      continue;
    QVBaseWnd* w = InstantiateWindow(child, true);
    if (!w) continue;
    if (auto* b = nb_adt::case_cast<LayoutIndexPageBtn>(child.get()))
      caption_.pageButtons[b->direction == 1 ? 1 : 0] = w;
    else if (LayoutField* f = FieldOf(child.get()); f && IsNewField(*child))
      fieldWindows[f->fieldNumber] = w;
  }
  LayoutIndexFields();
  RefreshFields();
  RefreshAccountDropdown();
}

void QVFrameWnd::BuildIndexFields(const std::shared_ptr<LayoutFrame>& layout, bool createWindows) {
  QVConfig* config = Config();
  if (!layout || !config) return;
  QVConfigSettings& settings = *SettingsOf(config);
  std::vector<std::string> names = settings.IndexWndFieldNames.value, abbrs = settings.IndexWndFieldSymAbbrs.value,
                           types = settings.IndexWndFieldTypes.value;
  if (!FrameStrip::ListsMatch(names.size(), abbrs.size(), types.size())) {
    settings.IndexWndFieldNames.Set(settings.IndexWndFieldNames.defaultValue, true);
    settings.IndexWndFieldSymAbbrs.Set(settings.IndexWndFieldSymAbbrs.defaultValue, true);
    settings.IndexWndFieldTypes.Set(settings.IndexWndFieldTypes.defaultValue, true);
    names = settings.IndexWndFieldNames.value;
    abbrs = settings.IndexWndFieldSymAbbrs.value;
    types = settings.IndexWndFieldTypes.value;
  }
  const nbui::draw::TextFont data = IndexField::FontOfSpec(IndexField::kDataFont);
  caption_.pageButtonWidth = U(15);
  for (const FrameStrip::IndexFieldSpec& spec : FrameStrip::BuildIndexFieldSpecs(Plain(names), Plain(abbrs), types)) {
    std::shared_ptr<LayoutField> f;
    if (spec.isIndex)
      f = std::make_shared<LayoutNBIndex>();
    else
      f = std::make_shared<LayoutAccount>();
    f->parentWindow = this;
    f->fieldNumber = spec.fieldNumber;
    f->symbol = spec.abbreviation;
    f->accountCode = spec.accountCode;
    f->tooltip = spec.longName;
    f->rect = DpiRect::ToPixels(spec.left, spec.top, spec.right, spec.bottom);
    f->label = MakeStripLabel(spec.label, f->rect);
    f->fontFace = data.face;
    f->fontSize = data.height;
    f->textColor = 0xFFFFFF;
    layout->children.push_back(f);
    if (createWindows)
      if (QVBaseWnd* w = InstantiateWindow(f, true)) fieldWindows[spec.fieldNumber] = w;
  }
}

void QVFrameWnd::UpdateLayout(const std::shared_ptr<LayoutFrame>& layout) {
  if (!layout) return;
  if (UiStyle() != 0 && GetSafeHwnd()) {
    const RECT def = GetDefaultMainRect();
    SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, def.right - def.left, frameHeight_,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  DestroyIndexFields(true);
  // Back to the entry before the strip's layouts; the page buttons' and the clock's windows
  // keep their own layouts.
  auto& c = layout->children;
  if (c.empty())
    c.push_back(nullptr);
  else
    c.resize(1);
  BuildIndexFields(layout, true);
  LayoutIndexFields();
  RefreshFields();
}

void QVFrameWnd::RemoveIndexField(const FieldRemovalRequest& request) {
  const int32_t position = request.position;
  // Only a live window that is still the field at the position: after a rebuild of the strip
  // the position may name another field.
  auto at = fieldWindows.find(position);
  if (!request.window || !::IsWindow(request.window) || at == fieldWindows.end() || !at->second ||
      at->second->GetSafeHwnd() != request.window)
    return;
  if (layoutFrame_) {
    auto& c = layoutFrame_->children;
    for (auto it = c.begin(); it != c.end(); ++it) {
      auto* f = *it && IsNewField(**it) ? static_cast<LayoutField*>(it->get()) : nullptr;
      if (f && f->fieldNumber == position) {
        c.erase(it);
        break;
      }
    }
  }
  if (QVConfig* config = Config()) {
    auto erase = [position](ConfigValueStringVector& v) {
      std::vector<std::string> list = v.value;
      if (position >= 0 && static_cast<size_t>(position) < list.size()) list.erase(list.begin() + position);
      v.Set(std::move(list), true);
    };
    erase(SettingsOf(config)->IndexWndFieldNames);
    erase(SettingsOf(config)->IndexWndFieldSymAbbrs);
    erase(SettingsOf(config)->IndexWndFieldTypes);
  }
  int32_t removedWidth = 0;
  {
    CRect r;
    at->second->GetWindowRect(&r);
    removedWidth = r.Width();
    CWnd* doomed = at->second;
    fieldWindows.erase(at);
    doomed->DestroyWindow();
  }
  // The later fields move down one number.
  std::map<int32_t, CWnd*> renumbered;
  for (auto& [number, w] : fieldWindows) {
    if (number < position) {
      renumbered[number] = w;
      continue;
    }
    if (auto* base = dynamic_cast<QVBaseWnd*>(w))
      if (LayoutField* f = FieldOf(base->GetLayout().get())) f->fieldNumber = number - 1;
    renumbered[number - 1] = w;
  }
  fieldWindows = std::move(renumbered);
  ShiftIndexFields(position, -(removedWidth + U(1.5)));
  // Scrolled to the right end: the strip moves back so that the frame stays filled.
  const std::vector<int32_t>& edges = caption_.edges.edges;
  CRect frame;
  if (GetSafeHwnd()) GetWindowRect(&frame);
  if (edges.size() >= 3 && edges[edges.size() - 2] < frame.left) {
    LayoutIndexFields();
    const std::vector<int32_t> e = caption_.edges.edges;
    auto s1 = std::find_if(e.begin(), e.end(), [&](int32_t x) { return x >= frame.left; });
    auto s2 = std::find_if(e.begin(), e.end(), [&](int32_t x) { return x >= frame.left - frame.Width(); });
    if (s1 != e.end() && s2 != e.end()) {
      const int32_t second = s2 == e.begin() ? caption_.pageButtonWidth + e.front() : *s2;
      ShiftIndexFields(0, *s1 - second + U(2));
      CWnd::Invalidate(FALSE);
      RefreshFields();
    }
  }
}

void QVFrameWnd::RefreshAccountDropdown() {
  NBMessagesDropdown* dd = caption_.dropdown.get();
  if (!dd || !env_.app) return;
  const Account& def = env_.app->DefaultAccount();
  const Account* selected = env_.app->SelectedAccount() ? env_.app->SelectedAccount() : &def;
  std::string name = def.name;
  // Until the default account has a name, the selected account's, else the user's own.
  if (name.empty()) name = selected->name;
  if (name.empty())
    if (Account* own = env_.app->FindAccount(env_.app->UserName()); own && !own->name.empty()) {
      // What the drop-down shows is the account orders go to.
      name = own->name;
      env_.app->SelectAccount(own);
      selected = own;
    }
  if (name.empty()) return;
  const std::string text = FrameMessages::AccountText(name, selected->secondaryName);
  if (text == caption_.accountText) return;
  caption_.accountText = text;
  const int32_t v = std::max(0, MeasureDropdownText(text, dd->font, U(1)) - dd->width);
  dd->width += v;
  dd->valueText = text;
  if (messageLine_) messageLine_->x += v;
  if (GetSafeHwnd()) CWnd::Invalidate(FALSE);
}

}  // namespace nbui::frame
