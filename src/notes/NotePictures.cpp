/*
 * Registers the note_pictures resource so its pictures load.
 */
#include "notes/NotePictures.h"

#include <QtGlobal>

void InitNotePictures()
{
    Q_INIT_RESOURCE(note_pictures);
}
