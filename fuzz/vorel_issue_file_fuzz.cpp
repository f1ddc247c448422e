// vorel-issue info and extract on any file. Both must end with 0 or 1 and
// fault on nothing; extract writes its four files into a directory that is
// reused by every run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/vorel_issue_cli.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enter_fuzz_directory("issue-file");
    silence_vorel_issue();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    write_bytes("issue.dat", data, size);
    const int info = run_vorel_issue({"info", "issue.dat"});
    const int extract = run_vorel_issue({"extract", "issue.dat", "out"});
    empty_vorel_issue_sink();
    if ((info != 0 && info != 1) || (extract != 0 && extract != 1)) std::abort();
    return 0;
}
