// vorel-issue's command line as a function: the executable's main
// (tool_main.cpp) calls it, and so do the fuzz targets, in process.
#pragma once

// Runs the command that argv names (argv[0] is the program's name) and
// returns the exit code.
int vorel_issue_main(int argc, char** argv);
