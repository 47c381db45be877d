#pragma once

namespace nbui::html {

// The live backend's bridge script, injected into every page's own world at document creation.
extern const char* const kHtmlBridgeScript;

}  // namespace nbui::html
