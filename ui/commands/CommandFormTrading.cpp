#include "ui/commands/CommandFormTrading.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "commands/CommandTradingSimple.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/WinControls.h"
#include "runtime/DpiPoints.h"
#include "runtime/TextHelpers.h"
#include "ui/commands/CommandFormTemplates.h"
#include "ui/draw/DEText.h"

using nbconfig::CommandSize;

using plat::CControlWnd;
using plat::CRect;
using plat::CWnd;
using plat::DTN_DATETIMECHANGE;
using plat::EM_SCROLLCARET;
using plat::NMHDR;
using plat::POINT;
using plat::RECT;
using plat::SB_ENDSCROLL;
using nbui::draw::DEText;
using nbnet::Service;
using nbui::controls::FormLayout;
using nbui::controls::QVCheckBox;
using nbcommands::CommandTrading;
using nbcommands::CommandTradingSimple;

using nbui::settings::QVTabFormWithTabs2;

namespace nbui::commands {

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::ParseDouble;

namespace {

const std::vector<std::string> kCloseoutLabels = {"Full pos", "Up to tier", "1/2 pos", "1/4 pos"};
const std::vector<double> kCloseoutValues = {1.0, 0.0, 0.5, 0.25};
const std::vector<std::string> kTierLabels = {"1/4", "1/2", "1", "2", "3"};
const std::vector<double> kTierValues = {0.25, 0.5, 1.0, 2.0, 3.0};

std::string ThreeDecimals(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

}  // namespace

CommandFormTrading::State::State(std::shared_ptr<CommandTrading> command, COLORREF background)
    : command(std::move(command)),
      confirmYes(0xFFFFFF, background, 0, false),
      confirmNo(0xFFFFFF, background, 0, false),
      withCloseout(0xFFFFFF, background, 0, false),
      withTiers(0xFFFFFF, background, 0, false),
      withQuantityRadio(0xFFFFFF, background, 0, false),
      noTiers(0xFFFFFF, background, 0, false),
      noQuantityRadio(0xFFFFFF, background, 0, false),
      closeoutList(0xFFFFFF, 0x000000),
      withTierList(0xFFFFFF, 0x000000),
      noTierList(0xFFFFFF, 0x000000),
      withQuantity("0123456789"),
      noQuantity("0123456789"),
      throughEdit("0123456789.-", ".", "-"),
      tifFont{"Arial", DpiPoints::ToPixels(12), 400, false, false} {
  tifLabel = std::make_shared<DEText>("", POINT{0, 0}, &tifFont, 0x80FFFF);
}

CommandFormTrading::CommandFormTrading(std::shared_ptr<FormLayout> layout, std::shared_ptr<CommandTrading> command,
                                       QVTabFormWithTabs2* owner)
    : CommandForm(commandforms::RegisterTradingTemplate(), std::move(layout), command, owner),
      state(std::make_unique<State>(command, GetBackgroundColor())) {
  State& s = *state;
  const std::pair<UINT, CWnd*> controls[] = {
      {kConfirmYes, &s.confirmYes},     {kConfirmNo, &s.confirmNo},       {kTifPicker, &s.tifPicker},
      {kWithCloseout, &s.withCloseout}, {kWithTiers, &s.withTiers},       {kWithQuantityRadio, &s.withQuantityRadio},
      {kCloseoutList, &s.closeoutList}, {kWithTierList, &s.withTierList}, {kWithQuantity, &s.withQuantity},
      {kNoTiers, &s.noTiers},           {kNoQuantityRadio, &s.noQuantityRadio}, {kNoTierList, &s.noTierList},
      {kNoQuantity, &s.noQuantity},     {kThroughEdit, &s.throughEdit},   {kThroughSpin, &s.throughSpin},
  };
  for (const auto& [id, control] : controls) SetControlObject(static_cast<int>(id), control);

  // The size radios and the quantities apply at once; the confirm radios and the lists reach
  // the command when the form is saved.
  boolRadios.Add({&s.confirmYes, &s.confirmNo}, &s.confirm, {true, false});
  longRadios.Add({&s.withCloseout, &s.withTiers, &s.withQuantityRadio}, &s.withKind, {0, 1, 2},
                 {{&s.withCloseout, {&s.closeoutList}},
                  {&s.withTiers, {&s.withTierList}},
                  {&s.withQuantityRadio, {&s.withQuantity}}});
  longRadios.Add({&s.noTiers, &s.noQuantityRadio}, &s.noKind, {1, 2},
                 {{&s.noTiers, {&s.noTierList}}, {&s.noQuantityRadio, {&s.noQuantity}}});
  doubleCombos.Add(&s.closeoutList, &s.closeoutFraction, kCloseoutValues, kCloseoutLabels, false);
  doubleCombos.Add(&s.withTierList, &s.withTiersValue, kTierValues, kTierLabels, false);
  doubleCombos.Add(&s.noTierList, &s.noTiersValue, kTierValues, kTierLabels, false);
  longEdits.Add(&s.withQuantity, &s.withQuantityValue, true);
  longEdits.Add(&s.noQuantity, &s.noQuantityValue, true);
  tifs.Add(&s.tifPicker, &s.tif, s.tifLabel);
  Service().AddElement(s.tifLabel);
}

CommandFormTrading::~CommandFormTrading() = default;

void CommandFormTrading::AddCaption(const char* text, int x, int y) {
  RECT r{x, y, x, y};
  MapDialogRect(&r);
  captions.push_back(std::make_shared<DEText>(text, POINT{r.left, r.top}, &state->tifFont, 0xFFFFFF));
  Service().AddElement(captions.back());
}

void CommandFormTrading::LoadFromCommand() {
  State& s = *state;
  CommandTrading& c = *s.command;
  s.confirm.Set(c.Confirm(), true);
  const CommandSize& with = c.ClosingSize();
  s.withKind.Set(with.kind, true);
  if (with.kind == 0) s.closeoutFraction.Set(with.amount, true);
  if (with.kind == 1) s.withTiersValue.Set(with.amount, true);
  if (with.kind == 2) s.withQuantityValue.Set(static_cast<long>(with.amount), true);
  const CommandSize& without = c.OpeningSize();
  s.noKind.Set(without.kind, true);
  if (without.kind == 1) s.noTiersValue.Set(without.amount, true);
  if (without.kind == 2) s.noQuantityValue.Set(static_cast<long>(without.amount), true);
  s.through.Set(c.Through(), true);
  s.tif.Set(c.TimeInForce(), true);
  CommandForm::LoadFromCommand();
}

void CommandFormTrading::SaveToCommand() {
  State& s = *state;
  CommandTrading& c = *s.command;
  c.SetConfirm(s.confirm.value);
  const auto withAmount = [&s](long kind) -> double {
    if (kind == 0) return s.closeoutFraction.value;
    if (kind == 1) return s.withTiersValue.value;
    if (kind == 2) return static_cast<double>(s.withQuantityValue.value);
    return 0;
  };
  const auto noAmount = [&s](long kind) -> double {
    if (kind == 1) return s.noTiersValue.value;
    if (kind == 2) return static_cast<double>(s.noQuantityValue.value);
    return 0;
  };
  c.SetClosingSize(CommandSize(static_cast<int32_t>(s.withKind.value), withAmount(s.withKind.value)));
  c.SetOpeningSize(CommandSize(static_cast<int32_t>(s.noKind.value), noAmount(s.noKind.value)));
  c.SetTimeInForce(s.tif.value);
  c.SetThrough(s.through.value);
}

BOOL CommandFormTrading::OnInitDialog() {
  CommandForm::OnInitDialog();
  State& s = *state;
  s.tifPicker.SetFormat("HH:mm:ss");
  if (fixedFont) s.throughEdit.SetFont(fixedFont);
  const int range = GetThroughRange();
  s.throughSpin.SetRange32(0, 2 * range);
  s.throughSpin.SetBuddy(&s.throughEdit);
  for (QVCheckBox* b : {&s.confirmYes, &s.confirmNo, &s.withCloseout, &s.withTiers, &s.withQuantityRadio, &s.noTiers,
                        &s.noQuantityRadio})
    b->radio = true;
  for (CControlWnd* w : std::initializer_list<CControlWnd*>{&s.closeoutList, &s.withTierList, &s.noTierList, &s.withQuantity,
                                              &s.noQuantity})
    if (boldLabelFont) w->SetFont(boldLabelFont);
  s.withQuantity.SetLimitText(6);
  s.noQuantity.SetLimitText(6);
  const int position = static_cast<int>(s.through.value * 1000) + range;
  s.throughSpin.SetPos32(position);
  s.lastThroughText = ThreeDecimals((position - range) / 1000.0);
  s.throughEdit.SetWindowText(s.lastThroughText.c_str());
  CRect picker;
  s.tifPicker.GetWindowRect(&picker);
  ScreenToClient(&picker);
  s.tifLabel->Place(RECT{picker.left, picker.top - picker.Height(), picker.right, picker.top});
  AddCaption("Popup / Confirm", 4, 16);
  AddCaption("Through", 4, 62);
  AddCaption("With Position", 74, 16);
  AddCaption("Without Position", 74, 56);
  return TRUE;
}

BOOL CommandFormTrading::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  switch (HIWORD(wParam)) {
    case BN_CLICKED:
      if (id == kConfirmNo || id == kConfirmYes || id == kWithCloseout || id == kWithQuantityRadio ||
          id == kNoQuantityRadio || id == kWithTiers || id == kNoTiers) {
        OnRadioClicked(id);
        return TRUE;
      }
      break;
    case CBN_SELCHANGE:
      if (id == kCloseoutList || id == kWithTierList || id == kNoTierList) {
        OnComboSelChange(id);
        return TRUE;
      }
      break;
    case EN_CHANGE:
      if (id == kWithQuantity || id == kNoQuantity) {
        OnEditChanged(id);
        return TRUE;
      }
      if (id == kThroughEdit) {
        OnThroughChanged();
        return TRUE;
      }
      break;
    default:
      break;
  }
  return CommandForm::OnCommand(wParam, lParam);
}

BOOL CommandFormTrading::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header != nullptr && header->code == DTN_DATETIMECHANGE && header->idFrom == kTifPicker) {
    OnTifChanged(static_cast<int>(header->idFrom));
    return TRUE;
  }
  return CommandForm::OnNotify(wParam, lParam, result);
}

LRESULT CommandFormTrading::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_VSCROLL) {
    const LRESULT r = CommandForm::WindowProc(message, wParam, lParam);
    if (LOWORD(wParam) != SB_ENDSCROLL) OnVScroll(reinterpret_cast<HWND>(lParam));
    return r;
  }
  return CommandForm::WindowProc(message, wParam, lParam);
}

void CommandFormTrading::OnVScroll(HWND control) {
  State& s = *state;
  if (control == nullptr || control != s.throughSpin.GetSafeHwnd()) return;
  const int position = s.throughSpin.GetPos32();
  s.throughEdit.SetWindowText(ThreeDecimals((position - GetThroughRange()) / 1000.0).c_str());
  WriteIfInitialised();
}

void CommandFormTrading::OnThroughChanged() {
  State& s = *state;
  if (!s.throughEdit.GetSafeHwnd()) return;
  const std::string typed = s.throughEdit.GetWindowTextString();
  const double x = ParseDouble(typed);
  const int range = GetThroughRange();
  if (std::fabs(x * 1000) <= range) {
    s.through.Set(x, true);
    s.throughSpin.SetPos32(range + static_cast<int>(x * 1000));
    s.lastThroughText = typed;
    s.throughEdit.GetSel(s.selectionStart, s.selectionEnd);
  } else {
    s.throughEdit.SetWindowText(s.lastThroughText.c_str());
    s.throughEdit.SetSel(s.selectionStart, s.selectionEnd);
    s.throughEdit.SendMessage(EM_SCROLLCARET);
    s.throughEdit.GetSel(s.selectionStart, s.selectionEnd);
  }
  WriteIfInitialised();
}

CommandFormTradingSimple::CommandFormTradingSimple(std::shared_ptr<FormLayout> layout,
                                                   std::shared_ptr<CommandTradingSimple> command,
                                                   QVTabFormWithTabs2* owner)
    : CommandFormTrading(std::move(layout), command, owner), simple(std::move(command)) {}

CommandFormTradingSimple::~CommandFormTradingSimple() = default;

}  // namespace nbui::commands
