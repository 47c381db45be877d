#pragma once
// The order ticket's settings: fonts, colours, display switches and the five merge policies,
// stored in the owner's embedded settings under short keys.
#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Business/orderentry/OrderEntryRecords.h"
#include "config/StyleText.h"
#include "config/ValueAtomic.h"
#include "ui/frame/base/ConfigEmbed.h"

struct StyleSpec;

template <>
struct ValueText<nborderentry::OrderEntrySetFlags> : ValueTextEq<nborderentry::OrderEntrySetFlags> {
  static std::string Write(const nborderentry::OrderEntrySetFlags& v) { return v.ToStoredText(); }
  static nborderentry::OrderEntrySetFlags Read(std::string_view t) { return nborderentry::OrderEntrySetFlags::FromStoredText(t); }
};

// Five colour numbers joined by ",".
template <>
struct ValueText<side_colors> : ValueTextEq<side_colors> {
  static std::string Write(const side_colors& v);
  static side_colors Read(std::string_view t);
};

namespace nbui::orderentry {

using ValueOrderEntrySetFlags = ValueAtomic<nborderentry::OrderEntrySetFlags>;
using ValueSideColors = ValueAtomic<side_colors>;

// The merge policies' defaults: at login, on a mouse action, on a switch of quote window, on a
// command and after an order is sent.
nborderentry::OrderEntrySetFlags DefaultLoginPolicy();
nborderentry::OrderEntrySetFlags DefaultMousePolicy();
nborderentry::OrderEntrySetFlags DefaultQuoteSwitchPolicy();
nborderentry::OrderEntrySetFlags DefaultCommandPolicy();
nborderentry::OrderEntrySetFlags DefaultAfterOrderPolicy();

struct oe_config_values {
  oe_config_values();

  ValueString LFNN{"Arial"};
  ValueRp LFNS{Rp(0)};
  ValueBool LFNB{false};
  ValueBool LFNI{false};
  ValueString FNN{"Arial"};
  ValueRp FNS{Rp(0)};
  ValueBool FNB{false};
  ValueBool FNI{false};
  ValueRgb BGC{rgb_color(0x000000)};
  ValueRgb FGC{rgb_color(0xC8FFC8)};
  ValueRgb TC{rgb_color(0xFFFFFF)};
  ValueBool USC{false};
  ValueRgb BC{rgb_color(0x64FF64)};
  ValueRgb SC{rgb_color(0x3232FF)};
  ValueSideColors BSC{side_colors(0x64FF64)};
  ValueSideColors SSC{side_colors(0x3232FF)};
  // SHP, SHP2, SHCM, SHT, SHM, SHQ, SHV, SHTI, (none), (none), SHB, SHG, ERD.
  std::array<ValueBool, 13> display{ValueBool(true), ValueBool(true), ValueBool(true), ValueBool(true),
                                    ValueBool(true), ValueBool(true), ValueBool(true), ValueBool(true),
                                    ValueBool(true), ValueBool(true), ValueBool(true), ValueBool(true),
                                    ValueBool(true)};
  ValueBool EGD{false};
  ValueBool ENSLO{false};
  ValueBool TSS{false};
  ValueOrderEntrySetFlags ENME;
  ValueOrderEntrySetFlags ENQE;
  ValueOrderEntrySetFlags ENL;
  ValueOrderEntrySetFlags ENC;
  ValueOrderEntrySetFlags ENAO;
  ValueAtomicSet<std::string> MARKETSFILTEREDOUT{std::set<std::string>{}};

  // Registers every member with the embed (style keys only when asked), in storage order.
  void RegisterKeys(frame::ConfigEmbed& embed, bool withStyle);
  // Fonts, side-colour switch and side colour sets into the style record, and back; the
  // import writes only what differs.
  void ExportStyle(OEUIStyle& style) const;
  void ImportStyle(const OEUIStyle& style);
  // The ticket's whole look in a named style: the order entry part as above, the control font
  // as the columned part's body font and the five colours as the chart part's background,
  // foreground, text, up and down colours (the parts the grid windows' same keys use). Font
  // sizes of 0 (fitted to the window) are not exported, and sizes that are not above 0 are
  // not imported.
  void ExportStyle(StyleSpec& style) const;
  void ImportStyle(const StyleSpec& style);
};

// The popup's settings when no popup window exists. Its style hooks take the style section's
// record (StyleSpec), as every window's do.
class no_wnd_popup_config_embed : public frame::ConfigEmbed, public oe_config_values {
 public:
  // Loads the last of the stored texts, when there are any.
  explicit no_wnd_popup_config_embed(const std::vector<std::string>& storedTexts);
  void ReadStyle(void* style) override;
  void WriteStyle(const void* style) override;
};

}  // namespace nbui::orderentry
