// The reader as a program of the emulated PC: the name it is known by, its
// main sequence, its data file and where an installation keeps the sample
// issue. Its executable and the web edition's module both start it from here.
#pragma once

#include "common/platform/program.h"

extern const ProgramInfo kReaderProgram;
