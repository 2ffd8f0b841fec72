#pragma once

// GIF: the header walk over its frames and what Qt's reader holds for the first one; its reader
// is given the file as it is.

#include "platform/picture/PictureWalk.h"

namespace PictureWalk {

TPictureHeader GifHeader(const TBytes& B);

} // namespace PictureWalk
