#include "common/platform/program.h"
#include "intro/flow.h"

int main(int argc, char** argv) {
    return run_program(argc, argv, ProgramInfo{"intro", intro_main, 2});
}
