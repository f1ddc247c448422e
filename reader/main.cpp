#include "common/platform/program.h"
#include "reader/shell/shell.h"

int main(int argc, char** argv) {
    return run_program(argc, argv, ProgramInfo{"reader", reader_main, 0, kDataFileName});
}
