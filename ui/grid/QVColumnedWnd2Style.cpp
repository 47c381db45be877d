// The grid window's style keys to and from a named look, and its settings pages.
#include <cmath>

#include "config/QVConfigStyle.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/grid/ColumnedStyleKeys.h"
#include "ui/grid/GridUnits.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/grid/QVColumnedWnd2Impl.h"

using nbui::frame::ConfigEmbed;
using nbui::frame::QVBaseWnd2;
using nbui::frame::SettingsPageList;

using nbaccounts::Account;
using nbconfig::AChartStyle;
using nbconfig::ColumnedStyle;
using nbconfig::OEUIStyle;
using nbconfig::StyleSpec;
using nbconfig::Value;
using nbconfig::ValueAtomic;
using nbconfig::ValueBool;
using nbconfig::ValueDouble;
using nbconfig::ValueLong;
using nbconfig::ValueRgb;
using nbconfig::ValueString;
using nbconfig::ValueText;
using nbconfig::rgb_color;
namespace accountstyle = nbconfig::accountstyle;
using plat::CWnd;
using nbrt::ParseErr;
using nbrt::order_color;

order_color ValueText<order_color>::Read(std::string_view t) {
  try {
    return accountstyle::ReadOrderColors(t);
  } catch (const ParseErr&) {
    return order_color{};
  }
}

namespace nbui::grid {

GridSettingsPageMakers& GridSettingsPageMakers::Instance() {
  static GridSettingsPageMakers makers;
  return makers;
}

namespace {

template <class V>
V* StyleKeyOptional(ConfigEmbed& embed, const char* key) {
  return dynamic_cast<V*>(embed.FindValue(key));
}

// Every grid registers the colour keys; a kind that replaced one by another type keeps it.
void ReadKeyColour(ConfigEmbed& embed, const char* key, uint32_t& out) {
  if (auto* v = StyleKeyOptional<ValueRgb>(embed, key)) out = v->value.value;
}
void SetKeyColour(ConfigEmbed& embed, const char* key, uint32_t c) {
  if (auto* v = StyleKeyOptional<ValueRgb>(embed, key)) v->Set(rgb_color(c));
}

// A font trio (name, size, style code); false when the window lacks the name key.
bool ReadFontTrio(ConfigEmbed& embed, const char* name, const char* size, const char* code, std::string& face,
                  double& points, bool& bold, bool& italic) {
  auto* n = StyleKeyOptional<ValueString>(embed, name);
  if (n == nullptr) return false;
  face = n->value;
  stylesize::Read(embed.FindValue(size), points);
  if (auto* c = StyleKeyOptional<ValueLong>(embed, code)) {
    bold = fontstylecode::Bold(c->value);
    italic = fontstylecode::Italic(c->value);
  }
  return true;
}

void WriteFontTrio(ConfigEmbed& embed, const char* name, const char* size, const char* code, const std::string& face,
                   double points, bool bold, bool italic) {
  auto* n = StyleKeyOptional<ValueString>(embed, name);
  if (n == nullptr) return;
  n->Set(face);
  stylesize::Write(embed.FindValue(size), points);
  if (auto* c = StyleKeyOptional<ValueLong>(embed, code)) c->Set(fontstylecode::Code(bold, italic));
}

}  // namespace

void QVColumnedWnd2::ReadStyleKeys(ConfigEmbed& embed, StyleSpec& spec) {
  AChartStyle& chart = spec.chart;
  ColumnedStyle& col = spec.columned;
  ReadKeyColour(embed, "FC", chart.foreground);
  ReadKeyColour(embed, "BC", chart.background);
  ReadKeyColour(embed, "TC", chart.text);
  ReadKeyColour(embed, "UC", chart.good);
  ReadKeyColour(embed, "DC", chart.bad);
  ReadFontTrio(embed, "FNN", "FNS", "FNL", col.bodyFace, col.bodySize, col.bodyBold, col.bodyItalic);
  ReadFontTrio(embed, "HFNN", "HFNS", "HFNL", col.headerFace, col.headerSize, col.headerBold, col.headerItalic);
  OEUIStyle& oe = spec.orderEntry;
  ReadFontTrio(embed, "LFN", "LFS", "LFL", oe.labelFace, oe.labelSize, oe.labelBold, oe.labelItalic);
  ReadFontTrio(embed, "TFN", "TFS", "TFL", chart.textFace, chart.textSize, chart.textBold, chart.textItalic);
  ReadKeyColour(embed, "HTC", col.headerText);
  ReadKeyColour(embed, "HBC", col.headerBackground);
  ReadKeyColour(embed, "RC", col.rowLabel);
  ReadKeyColour(embed, "AC", col.special);
  ReadKeyColour(embed, "IC", col.important);
  if (auto* la = StyleKeyOptional<ValueBool>(embed, "LA")) col.labelAlignment = la->value;
  if (auto* oc = StyleKeyOptional<ValueAtomic<order_color>>(embed, "OC")) spec.account.orderColors = oc->value;
  if (auto* v = StyleKeyOptional<ValueRgb>(embed, "CRLONG")) spec.account.color1 = v->value.value;
  if (auto* v = StyleKeyOptional<ValueRgb>(embed, "CRSHORT")) spec.account.color2 = v->value.value;
}

void QVColumnedWnd2::WriteStyleKeys(ConfigEmbed& embed, const StyleSpec& spec) {
  const AChartStyle& chart = spec.chart;
  const ColumnedStyle& col = spec.columned;
  SetKeyColour(embed, "FC", chart.foreground);
  SetKeyColour(embed, "BC", chart.background);
  SetKeyColour(embed, "TC", chart.text);
  SetKeyColour(embed, "UC", chart.good);
  SetKeyColour(embed, "DC", chart.bad);
  SetKeyColour(embed, "RC", col.rowLabel);
  SetKeyColour(embed, "AC", col.special);
  SetKeyColour(embed, "IC", col.important);
  SetKeyColour(embed, "HTC", col.headerText);
  SetKeyColour(embed, "HBC", col.headerBackground);
  if (auto* la = StyleKeyOptional<ValueBool>(embed, "LA")) la->Set(col.labelAlignment);
  WriteFontTrio(embed, "FNN", "FNS", "FNL", col.bodyFace, col.bodySize, col.bodyBold, col.bodyItalic);
  WriteFontTrio(embed, "HFNN", "HFNS", "HFNL", col.headerFace, col.headerSize, col.headerBold, col.headerItalic);
  const OEUIStyle& oe = spec.orderEntry;
  WriteFontTrio(embed, "LFN", "LFS", "LFL", oe.labelFace, oe.labelSize, oe.labelBold, oe.labelItalic);
  WriteFontTrio(embed, "TFN", "TFS", "TFL", chart.textFace, chart.textSize, chart.textBold, chart.textItalic);
  if (auto* oc = StyleKeyOptional<ValueAtomic<order_color>>(embed, "OC")) oc->Set(spec.account.orderColors);
  if (auto* v = StyleKeyOptional<ValueRgb>(embed, "CRLONG")) v->Set(rgb_color(spec.account.color1));
  if (auto* v = StyleKeyOptional<ValueRgb>(embed, "CRSHORT")) v->Set(rgb_color(spec.account.color2));
}

void QVColumnedWnd2::ReadStyle(void* style) {
  ReadStyleKeys(*this, *static_cast<StyleSpec*>(style));
  ScheduleSettingsApply();
}

bool QVColumnedWnd2::WriteGridStyle(const StyleSpec& spec) {
  WriteStyleKeys(*this, spec);
  ScheduleSettingsApply();
  return grid_->layoutTask->ScheduleAfter(kRelayoutDelay);
}

SettingsPageList QVColumnedWnd2::CreateSettingsForm() {
  SettingsPageList pages;
  AddSettingsPages(pages, nullptr);
  return pages;
}

void QVColumnedWnd2::AddSettingsPages(SettingsPageList& pages, CWnd* parent) {
  for (auto& page : QVBaseWnd2::CreateSettingsForm()) pages.push_back(std::move(page));
  if (!ColumnsChangeable()) return;
  const auto& makers = GridSettingsPageMakers::Instance();
  if (makers.style) pages.emplace(pages.begin(), "Style", makers.style(*this, parent));
  if (makers.columns) pages.emplace(pages.begin(), "Columns", makers.columns(*this, parent));
}

ColumnedBackground& QVColumnedWnd2::Background() { return *grid_->background; }

void QVColumnedWnd2::OnAccountChanged(Account* now, Account*) {
  if (now == grid_->heldAccount) return;
  grid_->heldAccount = now;
  MarkAllRowsChanged();
}

std::string QVColumnedWnd2::GetFontName() const { return grid_->style.FNN.value; }

bool stylesize::Read(Value* v, double& out) {
  if (auto* tp = dynamic_cast<ValueAtomic<Tp>*>(v)) {
    out = tp->value.value;
    return true;
  }
  if (auto* d = dynamic_cast<ValueDouble*>(v)) {
    out = d->value;
    return true;
  }
  return false;
}

void stylesize::Write(Value* v, double size) {
  if (auto* tp = dynamic_cast<ValueAtomic<Tp>*>(v))
    tp->Set(Tp(size));
  else if (auto* d = dynamic_cast<ValueDouble*>(v))
    d->Set(size);
}

}  // namespace nbui::grid
