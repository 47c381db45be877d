/*
 * Turns the chart, order-entry, columned-window and account styles into one-line texts and back,
 * and derives styles from a few base colours. Parse starts from a default record and reads the
 * fields, which carry no names, in the exact order ToText writes them, so the two must change
 * together. Where a text ends early the chained reads stop and the members not reached keep their
 * defaults, apart from the chart's studies and orders overlay; new fields therefore belong at the
 * end. Equals compares written texts, so a member that ToText leaves out has no part in equality.
 */
#include "config/StyleText.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "config/ConfigText.h"
#include "config/DelimitedReader.h"
#include "config/DelimitedWriter.h"

namespace nbconfig {

using nbrt::AccountStyle;
using nbrt::ParseErr;
using nbrt::order_color;

namespace {
constexpr char32_t kSep = U'\'';

uint32_t Channel(uint32_t c, int shift) { return (c >> shift) & 0xFF; }

std::string Num(uint32_t v) { return std::to_string(v); }

// The kind key of a plot-parameter text: its first "_"-separated field.
std::string_view KindKey(std::string_view text) { return text.substr(0, text.find('_')); }

// Starts from the colours of a black base, and values after the first unreadable one keep those: a
// field holding only a background still gets 0xFFFFFF as its text colour.
side_colors ReadSideColors(const std::string& field) {
  side_colors c(0x000000);
  FieldTokenizer t(field, U',');
  for (uint32_t& v : c.colors)
    if (!t.ReadNumber(v)) break;
  return c;
}

void WriteSideColors(DelimitedWriter& w, const side_colors& c) { w.AppendColorList(c.colors); }
}  // namespace

uint32_t MixColor(double x, uint32_t a, uint32_t b) {
  uint32_t out = 0;
  for (int shift : {0, 8, 16}) {
    // Adding 0.5 before truncation rounds to the nearest value; x has to lie between 0 and 1 for
    // the sum to stay within a channel. With x 0.0625, a 0x64E164 and b black, the channels 100,
    // 225 and 100 give 6.75, 14.56 and 6.75, so the result is 0x060E06.
    double v = Channel(a, shift) * x + Channel(b, shift) * (1 - x) + 0.5;
    out |= (static_cast<uint32_t>(std::trunc(v)) & 0xFF) << shift;
  }
  return out;
}

side_colors::side_colors(uint32_t base) : colors{MixColor(0.0625, base, 0x000000), 0xB7B7B7, 0xFFFFFF, 0x64E164, 0x3232FF} {}

// ---- chart style ----

std::vector<std::string> AChartStyle::DefaultStudies(uint32_t good, uint32_t bad, int32_t priceStyle) {
  // Colours are written in decimal: good 0x64E164, bad 0x3232FF and price style 1 make the first
  // text "pr__1_6611300_3289855_80_1_6611300".
  return {"pr__" + std::to_string(priceStyle) + "_" + Num(good) + "_" + Num(bad) + "_80_1_" + Num(good),
          "vl_5_" + Num(good) + "_" + Num(bad) + "_80_2_" + Num(good)};
}

std::string AChartStyle::DefaultOrdersParam() {
  return "or_" + Num(0x64E164) + "_" + Num(0x3232FF) + "_" + Num(0x64E164) + "_" + Num(0x3232FF) + "_2_1_1";
}

AChartStyle AChartStyle::FromColors(uint32_t background, uint32_t foreground, uint32_t text, uint32_t good,
                                    uint32_t bad, int32_t priceStyle) {
  AChartStyle s;
  s.showylabelsright = true;
  s.framebars = true;
  s.background = background;
  s.foreground = foreground;
  s.text = text;
  s.good = good;
  s.bad = bad;
  // Only the studies are rebuilt from good and bad; the orders overlay keeps the colours of
  // DefaultOrdersParam.
  s.studies = DefaultStudies(good, bad, priceStyle);
  return s;
}

std::string AChartStyle::GetStudiesString() const {
  // The 20 newest trend lines and regression channels together are kept.
  auto capped = [](const std::string& s) {
    const auto key = KindKey(s);
    return key == "tl" || key == "lrc";
  };
  size_t lines = 0;
  for (const auto& s : studies) lines += capped(s);
  // Later items count as newer, so the surplus is dropped from the front: with 23 capped items
  // skip is 3 and the first three go, while other kinds pass through in their place. The count has
  // to be complete before the writing loop starts.
  size_t skip = lines > 20 ? lines - 20 : 0;
  std::string out;
  DelimitedWriter w(out, U';');
  for (const auto& s : studies) {
    if (capped(s) && skip) {
      --skip;
      continue;
    }
    w.Append(s);
  }
  return out;
}

void AChartStyle::SetStudiesFromString(std::string_view text) {
  studies.clear();
  // Mend: read with the reader that undoes what GetStudiesString's writer escaped. A plain split
  // at ';' keeps the escapes, so a study's text (a comparison symbol's "_") grew at each save.
  DelimitedReader r(text, U';');
  std::string item;
  while (r.NextField(item))
    if (item.rfind("or", 0) != 0) studies.push_back(item);
}

void AChartStyle::SetOrdersParamFromString(std::string_view text) {
  // Both tests must hold, so a bare "or" without a "_" also leaves the style without an overlay.
  if (text.find('_') != std::string_view::npos && KindKey(text) == "or")
    ordersParam = std::string(text);
  else
    ordersParam.reset();
}

bool AChartStyle::ShowsExecutions() const {
  return std::any_of(studies.begin(), studies.end(), [](const std::string& s) { return KindKey(s) == "ex"; });
}

void AChartStyle::SetShowExecutions(bool show) {
  // The whole kind key is compared: "ex" and "ex_1" match, "ext_1" does not. Switching on when an
  // entry exists adds no second one.
  auto it = std::find_if(studies.begin(), studies.end(), [](const std::string& s) { return KindKey(s) == "ex"; });
  if (show && it == studies.end())
    studies.push_back("ex");
  else if (!show && it != studies.end())
    studies.erase(it);
}

uint32_t StyleSerial::Next() {
  static std::atomic<uint32_t> counter{0};
  // fetch_add returns the old count, so the first number is 1 and 0 keeps its meaning of not set
  // until the 32-bit counter wraps. Relaxed order is enough because only the number must be
  // distinct; no other data is published through it.
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

AChartStyle AChartStyle::Parse(std::string_view text) {
  AChartStyle s;
  FieldTokenizer t(text, kSep);
  std::string studiesText, ordersText;
  t.ReadText(s.symbolFace) && t.ReadPoints(s.symbolSize) && t.ReadText(s.textFace) && t.ReadPoints(s.textSize) &&
      t.ReadFlag(s.l1ShowPrice) && t.ReadFlag(s.l1ShowChange) && t.ReadFlag(s.l1ShowBidAsk) &&
      t.ReadFlag(s.l1ShowVolume) && t.ReadFlag(s.l1ShowPrevClose) && t.ReadFlag(s.l1ShowHiLo) &&
      t.ReadFlag(s.showvgridlines) && t.ReadFlag(s.showylabelsright) && t.ReadNumber(s.background) &&
      t.ReadNumber(s.foreground) && t.ReadNumber(s.text) && t.ReadNumber(s.good) && t.ReadNumber(s.bad) &&
      t.ReadFlag(s.showhgridlines) && t.ReadFlag(s.colorizeylabels) && t.ReadText(studiesText) &&
      t.ReadFlag(s.showylabels) && t.ReadFlag(s.showxlabels) && t.ReadText(s.axisFace) && t.ReadPoints(s.axisSize) &&
      t.ReadPoints(s.extraspace) && t.ReadSigned(s.showsummaries) && t.ReadFlag(s.symbolBold) &&
      t.ReadFlag(s.symbolItalic) && t.ReadFlag(s.textBold) && t.ReadFlag(s.textItalic) && t.ReadFlag(s.axisBold) &&
      t.ReadFlag(s.axisItalic) && t.ReadFlag(s.framebars) && t.ReadFlag(s.showlegend) && t.ReadText(ordersText) &&
      t.ReadFlag(s.disableselection) && t.ReadFlag(s.scaletopriceonly);
  // Studies and orders overlay are always replaced, by nothing when their fields are absent.
  s.SetStudiesFromString(studiesText);
  // ToText writes an empty field for a style without an overlay, and an empty text resets it here,
  // so the absence survives saving and loading.
  s.SetOrdersParamFromString(ordersText);
  return s;
}

std::string AChartStyle::ToText(const AChartStyle& s) {
  std::string out;
  DelimitedWriter w(out, kSep);
  w.AppendText(s.symbolFace).AppendPoints(s.symbolSize).AppendText(s.textFace).AppendPoints(s.textSize);
  for (bool f : {s.l1ShowPrice, s.l1ShowChange, s.l1ShowBidAsk, s.l1ShowVolume, s.l1ShowPrevClose, s.l1ShowHiLo,
                 s.showvgridlines, s.showylabelsright})
    w.AppendFlag(f);
  for (uint32_t c : {s.background, s.foreground, s.text, s.good, s.bad}) w.AppendNumber(c);
  w.AppendFlag(s.showhgridlines).AppendFlag(s.colorizeylabels);
  // The studies field keeps its ";" as an ordinary character.
  w.AppendText(s.GetStudiesString());
  w.AppendFlag(s.showylabels).AppendFlag(s.showxlabels).AppendText(s.axisFace).AppendPoints(s.axisSize);
  w.AppendPoints(s.extraspace).AppendNumber(s.showsummaries);
  for (bool f : {s.symbolBold, s.symbolItalic, s.textBold, s.textItalic, s.axisBold, s.axisItalic, s.framebars,
                 s.showlegend})
    w.AppendFlag(f);
  w.AppendText(s.ordersParam ? *s.ordersParam : std::string());  // no overlay: an empty field
  w.AppendFlag(s.disableselection).AppendFlag(s.scaletopriceonly);
  return out;
}

// ---- order-entry style ----

OEUIStyle OEUIStyle::Parse(std::string_view text) {
  OEUIStyle s;
  FieldTokenizer t(text, kSep);
  std::string buy, sell;
  if (!(t.ReadText(s.labelFace) && t.ReadPoints(s.labelSize) && t.ReadFlag(s.labelItalic) && t.ReadFlag(s.labelBold) &&
        t.ReadFlag(s.useSideColors)))
    return s;
  // A missing side field keeps that side's own default, while a present but short list is filled
  // up from the black base in ReadSideColors.
  if (t.ReadText(buy)) s.buy = ReadSideColors(buy);
  if (t.ReadText(sell)) s.sell = ReadSideColors(sell);
  return s;
}

std::string OEUIStyle::ToText(const OEUIStyle& s) {
  std::string out;
  DelimitedWriter w(out, kSep);
  w.AppendText(s.labelFace).AppendPoints(s.labelSize).AppendFlag(s.labelItalic).AppendFlag(s.labelBold);
  w.AppendFlag(s.useSideColors);
  WriteSideColors(w, s.buy);
  WriteSideColors(w, s.sell);
  return out;
}

// ---- columned style ----

ColumnedStyle::ColumnedStyle(uint32_t a, uint32_t b, uint32_t c, std::string face, double size)
    : headerBackground(MixColor(0.65, a, b)),
      headerText(MixColor(0.5, b, c)),
      important((a & 0xFF0000) | (c & 0x00FFFF)),
      special((c & 0xFFFF00) | (a & 0x0000FF)),
      rowLabel(MixColor(0.7058823529411765, c, 0x000000)),
      headerFace(face),
      headerSize(size * 0.9),
      bodyFace(std::move(face)),
      bodySize(size) {}

ColumnedStyle ColumnedStyle::Parse(std::string_view text) {
  ColumnedStyle s;
  FieldTokenizer t(text, kSep);
  // The three reserved fields are read and dropped to keep the position; ToText writes them empty.
  // In the text rowLabel comes before important and special, unlike in the struct.
  std::string reserved;
  t.ReadNumber(s.headerBackground) && t.ReadNumber(s.headerText) && t.ReadNumber(s.rowLabel) &&
      t.ReadNumber(s.important) && t.ReadNumber(s.special) && t.ReadFlag(s.labelAlignment) && t.ReadText(reserved) &&
      t.ReadText(reserved) && t.ReadText(reserved) && t.ReadText(s.headerFace) && t.ReadPoints(s.headerSize) &&
      t.ReadFlag(s.headerItalic) && t.ReadFlag(s.headerBold) && t.ReadText(s.bodyFace) && t.ReadPoints(s.bodySize) &&
      t.ReadFlag(s.bodyItalic) && t.ReadFlag(s.bodyBold);
  return s;
}

std::string ColumnedStyle::ToText(const ColumnedStyle& s) {
  std::string out;
  DelimitedWriter w(out, kSep);
  for (uint32_t c : {s.headerBackground, s.headerText, s.rowLabel, s.important, s.special}) w.AppendNumber(c);
  w.AppendFlag(s.labelAlignment).AppendText("").AppendText("").AppendText("");
  w.AppendText(s.headerFace).AppendPoints(s.headerSize).AppendFlag(s.headerItalic).AppendFlag(s.headerBold);
  w.AppendText(s.bodyFace).AppendPoints(s.bodySize).AppendFlag(s.bodyItalic).AppendFlag(s.bodyBold);
  return out;
}

// ---- account style ----

namespace accountstyle {

AccountStyle Default() {
  AccountStyle s;
  s.color1 = 0x64FF64;
  s.color2 = 0x3232FF;
  return s;
}

order_color ReadOrderColors(std::string_view text) {
  order_color c;
  if (text.empty()) return c;
  size_t pos = 0;
  for (int g = 0; g < 4; ++g) {
    // Reaching the end of the text before the fourth group is an error, so even a last empty group
    // needs its own ";": ";;;;" keeps all defaults, ";;;" throws.
    if (pos >= text.size()) throw ParseErr("order colours: group missing");
    size_t end = text.find(';', pos);
    std::string_view group = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    if (group.empty()) continue;
    size_t vp = 0;
    for (int k = 0; k < 3; ++k) {
      // The same rule holds inside a group: "7,,9" sets the first and third values and keeps the
      // second, while "7,8," throws for want of a third.
      if (vp >= group.size()) throw ParseErr("order colours: value missing");
      size_t comma = group.find(',', vp);
      std::string_view v = group.substr(vp, comma == std::string_view::npos ? std::string_view::npos : comma - vp);
      vp = comma == std::string_view::npos ? group.size() : comma + 1;
      if (!v.empty()) c.colors[g][k] = static_cast<uint32_t>(cfgtext::ParseUnsignedText(v));
    }
  }
  return c;
}

// Each value and group gets its closing separator, the last included. A group of 1, 2 and 3
// becomes "1,2,3,;", which ReadOrderColors accepts because it stops after three values.
std::string OrderColorsText(const order_color& c) {
  std::string out;
  for (const auto& group : c.colors) {
    for (uint32_t v : group) out += std::to_string(v) + ",";
    out += ";";
  }
  return out;
}

AccountStyle Parse(std::string_view text) {
  AccountStyle s = Default();
  FieldTokenizer t(text, kSep);
  std::string colours;
  // The order colours are replaced only when all three reads succeed; a ParseErr from
  // ReadOrderColors passes on to the caller.
  if (t.ReadNumber(s.color1) && t.ReadNumber(s.color2) && t.ReadText(colours)) s.orderColors = ReadOrderColors(colours);
  return s;
}

std::string ToText(const AccountStyle& s) {
  std::string out;
  DelimitedWriter w(out, kSep);
  w.AppendNumber(s.color1).AppendNumber(s.color2).AppendText(OrderColorsText(s.orderColors));
  return out;
}

}  // namespace accountstyle

}  // namespace nbconfig
