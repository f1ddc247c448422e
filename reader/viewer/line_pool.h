// The pool of 80-byte text lines: taken once at start-up from whatever heap
// is left, reused for every section, released at shutdown.
#pragma once

void fill_line_pool();
void release_line_pool();
void clear_line_pool();
