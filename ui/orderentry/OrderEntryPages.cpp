#include "ui/orderentry/OrderEntryPages.h"

#include "ui/orderentry/QVFormPopup.h"
#include "ui/settings/QVFormKeyboardMapping2.h"

std::array<std::shared_ptr<QVTabForm>, QVFormPopup::kTicketPages> MakePopupTicketPages(ConfigEmbed* settings,
                                                                                       CWnd* parent) {
  std::array<std::shared_ptr<QVTabForm>, QVFormPopup::kTicketPages> pages{};
  pages[2] = std::make_shared<FormMouseStyleKeyboardMapping>(settings, parent);
  return pages;
}
