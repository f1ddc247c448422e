#include "tools/files/file_io.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

class AtomicWrite : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("vorel_file_io_test_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    size_t entries() const {
        return static_cast<size_t>(
            std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()));
    }
    std::filesystem::path dir_;
};

TEST_F(AtomicWrite, ReplacesTheFileWhole) {
    const std::string path = (dir_ / "Vorel.dat").string();
    std::string error, back;
    ASSERT_TRUE(write_file_atomically(path, "old", error)) << error;
    ASSERT_TRUE(write_file_atomically(path, "new contents", error)) << error;
    ASSERT_TRUE(read_whole_file(path, back, error));
    EXPECT_EQ(back, "new contents");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicWrite, AFailedWriterLeavesTheOldFileAndNoTemporary) {
    const std::string path = (dir_ / "Vorel.dat").string();
    std::string error, back;
    ASSERT_TRUE(write_file_atomically(path, "old", error));
    const bool written = write_atomically_with(
        path,
        [](const std::string& temp, std::string& write_error) {
            std::ofstream(temp, std::ios::binary) << "half";
            write_error = "disk full";
            return false;
        },
        error);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, "disk full");
    ASSERT_TRUE(read_whole_file(path, back, error));
    EXPECT_EQ(back, "old");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicWrite, AMissingDirectoryIsAnError) {
    std::string error;
    EXPECT_FALSE(write_file_atomically((dir_ / "no" / "Vorel.dat").string(), "x", error));
    EXPECT_NE(error.find("no/Vorel.dat"), std::string::npos) << error;
}

}  // namespace
