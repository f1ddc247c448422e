// The web edition's one module: the intro and the reader share nearly all
// their code (the emulated PC, this backend, the C++ library), so the page
// downloads and compiles it once. The page starts an instance under a
// program's name (its argv[0]), and that program runs, as its own
// executable would.
#include <cstdio>
#include <string_view>

#include "common/platform/program.h"
#include "intro/intro_program.h"
#include "reader/shell/reader_program.h"

int main(int argc, char** argv) {
    std::string_view name = argc > 0 && argv[0] != nullptr ? argv[0] : "";
    name.remove_prefix(name.find_last_of('/') + 1);  // npos + 1 is 0
    for (const ProgramInfo* program : {&kIntroProgram, &kReaderProgram}) {
        if (name == program->name) return run_program(argc, argv, *program);
    }
    std::fprintf(stderr, "%.*s: start this module as \"%s\" or \"%s\"\n", static_cast<int>(name.size()), name.data(),
                 kIntroProgram.name, kReaderProgram.name);
    return 2;
}
