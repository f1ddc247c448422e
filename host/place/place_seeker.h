// Brings the reader to a place (a section and a top line) by pressing the
// keys a reader would press, one at a time, whenever the program waits for a
// key: through the opening, along the menu to the section's entry, Enter,
// then PgDn/PgUp and Down/Up until the viewer's status shows the line (or the
// last page, for a line past the end). It decides from the screen alone,
// through the program's screen model (common/platform/screen_model.h), so the
// program does all the moving at its own pace. One implementation for every
// host: the page's links and find, and --goto.
#pragma once

#include <cstdint>
#include <string>
#include <optional>

#include "common/platform/screen_model.h"

class PlaceSeeker {
public:
    enum class State { idle, seeking, reached, gave_up };

    // More keys than any place takes (2048 lines are about 100 pages): a
    // seek that has pressed this many stops, says so, and leaves the
    // reader where it is.
    static constexpr int kMostKeys = 1000;
    // Asked this many times in a row on a text screen that is not the
    // viewer's (another program, the DOS prompt), a seek gives up; fewer are
    // a screen being redrawn.
    static constexpr int kMostUnknownPolls = 2000;

    // `model` is the running program's (HostOptions::screen_model); without
    // one (null) there is no place to go to and nothing is ever pressed.
    explicit PlaceSeeker(const ScreenModel* model) : model_(model) {}

    void aim(const Place& place);
    // A host's --goto: aims at the place it names, or says on standard error
    // that no section has that name and leaves the start as it is.
    void aim_from_option(const std::string& text);
    void stop() { state_ = State::idle; }
    bool seeking() const { return state_ == State::seeking; }
    State state() const { return state_; }

    // Called when the program waits for a key with its keyboard buffer
    // empty: the key word (as keyboard_push takes it) to press now, or 0.
    // Ends the seek once the place is on the screen, or gives up on a screen
    // the reader does not pass on the way (another program, the DOS prompt:
    // kMostUnknownPolls times in a row) or after kMostKeys keys.
    uint16_t next_key(const Machine& machine);

private:
    const ScreenModel* model_;
    uint16_t choose_key(const Machine& machine);

    State state_ = State::idle;
    Place target_;
    int keys_pressed_ = 0;
    int unknown_polls_ = 0;  // asked in a row on a text screen that is not the viewer's
};
