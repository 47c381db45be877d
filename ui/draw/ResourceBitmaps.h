#pragma once
// Bitmaps of the resource library by numeric id, as opaque 32-bit pixels. The application
// installs the loader when it has loaded the library; without one nothing loads.
#include <functional>
#include <memory>

#include "ui/draw/BitmapBits.h"

namespace nbui::draw::ResourceBitmaps {

using Loader = std::function<std::shared_ptr<const BitmapBits>(int id)>;

void SetLoader(Loader loader);
// Null when the id is 0 or nothing is found.
std::shared_ptr<const BitmapBits> Load(int id);

}  // namespace nbui::draw::ResourceBitmaps
