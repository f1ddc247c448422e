/*
 * Tests the helpers that read a whole file and write files atomically, each test working in a
 * fresh scratch folder. The AtomicWrite fixture makes that folder in SetUp and removes it in
 * TearDown. Its helpers build paths in it, read files back through read_whole_file and count its
 * entries, so a leftover temporary shows up as an extra entry. Signal tests fork so that the
 * signal ends a child rather than the test runner. WholeRead reuses the same fixture for the
 * reading side, with a stubbed read call that stands in for a failing disk.
 */
#include "tools/files/file_io.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

class AtomicWrite : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps concurrent runs of the test binary from sharing or deleting each
        // other's folder.
        dir_ = std::filesystem::temp_directory_path() / ("vorel_file_io_test_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Counts every entry, hidden names included, so an exact count proves that no temporary file
    // was left beside the outputs.
    size_t entries() const {
        return static_cast<size_t>(
            std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()));
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // Reading through read_whole_file makes a failed read a test failure that carries its error;
    // the result is then empty.
    std::string contents(const std::string& name) const {
        std::string back, error;
        EXPECT_TRUE(read_whole_file(path(name), back, error)) << error;
        return back;
    }
    std::filesystem::path dir_;
};

TEST_F(AtomicWrite, ReplacesTheFileWhole) {
    std::string error;
    ASSERT_TRUE(write_file_atomically(path("Vorel.dat"), "old", error)) << error;
    ASSERT_TRUE(write_file_atomically(path("Vorel.dat"), "new contents", error)) << error;
    EXPECT_EQ(contents("Vorel.dat"), "new contents");
    // One entry: the second write's temporary was renamed over the file, not left beside it.
    EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicWrite, AFailedWriterLeavesTheOldFileAndNoTemporary) {
    std::string error;
    ASSERT_TRUE(write_file_atomically(path("Vorel.dat"), "old", error));
    const bool written = write_atomically_with(
        path("Vorel.dat"),
        [](std::FILE* out, std::string& write_error) {
            std::fputs("half", out);
            write_error = "disk full";
            return false;
        },
        error);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, "disk full");
    EXPECT_EQ(contents("Vorel.dat"), "old");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicWrite, AMissingOrReadOnlyFolderIsNamed) {
    std::string error;
    EXPECT_FALSE(write_file_atomically(path("no/Vorel.dat"), "x", error));
    EXPECT_EQ(error, "cannot write " + path("no/Vorel.dat") + ": the folder " + path("no") + " does not exist");
    // Makes a regular file so that "plain/Vorel.dat" has a non-folder in its folder position; the
    // result needs no check.
    write_file_atomically(path("plain"), "x", error);
    EXPECT_FALSE(write_file_atomically(path("plain/Vorel.dat"), "x", error));
    EXPECT_EQ(error, "cannot write " + path("plain/Vorel.dat") + ": " + path("plain") + " is not a folder");
}

// A replaced file keeps its mode and, rewritten in place, every hard link;
// a symbolic link stays a link and its target gets the contents.
TEST_F(AtomicWrite, KeepsModeLinksAndSymbolicLinks) {
    std::string error;
    ASSERT_TRUE(write_file_atomically(path("Vorel.dat"), "old", error));
    ASSERT_EQ(chmod(path("Vorel.dat").c_str(), 0640), 0);
    ASSERT_EQ(link(path("Vorel.dat").c_str(), path("hard").c_str()), 0);
    ASSERT_EQ(symlink("Vorel.dat", path("soft").c_str()), 0);

    // Writing through "soft" follows the link to Vorel.dat, which has two hard links, so it is
    // rewritten in place and "hard" sees the new contents.
    ASSERT_TRUE(write_file_atomically(path("soft"), "new and longer", error)) << error;
    struct stat status {};
    ASSERT_EQ(lstat(path("soft").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    ASSERT_EQ(stat(path("Vorel.dat").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(status.st_nlink, 2u);
    EXPECT_EQ(contents("hard"), "new and longer");
    // Shorter contents after longer ones check that the in-place rewrite drops the old tail:
    // "short", not "shortnd longer".
    ASSERT_TRUE(write_file_atomically(path("hard"), "short", error)) << error;
    EXPECT_EQ(contents("Vorel.dat"), "short");
    // Vorel.dat, hard and soft, and no temporary.
    EXPECT_EQ(entries(), 3u);
}

// Devices and pipes are written as they are, never replaced by a file.
TEST_F(AtomicWrite, DevicesAndPipesAreWrittenDirectly) {
    std::string error;
    EXPECT_TRUE(write_file_atomically("/dev/null", "x", error)) << error;
    // Every write to /dev/full fails with ENOSPC, so the device's error reaches the message, and
    // the stat after it shows the device still in place.
    EXPECT_FALSE(write_file_atomically("/dev/full", "x", error));
    EXPECT_EQ(error, "cannot write /dev/full: " + std::string(std::strerror(ENOSPC)));
    struct stat status {};
    ASSERT_EQ(stat("/dev/full", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));

    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    // With no reader on the pipe the write is refused with a message instead of blocking.
    EXPECT_FALSE(write_file_atomically(path("pipe"), "x", error));
    EXPECT_EQ(error, "cannot write " + path("pipe") + ": no program reads the pipe");
    // O_NONBLOCK lets the open return without a writer; the reader then lets the next write go
    // through.
    const int reader = open(path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(write_file_atomically(path("pipe"), "through", error)) << error;
    char got[16] = {};
    // 7 is the length of "through"; the zero-filled buffer ends the string for EXPECT_STREQ.
    EXPECT_EQ(read(reader, got, sizeof got), 7);
    EXPECT_STREQ(got, "through");
    close(reader);
    ASSERT_EQ(lstat(path("pipe").c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST_F(AtomicWrite, FilesWrittenTogetherAllOrNone) {
    std::string error;
    ASSERT_TRUE(write_file_atomically(path("a"), "old a", error));
    const FileWriter fine = [](std::FILE* out, std::string&) { return std::fputs("new", out) >= 0; };
    const FileWriter failing = [](std::FILE*, std::string& write_error) {
        write_error = "failed";
        return false;
    };
    // "a" succeeds and "b" fails, so neither is put in place: "a" keeps its old contents and no
    // "b" or temporary remains.
    EXPECT_FALSE(write_files_together({{path("a"), fine}, {path("b"), failing}}, error));
    EXPECT_EQ(contents("a"), "old a");
    EXPECT_EQ(entries(), 1u);
    EXPECT_TRUE(write_files_together({{path("a"), fine}, {path("b"), fine}}, error)) << error;
    EXPECT_EQ(contents("a") + contents("b"), "newnew");
}

// A signal that ends the tool mid-write takes the temporary file with it.
TEST_F(AtomicWrite, AnInterruptedWriteLeavesNoTemporary) {
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal_number);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::string error;
            write_atomically_with(
                path("Vorel.dat"),
                [&](std::FILE* out, std::string&) {
                    std::fputs("half", out);
                    std::fflush(out);
                    // The flush puts "half" into the temporary file before the signal, so the
                    // cleanup has a real file to remove.
                    raise(signal_number);
                    return true;
                },
                error);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number);
        // No Vorel.dat existed before, so zero entries means the temporary went with the child.
        EXPECT_EQ(entries(), 0u);
    }
}

TEST_F(AtomicWrite, AnOutputThatIsAnInputIsRefused) {
    std::string error;
    ASSERT_TRUE(write_file_atomically(path("in.txt"), "x", error));
    ASSERT_EQ(link(path("in.txt").c_str(), path("hard").c_str()), 0);
    ASSERT_EQ(symlink("in.txt", path("soft").c_str()), 0);
    const std::string in = path("in.txt");
    struct Case {
        std::string output;
        // Inputs include path("other"), which never exists: a missing input must not be a
        // conflict.
        std::string message;  // empty: accepted
    } cases[] = {
        {in, in + " is both an input and the output; give another output"},
        {path("hard"), path("hard") + " is the same file as the input " + in + "; give another output"},
        {path("soft"), path("soft") + " is the same file as the input " + in + "; give another output"},
        {dir_.string() + "/./in.txt",
         dir_.string() + "/./in.txt is the same file as the input " + in + "; give another output"},
        {path("new.txt"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        // The error is cleared because an accepted output leaves it as it was, and the check
        // compares it with the empty message.
        error.clear();
        EXPECT_EQ(check_output_is_no_input(c.output, {path("other"), in}, error), c.message.empty());
        EXPECT_EQ(error, c.message);
    }
    // Two outputs still to be made in one place.
    EXPECT_FALSE(check_output_is_no_input(path("new.gif"), {dir_.string() + "//new.gif"}, error));
}

// Reuses the scratch folder and helpers of AtomicWrite.
class WholeRead : public AtomicWrite {};

TEST_F(WholeRead, OnlyARegularFileIsRead) {
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(dir_ / "folder");
    struct Case {
        std::string path;
        std::string message;
    } cases[] = {
        {path("folder"), path("folder") + " is a folder, not a file"},
        {path("pipe"), path("pipe") + " is a named pipe, not a file"},
        {"/dev/zero", "/dev/zero is a character device, not a file"},
        {path("missing"), "cannot open " + path("missing") + ": " + std::strerror(ENOENT)},
    };
    for (const Case& c : cases) {
        // Presetting bytes checks that a refused read leaves the caller's string as it was.
        std::string bytes = "untouched", error;
        EXPECT_FALSE(read_whole_file(c.path, bytes, error));
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(bytes, "untouched");
    }
}

// The disk fails after the first block: an error, not a short file.
TEST_F(WholeRead, AReadThatFailsPartWayIsAnError) {
    // Static, because only a lambda without captures converts to the ReadCall function pointer; it
    // is reset on each run.
    static int calls;
    calls = 0;
    const ReadCall failing_disk = [](int, void* buffer, size_t count) -> ssize_t {
        if (calls++ == 0) {
            // The first call fills the whole buffer, so the loop reads again and meets the failure
            // on the second call.
            std::memset(buffer, 'a', count);
            return static_cast<ssize_t>(count);
        }
        errno = EIO;
        return -1;
    };
    std::string bytes = "untouched", error;
    // The stub never uses the descriptor, so -1 stands for no open file.
    EXPECT_FALSE(read_descriptor(-1, "text.txt", bytes, error, failing_disk));
    EXPECT_EQ(error, "cannot read text.txt: " + std::string(std::strerror(EIO)));
    EXPECT_EQ(bytes, "untouched");
}

}  // namespace
