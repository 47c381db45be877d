#pragma once

namespace nbui::browser {

// The live browser: browser windows show their pages in the platform's web view in browser
// mode. The engine runtime (the locked profile) starts with the first live browser, for the
// logged-in account, and ends with the application.
void UseLiveBrowser();
// At the program's end, after its windows closed: the developer's browser windows and the
// hidden login page go, then the engine's views and profiles, then the profile's lock.
void ShutdownLiveBrowser();

}  // namespace nbui::browser
