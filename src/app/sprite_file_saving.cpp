#include "app/sprite_file_saving.h"

#include "app/main_frame.h"
#include "app/prompts.h"

void SaveSpriteFile(MainFrame& frame, const wxString& path, int format)
{
    (void)path;
    (void)format;
    AppPrompts().Message(&frame, "Saving is not available in this version.", "Save Failed", wxOK | wxICON_ERROR);
}
