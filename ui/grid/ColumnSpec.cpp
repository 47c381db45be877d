/*
 * Converts column lists to and from one line of text, and settles captions, names and widths for
 * column definitions. Writing escapes twice, each field first and then the finished spec, and
 * parsing undoes the two layers in reverse. ValueColumnSpecList records a pending list and reports
 * a change through OnChanged once the new value is in place.
 */
#include "ui/grid/ColumnSpec.h"

#include "config/ConfigText.h"
#include "config/DelimitedReader.h"

namespace nbui::grid {

using nbconfig::RoundPoints;
namespace cfgtext = nbconfig::cfgtext;
// Order counts: the same columns in another order make a different list.
bool ColumnSpecListEquals(const ColumnSpecList& a, const ColumnSpecList& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i])) return false;
  return true;
}

namespace {

const cfgtext::EscapeSet kFieldEscapes{U'\'', U'|', U'@', U'\r', U'\n'};
const cfgtext::EscapeSet kListEscapes{U'/'};

// Fields are known only by position, so ParseColumnSpecList must read the same order: id, caption,
// width, sort, side colours.
std::string SpecText(const ColumnSpec& s) {
  std::string t;
  cfgtext::WriteEscaped(t, s.GetIdName(), kFieldEscapes);
  t += '\'';
  cfgtext::WriteEscaped(t, s.caption, kFieldEscapes);
  t += '\'';
  cfgtext::AppendFixed(t, s.width, 0, 3);
  t += "r'";
  t += std::to_string(s.sort);
  t += s.sideColors ? "'1" : "'0";
  return t;
}

}  // namespace

std::string ColumnSpecListToText(const ColumnSpecList& list) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += '/';
    cfgtext::WriteEscaped(out, SpecText(list[i]), kListEscapes);
  }
  return out;
}

double ReadColumnWidth(std::string_view field) {
  const double d = cfgtext::ParseDoubleText(field);
  // The rounding scales by 10,000 into a 64-bit range; beyond it there is no width.
  if (!std::isfinite(d) || std::fabs(d) * 10000.0 >= 9.2e18) return std::numeric_limits<double>::quiet_NaN();
  return RoundPoints(d);
}

ColumnSpecList ParseColumnSpecList(std::string_view text) {
  ColumnSpecList out;
  if (text.empty() || text == "--EMPTY") return out;
  size_t start = 0;
  while (start <= text.size()) {
    // Slashes inside a spec were escaped when written, so a raw one is a separator. "A//B" gives
    // three specs, the middle one with default fields.
    size_t slash = text.find('/', start);
    const bool last = slash == std::string_view::npos;
    std::string_view piece = text.substr(start, last ? std::string_view::npos : slash - start);
    if (last && piece.empty()) break;  // "A/": the trailing empty piece is no spec
    // The list layer is undone before the split at apostrophes and the field layer after it, so an
    // apostrophe within a caption is still escaped during the split.
    const std::string item = cfgtext::ReadEscaped(piece);
    ColumnSpec spec;
    std::vector<std::string_view> fields;
    if (!item.empty()) {
      std::string_view rest = item;
      while (true) {
        size_t q = rest.find('\'');
        fields.push_back(rest.substr(0, q));
        if (q == std::string_view::npos) break;
        rest = rest.substr(q + 1);
        if (rest.empty()) break;  // a closing apostrophe starts no field
      }
    }
    // Missing fields keep their defaults and those past the fifth are ignored: "A'Bid" sets only
    // id and caption.
    for (size_t field = 0; field < fields.size() && field < 5; ++field) {
      const std::string value = cfgtext::ReadEscaped(fields[field]);
      switch (field) {
        case 0: spec.id = ColumnID::Get(value); break;
        case 1: spec.caption = value; break;
        case 2: spec.width = ReadColumnWidth(value); break;
        case 3: spec.sort = static_cast<int32_t>(cfgtext::ParseSignedText(value)); break;
        default: spec.sideColors = !value.empty() && value[0] != '0'; break;
      }
    }
    out.push_back(std::move(spec));
    if (last) break;
    start = slash + 1;
  }
  return out;
}

const std::shared_ptr<ColumnArgsDef>& ColumnArgsDef::Default() {
  // Allocated once and never freed, so the returned reference stays valid during static
  // destruction.
  static const auto* def = new std::shared_ptr<ColumnArgsDef>(std::make_shared<ColumnArgsDef>());
  return *def;
}

// caption feeds two members, so it is copied; moving it into one could leave the other empty.
ColumnDef::ColumnDef(ColumnIDPtr id, std::string caption, double width, std::string group)
    : defaultSpec(std::move(id), caption, width), group(std::move(group)), catalogueName(caption) {}

ColumnDef::ColumnDef(ColumnIDPtr id, std::string caption, std::string catalogueName, double width, std::string group)
    : defaultSpec(std::move(id), std::move(caption), width), group(std::move(group)),
      catalogueName(std::move(catalogueName)) {}

std::string ColumnDef::CaptionFor(const ColumnID& id) const {
  if (id.GetArgument().empty()) return defaultSpec.caption;
  return defaultSpec.caption + ":" + id.GetArgument();
}

std::string ColumnDef::NameFor(const ColumnID& id) const {
  if (id.GetArgument().empty()) return catalogueName;
  return catalogueName + ":" + id.GetArgument();
}

double LayoutColumnWidth(const ColumnSpec& spec, const ColumnDef* def) {
  if (spec.HasWidth()) return spec.width;
  if (def && def->defaultSpec.HasWidth()) return def->defaultSpec.width;
  return kDefaultColumnWidth;
}

bool ValueColumnSpecList::SetPending(const ColumnSpecList& list) {
  if (hasPending_ && ColumnSpecListEquals(pending_, list)) return false;
  pending_ = list;
  hasPending_ = true;
  // The old list is moved out first, so OnChanged receives it while value already holds the new
  // one. When value already equals list, only the pending copy is updated and OnChanged is not
  // called.
  if (!ColumnSpecListEquals(value, list)) {
    ColumnSpecList old = std::move(value);
    value = list;
    OnChanged(old, false);
  }
  return false;
}

}  // namespace nbui::grid
