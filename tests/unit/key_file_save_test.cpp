// The save's protocol through a file system that fails each step in turn.
#include "save_seam/save_seam_rows.h"
#include "unit/temp_folder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(KeyFileSave, EachStepsFailureLeavesTheFileAndSaysSo) {
    const TempFolder folder;
    std::ostringstream faults;
    EXPECT_EQ(checkSaveSeam(folder.path / "rows", faults), 0) << faults.str();
}

} // namespace
