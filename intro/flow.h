// The intro from start to the credit line.
#pragma once

// Palette saved, checks, fade to black, buffers, pictures unpacked, chord
// table built. Returns in mode 13h with every DAC entry black.
void start_intro();
// First frame, fade-in, and the turning globe until a key waits.
void show_globe();
// Buffers released, fade-out, text mode, the credit line faded in, the saved
// palette back, keys drained.
void finish_intro();
// The whole run; ends with exit code 0.
void intro_main();
