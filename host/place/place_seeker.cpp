#include "host/place/place_seeker.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "common/platform/bios_keys.h"

namespace {

uint16_t grey(uint8_t scan_code) {
    return grey_key_word(scan_code, KeyModifier::none);
}

}  // namespace

void PlaceSeeker::aim(const Place& place) {
    if (model_ == nullptr) return;
    target_ = place;
    state_ = State::seeking;
    keys_pressed_ = 0;
    unknown_polls_ = 0;
}

uint16_t PlaceSeeker::next_key(const Machine& machine) {
    if (state_ != State::seeking) return 0;
    if (machine.keyboard.count != 0 || machine.keyboard.scan_code_pending) return 0;
    const uint16_t key = choose_key(machine);
    if (key == 0) return 0;
    if (++keys_pressed_ > kMostKeys) {
        state_ = State::gave_up;
        std::fprintf(stderr, "place: %s not reached after %d keys; stopped where the reader is\n",
                     model_->place_name(target_).c_str(), kMostKeys);
        return 0;
    }
    return key;
}

uint16_t PlaceSeeker::choose_key(const Machine& machine) {
    if (machine.bios_mode == kModeGraphics) {
        unknown_polls_ = 0;
        const int entry = model_->menu_view(machine).highlighted;
        // The opening title (or a fade): any key ends its wait, and a space
        // is one that no other screen of the reader acts on.
        if (entry == 0) return key_word_for_character(' ');
        if (entry == target_.section) return bios_key_word(kScanEnter, KeyModifier::none);
        // The shorter way round the four entries.
        const int down = (target_.section - entry + kMenuEntries) % kMenuEntries;
        return grey(down <= kMenuEntries / 2 ? kScanDown : kScanUp);
    }
    const std::optional<ViewerPlace> shown = model_->viewer_place(machine);
    if (!shown) {
        // A host may ask at any poll, also while the reader is between two
        // screens (the viewer half drawn, the mode about to change): only a
        // text screen that stays unknown ends the seek.
        if (++unknown_polls_ > kMostUnknownPolls) state_ = State::gave_up;
        return 0;
    }
    unknown_polls_ = 0;
    if (shown->section != target_.section) return bios_key_word(kScanEsc, KeyModifier::none);
    const int32_t goal = std::min(target_.line, shown->last);
    if (shown->top == goal) {
        state_ = State::reached;
        return 0;
    }
    if (goal == 1) return grey(kScanHome);
    if (goal == shown->last && goal - shown->top > model_->page_lines) return grey(kScanEnd);
    if (goal - shown->top >= model_->page_lines) return grey(kScanPageDown);
    if (shown->top - goal >= model_->page_lines) return grey(kScanPageUp);
    return grey(goal > shown->top ? kScanDown : kScanUp);
}

void PlaceSeeker::aim_from_option(const std::string& text) {
    if (text.empty() || model_ == nullptr) return;
    if (const std::optional<Place> place = model_->parse_place(text)) {
        aim(*place);
    } else {
        std::fprintf(stderr, "--goto: no section is called '%s'; the sections are %s; starting as usual\n",
                     text.c_str(), model_->section_names().c_str());
    }
}
