/*
 * Entry point that runs vorel_issue_main and returns its exit code.
 */
#include "tools/vorel-issue/vorel_issue_command.h"

int main(int argc, char** argv) {
    return vorel_issue_main(argc, argv);
}
