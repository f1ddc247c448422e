#include "common/issue_format/issue_format.h"
#include "common/platform/program.h"
#include "reader/shell/shell.h"

int main(int argc, char** argv) {
    // kDataFileName views a string literal, so its data is terminated.
    return run_program(argc, argv,
                       ProgramInfo{"reader", reader_main, 0, kDataFileName.data(), VOREL_INSTALLED_SAMPLE_DIR});
}
