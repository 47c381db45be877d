#pragma once
// The main frame's questions on the drawn forms: the yes/no question of the confirmed layout
// loads, the page-name prompts with their edit, the short notices; and the frame's keys for
// the whole thread with the key maps' closeout layer.
#include <optional>
#include <string>

#include "ui/frame/FrameKeys.h"

class QVFrameWnd;

bool AskFrameYesNo(const std::string& line1, const std::string& line2);
std::optional<std::string> AskPageName(const PageNamePrompt& prompt);
void InstallFrameQuestions(QVFrameWnd& frame);
