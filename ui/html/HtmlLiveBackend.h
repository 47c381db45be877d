#pragma once
// The live backend: pages shown by the platform's web view, read and written through the
// same element model as the headless backend. Writes change the model at once and reach the
// page each loop turn; the page's edits arrive as changes before the event that follows them.
#include "ui/html/NBHTMLControl.h"

namespace nbui::html {

// New hosts show their pages live (the program; tests under a display).
void UseLiveHtmlBackend();
std::unique_ptr<HtmlBackend> MakeLiveHtmlBackend(NBHTMLControlImpl& host);

}  // namespace nbui::html
