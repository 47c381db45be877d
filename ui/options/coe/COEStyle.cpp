// The complex order entry's style: three fonts and nine colours into every control, the
// three derived colours, and the price boxes recoloured by the price mode.
#include <cmath>

#include "ui/controls/EditRadio.h"
#include "ui/controls/EditSpin.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/Units.h"
#include "ui/draw/ClickText.h"
#include "ui/pictures/ClosePic.h"
#include "ui/frame/main/Level1Bar.h"
#include "ui/options/coe/COEInternal.h"
#include "ui/options/coe/NBComplexOptionOrderEntryImpl.h"

using nbui::frame::Level1Bar;

using nbconfig::ValueRgb;
using plat::CFont;
using nbui::draw::ClickText;
using nbui::draw::InterpolateColor;
using nbui::controls::EditDrop;
using nbui::controls::EditSpin;
using nbui::controls::GetFont;
using nbui::controls::PointsToPixelsDirect;
using nbui::controls::QVResources;

namespace nbui::options {

namespace {

COLORREF Colour(const ValueRgb& v) { return static_cast<COLORREF>(v.value.value); }

}  // namespace

// Computes the pixel sizes and hands the fonts to the bar, editors and buttons. The controls are
// used without a null test, so the constructor must have made them before this runs.
void NBComplexOptionOrderEntryImpl::ApplyFonts() {
  const int h = PointsToPixelsDirect(textFontSize.Points());
  fontPixels = h;
  // Both casts cut the fraction: with h = 16 the large size is 19 (from 19.2) and the small one 12
  // (from 12.8).
  largePixels = static_cast<int32_t>(h * 1.2);
  smallPixels = static_cast<int32_t>(h * 0.8);
  const std::string& face = textFontFace.value;
  textFont = GetFont(face, h, textFontBold.value, textFontItalic.value, false);
  labelFont = GetFont(labelFontFace.value, PointsToPixelsDirect(labelFontSize.Points()), labelFontBold.value,
                      labelFontItalic.value, false);
  headerFont = GetFont(headerFontFace.value, PointsToPixelsDirect(headerFontSize.Points()), headerFontBold.value,
                       headerFontItalic.value, false);
  // The editors take the style's face and size but not its bold and italic settings; those two
  // reach textFont alone. Weight inside the controls is fixed by their role.
  CFont* regular = GetFont(face, h, false, false, false);
  CFont* bold = GetFont(face, h, true, false, false);
  CFont* largeBold = GetFont(face, largePixels, true, false, false);
  CFont* large = GetFont(face, largePixels, false, false, false);
  CFont* small = GetFont(face, smallPixels, false, false, false);
  CFont* smallBold = GetFont(face, smallPixels, true, false, false);
  // The bar held here comes first, then the window's own; with neither, the block is skipped.
  // ApplyCOEStyle finds its bar by the same rule, so keep the two alike.
  if (Level1Bar* bar = level1Bar ? level1Bar : window ? window->GetLevel1Bar() : nullptr) {
    bar->font = QVResources::TextFontOf(textFont);
  }
  symbolDrop->SetFont(largeBold, largeBold);
  for (EditSpin* s : {quantitySpin.get(), priceSpin.get(), stopPriceSpin.get(), equityPriceSpin.get()}) s->SetFont(regular);
  for (EditDrop* d : {tifDrop.get(), routeDrop.get(), orderTypeDrop.get(), equitySideDrop.get(), equitySharesDrop.get()})
    d->SetFont(regular, bold);
  for (int i = 0; i < MaxLegs; ++i) {
    for (EditDrop* d : {legTypeDrops[i].get(), legExpirationDrops[i].get(), legStrikeDrops[i].get(),
                        legContractDrops[i].get(), legSideDrops[i].get()})
      d->SetFont(regular, bold);
    legRatioSpins[i]->SetFont(regular);
    legPriceSpins[i]->SetFont(regular);
  }
  savedSpreadDrop->SetFont(small, smallBold);
  strategyDrop->SetFont(small, smallBold);
  orderModeRadio->SetFont(small);
  // ClickText takes a TextFont and the editors a CFont, hence the conversion for the buttons.
  const auto* largeText = QVResources::TextFontOf(large);
  const auto* smallText = QVResources::TextFontOf(small);
  for (ClickText* b : {cancelOrderButton.get(), goButton.get()}) b->font = largeText;
  for (ClickText* b : {resetButton.get(), reverseButton.get(), equityLegButton.get(), saveAsButton.get()})
    b->font = smallText;
}

// Works from general to special: fonts, derived colours, one colour set for every control, then
// the exceptions for price mode and enabled state. The exceptions must stay after the SetColors
// calls, which would otherwise paint over them.
void NBComplexOptionOrderEntryImpl::ApplyCOEStyle() {
  ApplyFonts();
  const COLORREF bg = Colour(backColor), fg = Colour(foreColor), tc = Colour(textColor), good = Colour(goodColor),
                 bad = Colour(badColor);
  if (Level1Bar* bar = level1Bar ? level1Bar : window ? window->GetLevel1Bar() : nullptr) {
    bar->upColour = good;
    bar->downColour = bad;
    bar->textColour = tc;
    bar->Draw();
  }
  // 2. Derived colours.
  labelColor = InterpolateColor(0.5, fg, tc);
  // The weights are 144/255 (about 0.56) and 164/255 (about 0.64) between the text and background
  // colours. Both results must be ready before the price boxes, lists and buttons below use them.
  disabledColor = InterpolateColor(144.0 / 255.0, tc, bg);
  plainPriceColor = InterpolateColor(164.0 / 255.0, tc, bg);
  // 3. Every control's text, background and frame.
  symbolDrop->SetColors(tc, fg, bg);
  for (EditSpin* s : {quantitySpin.get(), priceSpin.get(), stopPriceSpin.get(), equityPriceSpin.get()})
    s->SetColors(tc, fg, bg);
  for (EditDrop* d : {tifDrop.get(), routeDrop.get(), orderTypeDrop.get(), savedSpreadDrop.get(), strategyDrop.get(),
                      equitySideDrop.get(), equitySharesDrop.get()})
    d->SetColors(tc, fg, bg);
  // 4. The mode radio.
  orderModeRadio->SetOptions({{coentry::kSingle, "Single", good, tc}, {coentry::kMultiple, "Multiple", good, tc}});
  orderModeRadio->SetColors(fg, tc, bg);
  // 5. The price boxes by the price mode.
  const bool single = legRowLimit == 1;
  // First pass, for both entry modes. With derived prices the net price is greyed just for a
  // single leg that is not a stop order; with prices not derived both boxes are greyed.
  if (pricesDerived) {
    equityPriceSpin->SetTextColor(tc);
    priceSpin->SetTextColor(single && !orderIsStop ? disabledColor : tc);
  } else {
    priceSpin->SetTextColor(disabledColor);
    equityPriceSpin->SetTextColor(disabledColor);
  }
  // Second pass, single leg only, overriding the first. Stop is tested before market, so an order
  // with both flags follows the stop rule. A limit order with prices not derived gets its equity
  // price back in the full text colour.
  if (single) {
    if (orderIsStop) {
      if (priceEditArmed) equityPriceSpin->SetTextColor(plainPriceColor);
    } else if (orderIsMarket) {
      equityPriceSpin->SetTextColor(plainPriceColor);
    } else if (!pricesDerived) {
      equityPriceSpin->SetTextColor(tc);
    }
  }
  // 6. The saved spread and strategy lists.
  savedSpreadDrop->SetTextColor(savedSpreadCount > 0 ? tc : disabledColor);
  // A mask of zero and a mask with all bits set both draw the list greyed; any mask between them,
  // or a strategy being applied, gives the full text colour.
  strategyDrop->SetTextColor(applyingStrategy || (strategyMask != 0 && strategyMask != 0xFFFFFFFFu) ? tc
                                                                                                   : disabledColor);
  // 7. Buttons.
  cancelOrderButton->SetButtonStyle(tc, fg, false);
  goButton->SetButtonStyle(tc, fg, false);
  for (ClickText* b : {resetButton.get(), reverseButton.get(), equityLegButton.get(), saveAsButton.get()})
    b->SetButtonStyle(tc, fg, true);
  cancelOrderButton->colour = tc;
  // SetButtonStyle has just run for these buttons, so the enabled state is put on top of it here.
  goButton->colour = goEnabled ? tc : disabledColor;
  saveAsButton->colour = saveEnabled ? tc : disabledColor;
  // 8. The rows' close mark.
  legButtonPicture = std::make_shared<nbui::pictures::ClosePic>(0xFF000000u | tc, 0.25);
  // 9. The rows.
  for (int i = 0; i < MaxLegs; ++i) {
    for (EditDrop* d : {legTypeDrops[i].get(), legExpirationDrops[i].get(), legStrikeDrops[i].get(),
                        legContractDrops[i].get(), legSideDrops[i].get()})
      d->SetColors(tc, fg, bg);
    legRatioSpins[i]->SetColors(tc, fg, bg);
    legPriceSpins[i]->SetColors(tc, fg, bg);
    legButtons[i]->SetButtonStyle(tc, fg, true);
    // All rows share the one picture made above, so a colour change means a new picture handed to
    // each button.
    legButtons[i]->SetImage(legButtonPicture);
    EditSpin& price = *legPriceSpins[i];
    // Same cases as the equity price box, but greyed with disabledColor in place of
    // plainPriceColor. Where no case applies, such as a stop order with priceEditArmed false, the
    // text colour from SetColors stays.
    if (single) {
      if (orderIsStop) {
        if (priceEditArmed) price.SetTextColor(disabledColor);
      } else if (orderIsMarket) {
        price.SetTextColor(disabledColor);
      } else if (!pricesDerived) {
        price.SetTextColor(tc);
      }
    } else {
      // With several legs the row prices follow pricesDerived alone; the order type plays no part.
      price.SetTextColor(pricesDerived ? tc : disabledColor);
    }
  }
}

}  // namespace nbui::options
