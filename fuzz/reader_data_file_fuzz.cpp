// The reader's start-up and all three sections, from any data file: the input
// is written as Vorel.dat into a directory of its own, then the start-up
// phases that touch the file run as in start_up (pictures, line pool,
// resources), and each section is opened in the viewer, paged through with
// End, PgUp, Home, PgDn, Down and Up, and left with Esc.
// A run ends normally or through ProgramEnd (error line, run-time error);
// anything else is a fault.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/platform/bios_keys.h"
#include "common/platform/machine.h"
#include "common/platform/machine_view.h"
#include "common/platform/platform.h"
#include "common/platform/program.h"
#include "host/headless/headless_host.h"
#include "reader/data/builtin_items.h"
#include "reader/shell/reader_state.h"
#include "reader/shell/shell.h"
#include "reader/viewer/line_pool.h"
#include "reader/viewer/page_view.h"

namespace {

// The key words that walk a section through every move of the viewer, then
// leave it.
const uint16_t kViewerKeys[] = {
    grey_key_word(kScanEnd, KeyModifier::none),  grey_key_word(kScanPageUp, KeyModifier::none),
    grey_key_word(kScanHome, KeyModifier::none), grey_key_word(kScanPageDown, KeyModifier::none),
    grey_key_word(kScanDown, KeyModifier::none), grey_key_word(kScanUp, KeyModifier::none),
    bios_key_word(kScanEsc, KeyModifier::none),
};

void write_data_file(const uint8_t* data, size_t size) {
    FILE* f = std::fopen("Vorel.dat", "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

// What the previous run left in the reader's program-wide state.
void reset_reader_state() {
    title_picture = menu_overlay = title_overlay = nullptr;
    data_file = DosFile{};
    directory = DataDirectory{};
    line_pool.size = 0;
    use_interrupts = true;
    brightness = 0;
}

void run_reader_on_data_file() {
    title_picture = allocate(kPictureBytes);
    menu_overlay = allocate(kPictureBytes);
    title_overlay = allocate(kPictureBytes);
    fill_line_pool();
    load_resources();
    for (uint8_t s = 1; s <= kSectionCount; ++s) {
        for (uint16_t key : kViewerKeys) keyboard_push(key);
        view_section(s);
    }
    shut_down();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Under TMPDIR, which scripts/fuzz.sh points at a folder it removes.
    const char* tmpdir = std::getenv("TMPDIR");
    std::string pattern = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/vorel-fuzz-reader-XXXXXX";
    if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    write_data_file(data, size);
    reset_reader_state();
    boot_headless_machine();
    try {
        run_reader_on_data_file();
    } catch (const ProgramEnd&) {}
    shut_machine();
    return 0;
}
