#pragma once

// Makes the note pictures built into the executable available; the notes page and the desktop notes call it.
void InitNotePictures();
