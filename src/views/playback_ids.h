#pragma once

// Ids of the preview's playback buttons and timer, 6200 to 6205 in this
// order; the main window's id table includes them, so they are taken
// nowhere else.
enum : int {
    ID_PREV_FRAME = 6200,
    ID_PLAY,
    ID_NEXT_FRAME,
    ID_SLOWER,
    ID_FASTER,
    ID_PLAY_TIMER,
};
static_assert(ID_PLAY == 6201 && ID_PLAY_TIMER == 6205);
