// The reader from start to end: start-up, title and menu, shutdown.
#include "common/platform/platform.h"
#include "common/status/status.h"
#include "reader/shell/shell.h"

void reader_main() {
    status_prefix = std::string(1, static_cast<char>(kStatusMark));
    start_up();
    run_title_and_menu();
    shut_down();
    halt(0);
}
