/*
 * Tests that dos_open refuses what DOS could not open, returning access denied with no handle. It
 * also tests that a close made to fail by the fail_close option is a run-time error that still
 * leaves the file closed. Each test runs in a fresh temporary directory and goes back to the
 * previous one afterwards.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>

#include "tests/support/machine_fixture.h"

namespace {

// Each test works in a fresh current directory, as the programs do.
class DosFilesTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // An assertion failing in SetUp skips the test body, so nothing runs in the wrong
        // directory.
        ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
        ASSERT_EQ(chdir(make_temp_dir("dos-files").c_str()), 0);
    }
    void TearDown() override {
        EXPECT_EQ(chdir(previous_), 0);
        MachineTest::TearDown();
    }
    char previous_[PATH_MAX] = {};
};

// DOS cannot open a directory; the host can, and a read would then fail.
TEST_F(DosFilesTest, ADirectoryIsNotOpened) {
    ASSERT_EQ(mkdir("Vorel.dat", 0755), 0);
    DosFile file;
    EXPECT_EQ(dos_open(file, "Vorel.dat", DosAccess::read_only), kDosAccessDenied);
    EXPECT_EQ(file.handle, -1);
}

// access() fails on the loop, the case-blind directory scan finds "Vorel.dat", and open() then
// fails with ELOOP rather than ENOENT, so the result is access denied.
TEST_F(DosFilesTest, ALinkToItselfIsRefused) {
    ASSERT_EQ(symlink("Vorel.dat", "Vorel.dat"), 0);
    DosFile file;
    EXPECT_EQ(dos_open(file, "VOREL.DAT", DosAccess::read_only), kDosAccessDenied);
}

class FailCloseTest : public DosFilesTest {
protected:
    // Every dos_close in this fixture fails.
    HostOptions options() const override { return {.fail_close = true}; }
};

TEST_F(FailCloseTest, CloseIsARunTimeErrorAndTheFileIsClosed) {
    write_file("data", "x");
    DosFile file;
    ASSERT_EQ(dos_open(file, "data", DosAccess::read_only), 0);
    EXPECT_EQ(exit_code_of([&] { dos_close(file); }), kErrorDiskRead);
    // dos_close clears the handle before closing, so it reads -1 even though the close ended the
    // program.
    EXPECT_EQ(file.handle, -1);
}

}  // namespace
