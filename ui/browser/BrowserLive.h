#pragma once
// The live browser: browser windows show their pages in the platform's web view in browser
// mode. The engine runtime (the locked profile) starts with the first live browser, for the
// logged-in account, and ends with the application.
void UseLiveBrowser();
