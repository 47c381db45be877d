/*
 * Carries the current order entry values and field definitions onto whichever controls are
 * present, redoing a part only when what it shows may have changed. One pass object compares the
 * values with two snapshots and the parameters with the last applied ones, then runs its parts in
 * turn over combos, drops, spins and buttons, skipping null controls. Within a part the
 * definition, such as items or caption, goes on before the value, and a new definition makes the
 * value be checked or set again. The snapshots and applied parameters are renewed only after all
 * parts have run.
 */
#include "Business/orderentry/OrderEntryApply.h"

#include "config/StyleText.h"
#include "runtime/TextHelpers.h"

using nbconfig::MixColor;

using nbrt::ParseDuration;

namespace nborderentry {

namespace {

bool SameNumberField(const OrderEntryNumberSpec& a, const OrderEntryNumberSpec& b) {
  return a.label == b.label && a.minimum == b.minimum && a.maximum == b.maximum && a.step == b.step &&
         a.increment == b.increment && a.defaultText == b.defaultText;
}

bool SameSizeField(const OrderEntrySizeSpec& a, const OrderEntrySizeSpec& b) {
  return a.label == b.label && a.minimum == b.minimum && a.maximum == b.maximum && a.step == b.step &&
         a.increment == b.increment && a.defaultText == b.defaultText;
}

std::string TifText(const OrderEntryTIFTable& t, int32_t code) {
  auto it = t.byCode.find(code);
  return it == t.byCode.end() ? std::string() : it->second;
}

// One pass of the settings onto the controls: each part is redone only where what it shows
// changed since the last pass (everything on the first).
class SettingsPass {
 public:
  // Holds references into state, not copies, so the snapshots and applied parameters must stay
  // untouched until the last part has run. While filledOnce is false, each of the change tests
  // below is true.
  SettingsPass(OrderEntryStateMachine& state, const OrderEntryControls& controls)
      : fresh(!state.filledOnce),
        v(state.current),
        s1(state.snapshot1),
        s2(state.snapshot2),
        p(state.params),
        a(state.appliedParams),
        c(controls) {
    sidesChanged = fresh || p.buy.shown != a.buy.shown || p.close.shown != a.close.shown ||
                   p.sell.shown != a.sell.shown || p.shortSell.shown != a.shortSell.shown;
    // Showing or hiding a side rebuilds the combo's items, so it counts as a change of side too:
    // the selection has to be checked again.
    sideChanged = sidesChanged || Changed(&OrderEntryDefaults::side);
    tifChanged = fresh || p.tif.byCode != a.tif.byCode || p.tif.snapMode != a.tif.snapMode ||
                 p.tif.label != a.tif.label;
  }

  void SideCombo();
  void Dvp();
  void ListCombos();
  void NumberCombos();
  void TifCombo();
  void SymbolDrop();
  void ListDrops();
  void SpinsAndReferences();
  void TifDrop();
  void SideButtons();

 private:
  template <class M>
  bool Changed(M member) const {
    // A value that differs from either snapshot counts as changed. The pass leaves both equal to
    // the current values, so writing a different value into just one of them is enough to have
    // that field shown again.
    return fresh || v.*member != s1.*member || v.*member != s2.*member;
  }
  template <class M>
  bool NumberChanged(M member) const {
    return fresh || !SameNumberField(p.*member, a.*member);
  }
  template <class M>
  bool SizeChanged(M member) const {
    return fresh || !SameSizeField(p.*member, a.*member);
  }
  template <class M>
  bool ListChanged(M member) const {
    return fresh || p.*member != a.*member;
  }

  const bool fresh;
  const OrderEntryDefaults& v;
  const OrderEntryDefaults& s1;
  const OrderEntryDefaults& s2;
  // Not const: the pass writes the side items' indexes and the reference prices into the
  // parameters, and the final copy carries them into appliedParams.
  OrderEntryParams& p;
  const OrderEntryParams& a;
  const OrderEntryControls& c;
  bool sidesChanged = false, sideChanged = false, tifChanged = false;
};

void SettingsPass::SideCombo() {
  if (c.sideCombo) {
    if (sidesChanged) {
      c.sideCombo->ClearItems();
      const struct {
        OrderEntryParams::SideButton* button;
        const char* text;
        int32_t id;
        uint32_t colour;
      } sides[] = {{&p.buy, "Buy", 18625, 0x00FF00},
                   {&p.close, "Close", 18626, 0x00C800},
                   {&p.sell, "Sell", 18627, 0x0000FF},
                   {&p.shortSell, "Short", 18628, 0x0000C8}};
      for (const auto& side : sides) {
        // AddItem's result is kept as the index for Select below; positions are not fixed, since a
        // hidden side adds no item.
        if (side.button->shown) side.button->item = c.sideCombo->AddItem(side.text, side.id, side.colour);
      }
    }
    // Selects only when the combo stands on another side. A side other than B, C, S or T gives -1
    // and leaves the selection alone.
    if (sideChanged && SelectedSide(p, *c.sideCombo) != v.side) {
      const int32_t index = v.side == 'B'   ? p.buy.item
                            : v.side == 'C' ? p.close.item
                            : v.side == 'S' ? p.sell.item
                            : v.side == 'T' ? p.shortSell.item
                                            : -1;
      if (index >= 0) c.sideCombo->Select(index);
    }
  }
}

// Delivery versus payment.
void SettingsPass::Dvp() {
  const bool dvpShownChanged = fresh || p.dvpShown != a.dvpShown;
  if (c.dvpCheck) {
    if (dvpShownChanged) c.dvpCheck->Enable(p.dvpShown);
    if (dvpShownChanged || Changed(&OrderEntryDefaults::dvpConfirm)) {
      // While the choice is not offered the box is unchecked, even if the value is 'Y'.
      c.dvpCheck->SetChecked(p.dvpShown && v.dvpConfirm == 'Y');
    }
  }
}

// The comment, order type and route combos.
void SettingsPass::ListCombos() {
  // The comments are held as plain strings; building list specs from the new and the applied ones
  // lets them be compared and applied like the other lists.
  OrderEntryListSpec comments;
  for (const std::string& t : p.dvpComments) comments.Add(t);
  OrderEntryListSpec appliedComments;
  for (const std::string& t : a.dvpComments) appliedComments.Add(t);
  if (c.dvpCommentsCombo) {
    if (fresh || comments != appliedComments) ApplyToCombo(comments, *c.dvpCommentsCombo);
    if (fresh || comments != appliedComments || Changed(&OrderEntryDefaults::dvpComments)) {
      SetTextIfChanged(*c.dvpCommentsCombo, v.dvpComments);
    }
  }
  if (c.orderTypeCombo) {
    const bool pc = ListChanged(&OrderEntryParams::orderType);
    if (pc) ApplyToCombo(p.orderType, *c.orderTypeCombo);
    if (pc || Changed(&OrderEntryDefaults::orderType)) SetTextIfChanged(*c.orderTypeCombo, v.orderType);
  }
  if (c.routeCombo) {
    const bool pc = ListChanged(&OrderEntryParams::route);
    if (pc) ApplyToCombo(p.route, *c.routeCombo);
    if (pc || Changed(&OrderEntryDefaults::route)) SetTextIfChanged(*c.routeCombo, v.route);
  }
}

void SettingsPass::NumberCombos() {
  // Ties each combo to its definition and its value through member pointers, so one loop serves
  // them all and a further field needs only another entry.
  const struct {
    OENumberCombo* combo;
    OrderEntryNumberSpec OrderEntryParams::*field;
    double OrderEntryDefaults::*value;
  } numberCombos[] = {{c.priceCombo, &OrderEntryParams::price, &OrderEntryDefaults::price},
                      {c.secondaryCombo, &OrderEntryParams::secondaryPrice, &OrderEntryDefaults::secondaryPrice},
                      {c.unitValueCombo, &OrderEntryParams::commission, &OrderEntryDefaults::unitValue},
                      {c.totalValueCombo, &OrderEntryParams::total, &OrderEntryDefaults::totalValue}};
  for (const auto& n : numberCombos) {
    if (!n.combo) continue;
    const bool pc = NumberChanged(n.field);
    if (pc) n.combo->ApplyToCombo(p.*n.field);
    if (pc || Changed(n.value)) SetSpinNumberIfChanged(*n.combo, v.*n.value);
  }
  const struct {
    OENumberCombo* combo;
    OrderEntrySizeSpec OrderEntryParams::*field;
    int32_t OrderEntryDefaults::*value;
  } sizeCombos[] = {{c.sizeCombo, &OrderEntryParams::size, &OrderEntryDefaults::size},
                    // Mend: the display size takes its own definition; the size's captioned it
                    // "Shares" and refused 0 ("Hidden").
                    {c.displaySizeCombo, &OrderEntryParams::displaySize, &OrderEntryDefaults::displaySize}};
  for (const auto& n : sizeCombos) {
    if (!n.combo) continue;
    const bool pc = SizeChanged(n.field);
    if (pc) n.combo->ApplyToCombo(p.*n.field);
    if (pc || Changed(n.value)) SetSpinIntIfChanged(*n.combo, v.*n.value);
  }
}

void SettingsPass::TifCombo() {
  if (c.tifCombo) {
    if (tifChanged) {
      ApplyControlStyle(p.tif.label, p.tif.flags, *c.tifCombo);
      // A combo that keeps its items gets just the new label and flags.
      if (!c.tifCombo->KeepsItems()) {
        c.tifCombo->ClearItems();
        for (const auto& [code, text] : p.tif.byCode) c.tifCombo->AddItem(text, false);
      }
    }
    // The text is rewritten only if what EditChoiceFlags reads from the combo differs from the
    // value, so a text that already stands for it is left alone. A code missing from the table
    // gives an empty text.
    if ((tifChanged || Changed(&OrderEntryDefaults::tifSeconds)) &&
        EditChoiceFlags(p.tif.byText, c.tifCombo) != v.tifSeconds) {
      c.tifCombo->SetText(TifText(p.tif, v.tifSeconds));
    }
  }
}

void SettingsPass::SymbolDrop() {
  if (c.symbolDrop) {
    const bool pc = fresh || p.symbolLabel != a.symbolLabel;
    if (pc && c.symbolLabel) SetTextIfChanged(*c.symbolLabel, p.symbolLabel);
    if (pc || Changed(&OrderEntryDefaults::secondSymbol)) c.symbolDrop->Select(v.secondSymbol);
  }
}

// The order type and route drops.
void SettingsPass::ListDrops() {
  if (c.orderTypeDrop) {
    const bool pc = ListChanged(&OrderEntryParams::orderType);
    if (pc) ApplyToDrop(p.orderType, *c.orderTypeDrop, c.orderTypeLabel);
    if (pc || Changed(&OrderEntryDefaults::orderType)) c.orderTypeDrop->Select(v.orderType);
  }
  if (c.routeDrop) {
    const bool pc = ListChanged(&OrderEntryParams::route);
    if (pc) ApplyToDrop(p.route, *c.routeDrop, c.routeLabel);
    // The order type counts too, because it decides whether the route's market alias or the route
    // itself is the second argument. Without this test, a switch between a plain and another order
    // type would leave the old choice in place.
    if (pc || Changed(&OrderEntryDefaults::route) || Changed(&OrderEntryDefaults::orderType)) {
      const bool plain = IsPlainOrderType(v.orderType);
      c.routeDrop->SelectItem(v.route, plain && c.marketAlias ? c.marketAlias(v.route) : v.route);
    }
  }
}

// The spins and the bid and ask reference texts.
void SettingsPass::SpinsAndReferences() {
  const struct {
    OENumberSpin* spin;
    OETextControl* label;
    OrderEntryNumberSpec OrderEntryParams::*field;
    double OrderEntryDefaults::*value;
  } numberSpins[] = {{c.priceSpin, c.priceLabel, &OrderEntryParams::price, &OrderEntryDefaults::price},
                     {c.secondarySpin, c.secondaryLabel, &OrderEntryParams::secondaryPrice,
                      &OrderEntryDefaults::secondaryPrice},
                     {c.unitValueSpin, c.unitValueLabel, &OrderEntryParams::commission, &OrderEntryDefaults::unitValue},
                     {c.totalValueSpin, c.totalValueLabel, &OrderEntryParams::total, &OrderEntryDefaults::totalValue}};
  for (const auto& n : numberSpins) {
    if (!n.spin) continue;
    const bool pc = NumberChanged(n.field);
    if (pc) n.spin->ResetEdit(p.*n.field, n.label);
    if (pc || Changed(n.value)) ApplyNumberSpec(p.*n.field, *n.spin, v.*n.value);
  }
  const struct {
    OETextControl* text;
    OETextControl* label;
    const std::string& caption;
    double OrderEntryDefaults::*value;
    double lastShown;
  } references[] = {{c.bidText, c.bidLabel, p.bidLabel, &OrderEntryDefaults::bidReference, a.bidReference},
                    {c.askText, c.askLabel, p.askLabel, &OrderEntryDefaults::askReference, a.askReference}};
  for (const auto& r : references) {
    if (!r.text) continue;
    // A last shown price of 0 always counts as changed, so the texts are checked on every pass
    // until a non-zero price has been recorded. With 10.25 recorded and 10.25 current, nothing is
    // done unless a snapshot differs.
    const bool pc = fresh || r.lastShown != v.*r.value || r.lastShown == 0;
    if (pc && r.label) SetTextIfChanged(*r.label, r.caption);
    if (pc || Changed(r.value)) SetTextIfChanged(*r.text, OENumberText(v.*r.value));
  }
  // The final copy into appliedParams turns these into the lastShown values of the next pass. They
  // are recorded even when there are no reference texts to show them.
  p.bidReference = v.bidReference;
  p.askReference = v.askReference;
  const struct {
    OENumberSpin* spin;
    OETextControl* label;
    OrderEntrySizeSpec OrderEntryParams::*field;
    int32_t OrderEntryDefaults::*value;
  } sizeSpins[] = {{c.sizeSpin, c.sizeLabel, &OrderEntryParams::size, &OrderEntryDefaults::size},
                   {c.displaySizeSpin, c.displaySizeLabel, &OrderEntryParams::displaySize,
                    &OrderEntryDefaults::displaySize}};
  for (const auto& n : sizeSpins) {
    if (!n.spin) continue;
    const bool pc = SizeChanged(n.field);
    if (pc) n.spin->ResetEdit(p.*n.field, n.label);
    if (pc || Changed(n.value)) ApplySizeSpec(p.*n.field, *n.spin, v.*n.value);
  }
}

void SettingsPass::TifDrop() {
  if (c.tifDrop) {
    if (tifChanged) {
      if (c.tifLabel) SetTextIfChanged(*c.tifLabel, p.tif.label);
      std::vector<OEDropItem> items;
      int32_t id = 1;
      // Each item has a running id from 1, the text to show, and the code as its key, from which
      // the selection is read back below.
      for (const auto& [code, text] : p.tif.byCode) items.push_back({id++, text, std::to_string(code)});
      c.tifDrop->SetItems(std::move(items));
    }
    if (tifChanged || Changed(&OrderEntryDefaults::tifSeconds)) {
      const int32_t read = ParseDuration(c.tifDrop->SelectedKey());
      // A code missing from the table falls back to the drop's own selection, looked up by its
      // key; if that is unknown too, the empty text is selected.
      c.tifDrop->Select(p.tif.byCode.count(v.tifSeconds) ? TifText(p.tif, v.tifSeconds) : TifText(p.tif, read));
    }
  }
}

void SettingsPass::SideButtons() {
  // The colours and fonts in c are not compared, so new ones reach the buttons with the next
  // change of side or a fresh pass.
  if (sideChanged && (c.buyButton || c.sellButton || c.sendButton)) {
    const bool buying = !IsSellSideChar(v.side);
    const uint32_t sideColour = buying ? c.buyColour : c.sellColour;
    // Only solid buttons with emphasis tell the two sides apart. Otherwise both get the same plain
    // font and neither is focused, which also undoes an earlier emphasis.
    if (!(c.solidButtons && c.emphasis)) {
      if (c.sendButton) c.sendButton->SetButtonStyle(c.textColour, sideColour);
      for (OESideButton* b : {c.buyButton, c.sellButton}) {
        if (!b) continue;
        b->SetFocused(false);
        b->SetFont(c.buttonFace, c.buttonPoints, c.buttonBold, c.buttonItalic, false);
        b->SetTextColour(c.textColour);
      }
    } else {
      if (c.sendButton) c.sendButton->SetDefaultButtonStyle(c.textColour, sideColour);
      OESideButton* own = buying ? c.buyButton : c.sellButton;
      OESideButton* other = buying ? c.sellButton : c.buyButton;
      const uint32_t otherColour = buying ? c.sellColour : c.buyColour;
      if (own) {
        own->SetFocused(true);
        // Bold and italic are inverted rather than set, so the chosen side stands out whatever the
        // base font is. At 10 points it gets 10.5 and the other side 9.5.
        own->SetFont(c.buttonFace, c.buttonPoints * 1.05, !c.buttonBold, !c.buttonItalic, true);
        own->SetTextColour(c.textColour);
      }
      if (other) {
        other->SetFocused(false);
        other->SetFont(c.buttonFace, c.buttonPoints * 0.95, c.buttonBold, c.buttonItalic, false);
        other->SetTextColour(MixColor(0.3, otherColour, c.textColour));
      }
    }
  }
}

}  // namespace

void ApplyOrderEntrySettings(OrderEntryStateMachine& state, const OrderEntryControls& c) {
  SettingsPass pass(state, c);
  pass.SideCombo();
  pass.Dvp();
  pass.ListCombos();
  pass.NumberCombos();
  pass.TifCombo();
  pass.SymbolDrop();
  pass.ListDrops();
  pass.SpinsAndReferences();
  pass.TifDrop();
  pass.SideButtons();
  // Comes last, since the parts compare against these. Copied earlier, they would hide the changes
  // from the parts still to run, whose controls would keep their old contents.
  state.snapshot2 = state.current;
  state.snapshot1 = state.current;
  state.appliedParams = state.params;
}

}  // namespace nborderentry
