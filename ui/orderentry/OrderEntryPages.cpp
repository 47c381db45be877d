/*
 * Builds the order ticket's settings pages for two hosts. AddOrderEntryPages puts page wrappers at
 * the front of a window's settings book, and each wrapper carries a factory that makes its form
 * for a given parent. MakePopupTicketPages makes the forms themselves at once, over a settings
 * holder, and places them by index. The two sets differ: Quotes and Login are only in the book,
 * the keyboard and after-order forms only in the popup's array.
 */
#include "ui/orderentry/OrderEntryPages.h"

#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/orderentry/OE4DesignPage.h"
#include "ui/orderentry/OEFlagsPages.h"
#include "ui/orderentry/OrderEntryRoutesPage.h"
#include "ui/orderentry/QVFormPopup.h"
#include "ui/orderentry/QVOrderEntryWnd2.h"
#include "ui/settings/QVFormKeyboardMapping2.h"

using nbui::frame::ConfigEmbed;
using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;
using nbui::frame::SettingsPageList;

using plat::CWnd;
using nbui::settings::FormMouseStyleKeyboardMapping;
using nbui::settings::QVTabForm;

namespace nbui::orderentry {

namespace {

// One ticket page in the window's settings book, on the window's own settings.
template <class Form>
class TicketPage : public FormHostPage<Form> {
 public:
  // The page number is the form's template number plus 20000, so template 150 would give 20150.
  // The factory holds the window by reference, so the window must outlive every call of it.
  explicit TicketPage(QVOrderEntryWnd2& window)
      : FormHostPage<Form>(20000 + Form::kTemplate, window, [&window](QVBaseWnd2&, CWnd* parent) {
          return std::make_unique<Form>(&window, parent);
        }) {}
};

}  // namespace

void AddOrderEntryPages(QVOrderEntryWnd2& window, SettingsPageList& pages) {
  // The design page only for the kinds that carry the design values.
  if (window.FindValue("FNN") != nullptr)
    pages.emplace(pages.begin(), "Style", std::make_shared<TicketPage<QVFormWindowsOE4Design>>(window));
  // Each insertion goes to the front, so the book shows the reverse of the code: Routes, Markets,
  // Command, Login, Mouse, Quotes, then Style if it was added, then whatever the list already
  // held.
  pages.emplace(pages.begin(), "Quotes", std::make_shared<TicketPage<QVFormWindowsOrderEntryQuotes>>(window));
  pages.emplace(pages.begin(), "Mouse", std::make_shared<TicketPage<QVFormWindowsOrderEntryMouse>>(window));
  pages.emplace(pages.begin(), "Login", std::make_shared<TicketPage<QVFormWindowsOrderEntryLogin>>(window));
  pages.emplace(pages.begin(), "Command", std::make_shared<TicketPage<QVFormWindowsOrderEntryCommand>>(window));
  pages.emplace(pages.begin(), "Markets", std::make_shared<TicketPage<QVFormWindowsOrderEntryMarkets>>(window));
  pages.emplace(pages.begin(), "Routes", std::make_shared<TicketPage<QVFormWindowsOrderEntryRoutes>>(window));
}

std::array<std::shared_ptr<QVTabForm>, QVFormPopup::kTicketPages> MakePopupTicketPages(ConfigEmbed* settings,
                                                                                       CWnd* parent) {
  // Routes, Markets, Keyboard, Command, Sent, Mouse, Style.
  std::array<std::shared_ptr<QVTabForm>, QVFormPopup::kTicketPages> pages{};
  pages[0] = std::make_shared<QVFormWindowsOrderEntryRoutes>(settings, parent);
  pages[1] = std::make_shared<QVFormWindowsOrderEntryMarkets>(settings, parent);
  pages[2] = std::make_shared<FormMouseStyleKeyboardMapping>(settings, parent);
  pages[3] = std::make_shared<QVFormWindowsOrderEntryCommand>(settings, parent);
  pages[4] = std::make_shared<QVFormWindowsOrderEntryAfterOrder>(settings, parent);
  pages[5] = std::make_shared<QVFormWindowsOrderEntryMouse>(settings, parent);
  // Made without the "FNN" test that decides on the Style page in AddOrderEntryPages.
  pages[6] = std::make_shared<QVFormWindowsOE4Design>(settings, parent);
  return pages;
}

}  // namespace nbui::orderentry
