/*
 * Runs the intro by passing the arguments and the intro's program description to run_program.
 */
#include "common/platform/program.h"
#include "intro/intro_program.h"

int main(int argc, char** argv) {
    return run_program(argc, argv, kIntroProgram);
}
