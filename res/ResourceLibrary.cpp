// The exported functions of the resource library over the generated bitmap table.
#include <dlfcn.h>

#include <cstring>

#include "res/NimbrelRes.h"

// Generated at build time (res/gen/BitmapGenerator.cpp).
extern const NimbrelResBitmap kNimbrelResBitmaps[];
extern const int32_t kNimbrelResBitmapCount;

namespace {

bool g_nameDone = false;
char g_path[4096];
const char* g_fileName = g_path;

bool EqualNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return *a == *b;
}

}  // namespace

extern "C" const char* XQJRes_GetDllName(void) {
  if (g_nameDone) return g_fileName;
  g_nameDone = true;
  std::memset(g_path, 0, sizeof g_path);
  Dl_info info{};
  size_t length = 0;
  // The loaded object that holds this code; dladdr takes no reference on it. The address is
  // of a hidden variable, not of the exported function, which another loaded copy of the
  // library could stand in for.
  if (::dladdr(static_cast<const void*>(&g_nameDone), &info) && info.dli_fname) {
    length = std::strlen(info.dli_fname);
    if (length < sizeof g_path) std::memcpy(g_path, info.dli_fname, length);
  }
  if (length >= 1 && length <= sizeof g_path - 1) {
    size_t i = length;
    while (i > 0 && g_path[i - 1] != '\\' && g_path[i - 1] != '/' && g_path[i - 1] != ':') --i;
    g_fileName = g_path + i;
  }
  return g_fileName;
}

extern "C" const NimbrelResBitmap* NimbrelRes_FindBitmap(int32_t id) {
  // Numeric bitmaps come first, in rising order.
  int32_t lo = 0, hi = kNimbrelResBitmapCount;
  while (lo < hi) {
    int32_t mid = lo + (hi - lo) / 2;
    const NimbrelResBitmap& b = kNimbrelResBitmaps[mid];
    if (b.name || b.id >= id) hi = mid;
    else lo = mid + 1;
  }
  if (id != 0 && lo < kNimbrelResBitmapCount && !kNimbrelResBitmaps[lo].name && kNimbrelResBitmaps[lo].id == id)
    return &kNimbrelResBitmaps[lo];
  return nullptr;
}

extern "C" const NimbrelResBitmap* NimbrelRes_FindNamedBitmap(const char* name) {
  if (!name) return nullptr;
  for (int32_t i = 0; i < kNimbrelResBitmapCount; ++i)
    if (kNimbrelResBitmaps[i].name && EqualNoCase(kNimbrelResBitmaps[i].name, name)) return &kNimbrelResBitmaps[i];
  return nullptr;
}

extern "C" int32_t NimbrelRes_BitmapCount(void) { return kNimbrelResBitmapCount; }

extern "C" const NimbrelResBitmap* NimbrelRes_BitmapAt(int32_t index) {
  return index >= 0 && index < kNimbrelResBitmapCount ? &kNimbrelResBitmaps[index] : nullptr;
}
