#pragma once

// ICO: the header walk of the directory's first picture, what Qt's reader holds for it, and the
// copy of the icon reduced to that picture that its reader is given.

#include "platform/picture/PictureWalk.h"

#include <QByteArray>

namespace PictureWalk {

TPictureHeader IconHeader(const TBytes& B);
QByteArray IconForDecoder(const TBytes& B, QString* Problem);

} // namespace PictureWalk
