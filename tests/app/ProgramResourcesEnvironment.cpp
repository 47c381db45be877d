// The program's start hands the resource library's bitmaps before any window exists; the app
// tests do the same for their whole run (a palette built once a Qt application exists would
// otherwise stop on a "Could not get bitmap" box).
#include <gtest/gtest.h>

#include "platform/gui/GdiObjects.h"
#include "res/NimbrelRes.h"

namespace apptest {
namespace {

class ProgramResourcesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { plat::SetBitmapResourceFinder(&NimbrelRes_FindBitmap); }
  void TearDown() override { plat::SetBitmapResourceFinder(nullptr); }
};

[[maybe_unused]] ::testing::Environment* const kProgramResources =
    ::testing::AddGlobalTestEnvironment(new ProgramResourcesEnvironment);

}  // namespace
}  // namespace apptest
