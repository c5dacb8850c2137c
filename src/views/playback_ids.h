#pragma once

// Ids of the preview's playback buttons and timer; the main window's id
// table includes them, so they are taken nowhere else.
enum : int {
    ID_PREV_FRAME = 6200,
    ID_PLAY = 6201,
    ID_NEXT_FRAME = 6202,
    ID_SLOWER = 6203,
    ID_FASTER = 6204,
    ID_PLAY_TIMER = 6205,
};
