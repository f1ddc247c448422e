// Test support: a machine with a full line pool and a data file of our own
// making, opened as the reader opens it, in a fresh current directory.
#pragma once

#include <unistd.h>

#include <climits>
#include <string>

#include "reader/shell/reader_state.h"
#include "reader/viewer/line_pool.h"
#include "tests/support/machine_fixture.h"

class SectionFileTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_directory_ = cwd;
        directory_ = make_temp_dir("viewer");
        ASSERT_EQ(chdir(directory_.c_str()), 0);
        directory = DataDirectory{};
        fill_line_pool();
    }

    void TearDown() override {
        if (data_file.handle >= 0) dos_close(data_file);
        release_line_pool();
        line_pool.size = 0;
        if (chdir(old_directory_.c_str()) != 0) ADD_FAILURE() << "chdir back failed";
        MachineTest::TearDown();
    }

    // Writes the data file and opens it for reading.
    void open_data_file(const std::string& bytes) {
        write_file(directory_ + "/Vorel.dat", bytes);
        ASSERT_EQ(dos_open(data_file, "Vorel.dat", DosAccess::read_only), 0);
    }

    // A file holding `text` as section s, with other bytes before and after
    // it so that anything read beyond the section would show.
    void open_with_section(uint8_t s, const std::string& text) {
        const std::string before = "HEAD-BYTES";
        open_data_file(before + text + std::string(40000, 'Q'));
        directory.section_start[s] = static_cast<int32_t>(before.size());
        directory.section_length[s] = static_cast<int32_t>(text.size());
    }

    // The 80 cells of pool line i.
    static std::string pool_line(int32_t i) {
        const Line& line = *line_pool.lines[i];
        return std::string(reinterpret_cast<const char*>(line.data()), kLineBytes);
    }

    // `text` padded with empty cells to a whole line.
    static std::string padded(const std::string& text) {
        std::string cells = text.substr(0, kLineBytes);
        cells.resize(kLineBytes, '\0');
        return cells;
    }

    std::string directory_;
    std::string old_directory_;
};
