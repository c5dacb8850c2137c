/*
 * Gives the program's commands fixed numbers above the range wx reserves for its stock ids, and
 * stops the build if the stock ids listed at the end have other values than expected.
 */
#pragma once

#include <wx/defs.h>

#include "views/playback_ids.h"

// The program's own command ids; the stock ones (wxID_OPEN ...) are wx's.
enum : int {
    ID_EXPORT_SELECTED = 6001,
    ID_EXPORT_ALL = 6002,
    ID_IMPORT_FRAMES = 6003,
    ID_REPLACE_IMAGE = 6004,
    ID_DUPLICATE_FRAMES = 6005,
    ID_MOVE_UP = 6006,
    ID_MOVE_DOWN = 6007,
    ID_SLICE = 6008,
    ID_ZOOM_IN = 6009,
    ID_ZOOM_OUT = 6010,
    ID_ZOOM_FIT = 6011,
    ID_PIXEL_565 = 6012,
    ID_PIXEL_555 = 6013,
    ID_USER_GUIDE = 6014,
    ID_THEME_SYSTEM = 6015,
    ID_THEME_LIGHT = 6016,
    ID_THEME_DARK = 6017,
    ID_CLEAR_RECENT = 6018,
    ID_NO_RECENT = 6019,
    ID_HSL_TO_TINT = 6020,
    // Both ends belong to the range, so it holds 6131 - 6100 + 1 = 32 ids.
    ID_RECENT_FIRST = 6100,
    ID_RECENT_LAST = 6131,
};

static_assert(wxID_OPEN == 5000 && wxID_NEW == 5002 && wxID_SAVE == 5003 && wxID_SAVEAS == 5004 &&
              wxID_EXIT == 5006 && wxID_UNDO == 5007 && wxID_REDO == 5008 && wxID_HELP == 5009 &&
              wxID_ABOUT == 5014 && wxID_SELECTALL == 5037 && wxID_DELETE == 5038,
              "stock ids differ from the ones the menus were laid out with");
