#include "reader/shell/reader_program.h"

#include "common/issue_format/issue_format.h"
#include "reader/screen/reader_screen.h"
#include "reader/shell/shell.h"

// kDataFileName views a string literal, so its data is terminated.
const ProgramInfo kReaderProgram{"reader", reader_main, 0, kDataFileName.data(), VOREL_INSTALLED_SAMPLE_DIR,
                                   &kReaderScreenModel};
