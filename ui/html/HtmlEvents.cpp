#include "ui/html/HtmlEvents.h"

bool AttachEventProperty(const ComPtr<HtmlElement>& element, std::string_view property, HtmlDispatch* handler) {
  if (!element) return false;
  const ComVariant wrapped = ComVariant::FromDispatch(handler);
  element->SetEventProperty(property, std::get<HtmlDispatchRef>(wrapped.Get()));
  return true;
}
