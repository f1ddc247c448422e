/*
 * Starts the reader by handing its program description to the shared program runner.
 */
#include "common/platform/program.h"
#include "reader/shell/reader_program.h"

int main(int argc, char** argv) {
    return run_program(argc, argv, kReaderProgram);
}
