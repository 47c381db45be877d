#pragma once
// PAlertAddStockDlg: the small modal dialog that sets one personal alert without the settings
// dialog. Add mode starts from a quote window's symbol and price and creates an alert; edit
// mode starts from a pending alert of the Alerts window and replaces it. The alert is a price
// or a volume alert with its price kind, message colour, sound, "Expires Today" and note. OK
// writes "AlertMap", keeps three choices as the next dialog's defaults and posts one line to
// the Messages window. The controls are drawn elements of the dialog's window service; only
// the note is a real edit. User-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "config/QVConfigAlerts.h"
#include "platform/gui/Edit.h"
#include "ui/controls/ConfigHolder.h"
#include "ui/controls/QVForm.h"

namespace nbui::draw {
class ClickText;
class DEBorder;
}  // namespace nbui::draw
namespace nbui::controls {
class EditDrop;
class EditRadio;
class EditSpin;
}  // namespace nbui::controls
namespace nbmarketdata {
class Quote;
}  // namespace nbmarketdata
namespace nbconfig { class QVConfig; }
namespace nbalerts {
class MessageLog;
}  // namespace nbalerts

namespace nbui::alerts {

// What the dialog decides, apart from its controls.
struct AlertDialogState {
  std::string symbol;
  double price = 0;
  int64_t volume = 0;
  bool showMessage = true;
  int decimals = 3;
  bool editMode = false;
  nbconfig::AlertDesc edited;
  nbconfig::AlertParams editedParams;
  // The controls' values.
  bool volumeMode = false;
  int32_t priceKind = 100;  // 100 Last, 101 Bid, 102 Ask
  int32_t soundValue = 2;   // 1 "No Sound" ... 6 "Question": the sound index + 1
  bool playSound = true;
  bool expires = false;
  int32_t colour = 0;
  std::string note;

  // Whether OK may store: a price above 0 (any for ".DKIDX") or a volume above 0.
  bool CanStore(const std::string& volumeText) const;

  struct Outcome {
    bool limitReached = false;  // the limit's message box, nothing else
    bool stored = false;
    bool close = false;
    std::string line;  // the Messages line (empty: none)
    uint32_t lineColour = 0xFFFFFF;
  };
  // OK: the limit, the alert built from the controls, stored in add or edit mode, the defaults.
  Outcome Ok(nbconfig::QVConfig& config, const std::string& volumeText, int64_t nowTicks);
};

class PAlertAddStockDlg : public nbui::controls::QVForm, public nbui::controls::ConfigHolder {
 public:
  static constexpr UINT kTemplate = 1010;
  static constexpr int kNoteEdit = 31711;

  // Each is handed the configuration of the window that opens it (its steps, its alerts) and
  // that window's message log (the confirmation line's; none: the line is dropped).
  // Add mode: the quote's symbol and decimals, the window's price, the caller's window rectangle.
  PAlertAddStockDlg(nbconfig::QVConfig* config, nbalerts::MessageLog* messages, const nbmarketdata::Quote& quote,
                    double price, plat::RECT caller, plat::CWnd* parent = nullptr);
  // Add mode from a symbol and its decimals (the quote window's own numbers).
  PAlertAddStockDlg(nbconfig::QVConfig* config, nbalerts::MessageLog* messages, const std::string& symbol, int decimals,
                    double price, plat::RECT caller, plat::CWnd* parent = nullptr);
  // Edit mode: a pending alert and the caller's window rectangle.
  PAlertAddStockDlg(nbconfig::QVConfig* config, nbalerts::MessageLog* messages, const nbconfig::AlertDesc& desc,
                    const nbconfig::AlertParams& params, plat::RECT caller, plat::CWnd* parent = nullptr);
  ~PAlertAddStockDlg() override;
  nbconfig::QVConfig* ControlsConfig() const override { return config; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL PreTranslateMessage(plat::MSG* msg) override;

  void InitializeControls();
  void ShowPriceOrVolume();
  void PlaceControls();
  double StepPrice(bool up, bool alt, bool shift, bool ctrl);
  bool AddToPrice(double step);
  bool OnColorClicked(nbui::draw::ClickText* swatch);
  void StepVolume(bool up, bool alt, bool shift, bool ctrl);
  void CyclePriceKind(bool forward);
  // Enables the OK picture exactly while OK may store.
  void UpdateOk();

  nbconfig::QVConfig* const config;
  nbalerts::MessageLog* const messages;
  AlertDialogState state;
  plat::RECT caller{};
  std::shared_ptr<nbui::draw::ClickText> closePicture, okPicture, swatch[2];
  std::shared_ptr<nbui::draw::DEBorder> border[2];
  std::unique_ptr<nbui::controls::EditRadio> priceOrVolume, playSoundChoice, expiryChoice;
  std::unique_ptr<nbui::controls::EditSpin> priceSpin, volumeSpin;
  std::unique_ptr<nbui::controls::EditDrop> priceKindDrop, soundDrop;
  plat::CEdit noteEdit;
  bool ended = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Finish(int result);
};

// Opens the add dialog for a quote window's quote (the quote window's "AddAlert").
void OpenAddAlertDialog(nbconfig::QVConfig* config, nbalerts::MessageLog* messages, const nbmarketdata::Quote& quote,
                        double price, plat::RECT caller, plat::CWnd* parent);

}  // namespace nbui::alerts
