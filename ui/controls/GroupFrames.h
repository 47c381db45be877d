#pragma once
// A settings page's group box drawn as elements: a bitmap frame with its caption laid over
// the top edge on a patch of the page colour. The same builder serves a layout being
// declared and a live form.
#include <memory>
#include <string_view>

#include "ui/controls/FormLayout.h"

namespace nbui::controls {

namespace QVResourcesUtil {

// Pixels; the caption runs from captionLeft to captionRight right of the frame's left edge.
void AddGroupFrame(ElementAdder adder, int left, int top, int right, int bottom, std::string_view caption,
                   int captionLeft, int captionRight, int captionLines);
void AddGroupFrameToLayout(const std::shared_ptr<FormLayout>& layout, int left, int top, int right, int bottom,
                           std::string_view caption, int captionLeft, int captionRight);
// The caption between 40 and 120 units right of the left edge.
void AddGroupFrameToLayout(const std::shared_ptr<FormLayout>& layout, int left, int top, int right, int bottom,
                           std::string_view caption);
void AddGroupFrameToForm(QVForm* form, int left, int top, int right, int bottom, std::string_view caption,
                         int captionLeft, int captionRight);

}  // namespace QVResourcesUtil

}  // namespace nbui::controls
