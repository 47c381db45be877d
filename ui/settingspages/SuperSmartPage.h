#pragma once
// The settings dialog's "Super Smart" tab: the two super smart order definitions under two
// sub-tabs over one page. The page edits private copies; a save writes back a definition only
// when its text form changed. User-interface thread only.
#include <memory>
#include <string>
#include <vector>

#include "ui/controls/QVTabButton.h"
#include "ui/html/NBHTMLControl.h"
#include "ui/settings/QVFormSmartOrders.h"
#include "ui/settings/QVTabFormWithTabs.h"

namespace nbcommands {
class CommandSmart07;
}  // namespace nbcommands
namespace nbui::html {
class HtmlDoc;
}  // namespace nbui::html

namespace nbui::settingspages {

class QVFormSmart07Orders;

class QVFormSmart07OrdersImpl {
 public:
  explicit QVFormSmart07OrdersImpl(QVFormSmart07Orders& page);
  // The document's elements; false before the page is ready.
  bool GetAllElements(nbui::html::ComPtr<nbui::html::HtmlElementCollection>& out) const;
  void Fill(const nbcommands::CommandSmart07& d);
  void Store(nbcommands::CommandSmart07& d);

  std::shared_ptr<nbcommands::CommandSmart07> definitions[2];
  std::shared_ptr<nbui::controls::QVTabButton> superSmart2Button, superSmart1Button;
  nbui::html::NBHTMLControl control;
  bool loaded = false;
  QVFormSmart07Orders& page;
};

class QVFormSmart07Orders : public nbui::settings::QVTabFormWithTabs {
 public:
  static constexpr UINT kTemplate = 1256;
  static constexpr int kSuperSmart1Id = 10480, kSuperSmart2Id = 10481;
  static constexpr const char* kPage = "/QVFormSmart07Orders.htm";

  explicit QVFormSmart07Orders(plat::CWnd* parent);
  ~QVFormSmart07Orders() override;
  // Puts the tab's maker into the settings dialog.
  static void Register();

  BOOL OnInitDialog() override;
  void BeforeTabChange() override;
  void AfterTabChange() override;
  void PassValues(nbconfig::QVConfig* config) override;

  std::unique_ptr<QVFormSmart07OrdersImpl> impl;
};

}  // namespace nbui::settingspages
