#pragma once

#include <QString>

// The file of a picture drawn at twice the pixels, beside the picture's own: "dial@2x.png" for "dial.png", the mark
// before the suffix of the file's name (at the end of a name without one), as Qt names them.
QString DoublePixelsName(QStringView file);
