#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "res/NimbrelRes.h"

namespace {

std::vector<int> ListedIds() {
  const std::pair<int, int> runs[] = {{128, 129},   {1252, 1274}, {1277, 1293}, {1296, 1326}, {1328, 1335}, {1337, 1341},
                                      {1343, 1355}, {1373, 1384}, {1387, 1389}, {1391, 1394}, {1408, 1429},
                                      {1456, 1465}, {1468, 1469}, {1471, 1486}};
  std::vector<int> ids;
  for (auto [from, to] : runs)
    for (int id = from; id <= to; ++id) ids.push_back(id);
  return ids;
}

TEST(ResourceLibrary, HoldsExactlyTheListedBitmapsWithTheirDepths) {
  auto ids = ListedIds();
  ASSERT_EQ(ids.size(), 168u);
  ASSERT_EQ(NimbrelRes_BitmapCount(), 171);
  std::map<int, int> byDepth;
  for (int id : ids) {
    const NimbrelResBitmap* b = NimbrelRes_FindBitmap(id);
    ASSERT_NE(b, nullptr) << id;
    EXPECT_EQ(b->id, id);
    EXPECT_EQ(b->name, nullptr);
    ++byDepth[b->bitsPerPixel];
  }
  for (const char* name : {"IDB_QV_FRAME_UPTICK", "IDB_QV_FRAME_UPTICK_COLOR", "IDR_FRAME_MENU_TOOLBAR"}) {
    const NimbrelResBitmap* b = NimbrelRes_FindNamedBitmap(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_STREQ(b->name, name);
    EXPECT_EQ(b->id, 0);
    ++byDepth[b->bitsPerPixel];
  }
  EXPECT_EQ(byDepth, (std::map<int, int>{{1, 16}, {4, 43}, {8, 4}, {24, 108}}));

  for (int missing : {0, -1, 1251, 1275, 1276, 1294, 1327, 1336, 1342, 1385, 1390, 1430, 1466, 1470, 1487})
    EXPECT_EQ(NimbrelRes_FindBitmap(missing), nullptr) << missing;
  EXPECT_EQ(NimbrelRes_FindNamedBitmap("idb_qv_frame_uptick"), NimbrelRes_FindNamedBitmap("IDB_QV_FRAME_UPTICK"));
  EXPECT_EQ(NimbrelRes_FindNamedBitmap("IDB_QV_FRAME"), nullptr);
  EXPECT_EQ(NimbrelRes_FindNamedBitmap(nullptr), nullptr);
  EXPECT_EQ(NimbrelRes_BitmapAt(-1), nullptr);
  EXPECT_EQ(NimbrelRes_BitmapAt(171), nullptr);
}

TEST(ResourceLibrary, ListedSizes) {
  struct Case {
    int id;
    const char* name;
    int w, h, bpp;
  } cases[] = {
      {1465, nullptr, 111, 27, 24}, {1306, nullptr, 61, 35, 24}, {1329, nullptr, 51, 15, 24},
      {1464, nullptr, 28, 28, 24},  {1468, nullptr, 28, 28, 24}, {1469, nullptr, 28, 28, 24},
      {1344, nullptr, 26, 26, 24},  {1353, nullptr, 26, 26, 24}, {1355, nullptr, 26, 26, 24},
      {0, "IDB_QV_FRAME_UPTICK", 7, 13, 24}, {0, "IDB_QV_FRAME_UPTICK_COLOR", 7, 13, 24},
      {0, "IDR_FRAME_MENU_TOOLBAR", 304, 15, 4}, {128, nullptr, 32, 32, 24}, {129, nullptr, 16, 16, 24},
  };
  for (const auto& c : cases) {
    const NimbrelResBitmap* b = c.name ? NimbrelRes_FindNamedBitmap(c.name) : NimbrelRes_FindBitmap(c.id);
    ASSERT_NE(b, nullptr) << c.id;
    EXPECT_EQ(b->width, c.w) << c.id;
    EXPECT_EQ(b->height, c.h) << c.id;
    EXPECT_EQ(b->bitsPerPixel, c.bpp) << c.id;
  }
  // Smallest 1 x 2; nothing wider than 111 and, apart from the listed large ones, every
  // other bitmap is at most 28 a side.
  int smallest = 1 << 30;
  for (int i = 0; i < NimbrelRes_BitmapCount(); ++i) {
    const NimbrelResBitmap* b = NimbrelRes_BitmapAt(i);
    smallest = std::min(smallest, b->width * b->height);
    EXPECT_GE(b->width, 1);
    EXPECT_GE(b->height, 2);
    bool large = b->id == 128 || b->id == 1465 || b->id == 1306 || b->id == 1329 || (b->id >= 1328 && b->id <= 1335) ||
                 (b->name && std::string(b->name) == "IDR_FRAME_MENU_TOOLBAR");
    if (!large) {
      EXPECT_LE(std::max(b->width, b->height), 28) << b->id;
    }
  }
  EXPECT_EQ(smallest, 2);
}

TEST(ResourceLibrary, PixelDataIsWholeAndDrawn) {
  for (int i = 0; i < NimbrelRes_BitmapCount(); ++i) {
    const NimbrelResBitmap* b = NimbrelRes_BitmapAt(i);
    SCOPED_TRACE(b->name ? b->name : std::to_string(b->id));
    ASSERT_NE(b->pixels, nullptr);
    EXPECT_EQ(b->stride, ((b->width * b->bitsPerPixel + 31) / 32) * 4);
    if (b->bitsPerPixel == 24) {
      EXPECT_EQ(b->paletteSize, 0);
    } else {
      ASSERT_NE(b->palette, nullptr);
      EXPECT_GE(b->paletteSize, 1);
      EXPECT_LE(b->paletteSize, 1 << b->bitsPerPixel);
    }
    std::set<uint32_t> colours;
    for (int y = 0; y < b->height; ++y)
      for (int x = 0; x < b->width; ++x) {
        const uint8_t* row = b->pixels + y * b->stride;
        uint32_t v;
        switch (b->bitsPerPixel) {
          case 24: v = row[x * 3] | (row[x * 3 + 1] << 8) | (row[x * 3 + 2] << 16); break;
          case 8: v = row[x]; break;
          case 4: v = (row[x / 2] >> (x % 2 ? 0 : 4)) & 15; break;
          default: v = (row[x / 8] >> (7 - x % 8)) & 1; break;
        }
        if (b->bitsPerPixel != 24) {
          ASSERT_LT(static_cast<int>(v), b->paletteSize);
        }
        colours.insert(v);
      }
    if (b->width * b->height >= 9) {
      EXPECT_GE(colours.size(), 2u);  // something is drawn
    }
  }
}

TEST(ResourceLibrary, FramePiecesAndMasksFitTogether) {
  // top-left, top, top-right, left, right, bottom-left, bottom, bottom-right
  const int sets[][8] = {{1379, 1383, 1382, 1378, 1381, 1376, 1373, 1380},
                         {1389, 1394, 1393, 1388, 1392, 1387, 1384, 1391},
                         {1482, 1486, 1485, 1481, 1484, 1480, 1479, 1483},
                         {1474, 1478, 1477, 1473, 1476, 1472, 1471, 1475}};
  for (const auto& s : sets) {
    SCOPED_TRACE(s[0]);
    auto b = [&](int i) { return NimbrelRes_FindBitmap(s[i]); };
    EXPECT_EQ(b(1)->height, b(0)->height);  // top edge as tall as the top corners
    EXPECT_EQ(b(1)->height, b(2)->height);
    EXPECT_EQ(b(6)->height, b(5)->height);  // bottom edge as tall as the bottom corners
    EXPECT_EQ(b(6)->height, b(7)->height);
    EXPECT_EQ(b(3)->width, b(0)->width);    // left edge as wide as the left corners
    EXPECT_EQ(b(3)->width, b(5)->width);
    EXPECT_EQ(b(4)->width, b(2)->width);
    EXPECT_EQ(b(4)->width, b(7)->width);
  }
  for (auto [mask, picture] : {std::pair{1338, 1337}, {1340, 1339}, {1346, 1345}, {1354, 1353}, {1412, 1411}}) {
    const NimbrelResBitmap* m = NimbrelRes_FindBitmap(mask);
    const NimbrelResBitmap* p = NimbrelRes_FindBitmap(picture);
    EXPECT_EQ(m->bitsPerPixel, 1) << mask;
    EXPECT_EQ(m->width, p->width) << mask;
    EXPECT_EQ(m->height, p->height) << mask;
  }
}

TEST(ResourceLibrary, DllNameIsTheLoadedFileName) {
  const char* name = XQJRes_GetDllName();
  EXPECT_STREQ(name, "libNimbrelRes.so");
  EXPECT_EQ(XQJRes_GetDllName(), name);  // computed once
  // The program loads the library again by that name and gets the same module.
  void* again = ::dlopen(name, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(again, nullptr) << ::dlerror();
  EXPECT_EQ(::dlsym(again, "XQJRes_GetDllName"), reinterpret_cast<void*>(&XQJRes_GetDllName));
  ::dlclose(again);
}

TEST(ResourceLibrary, DllNameStopsAtTheLastSeparatorOfACopysPath) {
  // A copy under another name: the name part starts after the last '/', '\' or ':'.
  char dirTemplate[] = "/tmp/nbresXXXXXX";
  ASSERT_NE(::mkdtemp(dirTemplate), nullptr);
  std::filesystem::path dir(dirTemplate);
  struct Case {
    const char* file;
    const char* expected;
  } cases[] = {{"copy.so", "copy.so"}, {"odd:name.so", "name.so"}, {"back\\slash.so", "slash.so"}};
  for (const auto& c : cases) {
    auto path = dir / c.file;
    std::filesystem::copy_file(NIMBREL_RES_FILE, path);
    void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << ::dlerror();
    auto fn = reinterpret_cast<const char* (*)()>(::dlsym(lib, "XQJRes_GetDllName"));
    ASSERT_NE(fn, nullptr);
    EXPECT_STREQ(fn(), c.expected);
    ::dlclose(lib);
  }
  std::filesystem::remove_all(dir);
}

TEST(ResourceLibrary, ExportsOnlyItsNames) {
  void* lib = ::dlopen(NIMBREL_RES_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << ::dlerror();
  for (const char* name : {"XQJRes_GetDllName", "NimbrelRes_FindBitmap", "NimbrelRes_FindNamedBitmap",
                           "NimbrelRes_BitmapCount", "NimbrelRes_BitmapAt"})
    EXPECT_NE(::dlsym(lib, name), nullptr) << name;
  EXPECT_EQ(::dlsym(lib, "kNimbrelResBitmaps"), nullptr);
  EXPECT_EQ(::dlsym(lib, "_Z18kNimbrelResBitmaps"), nullptr);
  ::dlclose(lib);
}

}  // namespace
