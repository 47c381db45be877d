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

namespace nbconfig {

class QVConfigWindows;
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

}  // namespace nbconfig

namespace nbui::orderentry {

using ValueOrderEntrySetFlags = nbconfig::ValueAtomic<nborderentry::OrderEntrySetFlags>;
using ValueSideColors = nbconfig::ValueAtomic<nbconfig::side_colors>;

// The merge policies' defaults: at login, on a mouse action, on a switch of quote window, on a
// command and after an order is sent.
nborderentry::OrderEntrySetFlags DefaultLoginPolicy();
nborderentry::OrderEntrySetFlags DefaultMousePolicy();
nborderentry::OrderEntrySetFlags DefaultQuoteSwitchPolicy();
nborderentry::OrderEntrySetFlags DefaultCommandPolicy();
nborderentry::OrderEntrySetFlags DefaultAfterOrderPolicy();

struct oe_config_values {
  oe_config_values();

  nbconfig::ValueString LFNN{"Arial"};
  nbconfig::ValueRp LFNS{nbconfig::Rp(0)};
  nbconfig::ValueBool LFNB{false};
  nbconfig::ValueBool LFNI{false};
  nbconfig::ValueString FNN{"Arial"};
  nbconfig::ValueRp FNS{nbconfig::Rp(0)};
  nbconfig::ValueBool FNB{false};
  nbconfig::ValueBool FNI{false};
  nbconfig::ValueRgb BGC{nbconfig::rgb_color(0x000000)};
  nbconfig::ValueRgb FGC{nbconfig::rgb_color(0xC8FFC8)};
  nbconfig::ValueRgb TC{nbconfig::rgb_color(0xFFFFFF)};
  nbconfig::ValueBool USC{false};
  nbconfig::ValueRgb BC{nbconfig::rgb_color(0x64FF64)};
  nbconfig::ValueRgb SC{nbconfig::rgb_color(0x3232FF)};
  ValueSideColors BSC{nbconfig::side_colors(0x64FF64)};
  ValueSideColors SSC{nbconfig::side_colors(0x3232FF)};
  // SHP, SHP2, SHCM, SHT, SHM, SHQ, SHV, SHTI, (none), (none), SHB, SHG, ERD.
  std::array<nbconfig::ValueBool, 13> display{nbconfig::ValueBool(true), nbconfig::ValueBool(true), nbconfig::ValueBool(true), nbconfig::ValueBool(true),
                                    nbconfig::ValueBool(true), nbconfig::ValueBool(true), nbconfig::ValueBool(true), nbconfig::ValueBool(true),
                                    nbconfig::ValueBool(true), nbconfig::ValueBool(true), nbconfig::ValueBool(true), nbconfig::ValueBool(true),
                                    nbconfig::ValueBool(true)};
  nbconfig::ValueBool EGD{false};
  nbconfig::ValueBool ENSLO{false};
  nbconfig::ValueBool TSS{false};
  ValueOrderEntrySetFlags ENME;
  ValueOrderEntrySetFlags ENQE;
  ValueOrderEntrySetFlags ENL;
  ValueOrderEntrySetFlags ENC;
  ValueOrderEntrySetFlags ENAO;
  nbconfig::ValueAtomicSet<std::string> MARKETSFILTEREDOUT{std::set<std::string>{}};

  // Registers every member with the embed (style keys only when asked), in storage order.
  void RegisterKeys(frame::ConfigEmbed& embed, bool withStyle);
  // The configuration's order entry colours as the ticket's own background, field, text, buy
  // and sell colours: what a ticket starts with before settings of its own are loaded.
  void TakeConfiguredColours(const nbconfig::QVConfigWindows& windows);
  // Fonts, side-colour switch and side colour sets into the style record, and back; the
  // import writes only what differs.
  void ExportStyle(nbconfig::OEUIStyle& style) const;
  void ImportStyle(const nbconfig::OEUIStyle& style);
  // The ticket's whole look in a named style: the order entry part as above, the control font
  // as the columned part's body font and the five colours as the chart part's background,
  // foreground, text, up and down colours (the parts the grid windows' same keys use). Font
  // sizes of 0 (fitted to the window) are not exported, and sizes that are not above 0 are
  // not imported.
  void ExportStyle(nbconfig::StyleSpec& style) const;
  void ImportStyle(const nbconfig::StyleSpec& style);
};

// The popup's settings when no popup window exists. Its style hooks take the style section's
// record (StyleSpec), as every window's do.
class no_wnd_popup_config_embed : public frame::ConfigEmbed, public oe_config_values {
 public:
  // Loads the last of the stored texts, when there are any.
  explicit no_wnd_popup_config_embed(const std::vector<std::string>& storedTexts);
  // As above, over the configuration's order entry colours (none: the built-in ones).
  no_wnd_popup_config_embed(const nbconfig::QVConfigWindows* windows, const std::vector<std::string>& storedTexts);
  void ReadStyle(void* style) override;
  void WriteStyle(const void* style) override;
};

}  // namespace nbui::orderentry
