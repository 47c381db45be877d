#pragma once
// The pages compiled into the program and their res:// addresses: "res://" and the
// program's file name, then "/" and the page name. Host and name case are ignored.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace nbui::html {

struct HtmlResource {
  const char* name;
  const unsigned char* data;
  size_t size;
};

// The generated table, ended by a null name.
extern const HtmlResource kHtmlResources[];

// A page by name, case ignored.
std::optional<std::string_view> FindHtmlResource(std::string_view name);
// "res://" and the file name of the running program.
std::string GetResourceUrlPrefix();
// The page name of a res:// address (host ignored, query and fragment dropped); none for
// other schemes.
std::optional<std::string> HtmlResourceNameFromUrl(std::string_view url);

// One line of the page layer to the window layers' debug log, as entry "Html"
// (OffDraw::SetDebugLog; nothing while none is set).
void HtmlDebugLog(const std::string& line);

}  // namespace nbui::html
