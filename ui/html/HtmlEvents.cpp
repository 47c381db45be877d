#include "ui/html/HtmlEvents.h"

namespace nbui::html {

bool AttachEventProperty(const ComPtr<HtmlElement>& element, std::string_view property, HtmlDispatch* handler) {
  // Held from here: a new handler no one else holds goes when the element is missing.
  const ComVariant wrapped = ComVariant::FromDispatch(handler);
  if (!element) return false;
  element->SetEventProperty(property, std::get<HtmlDispatchRef>(wrapped.Get()));
  return true;
}

}  // namespace nbui::html
