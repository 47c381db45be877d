#pragma once
// A configuration's commands section, apart from the section's own header (few callers
// need more than the look-up).
namespace nbconfig { class QVConfig; }

namespace nbcommands {

class QVConfigCommands;

// Null for no configuration or one without a commands section.
QVConfigCommands* CommandsSectionOf(nbconfig::QVConfig* config);

}  // namespace nbcommands
