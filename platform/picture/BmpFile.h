#pragma once

// BMP: the header walk and what Qt's reader holds; its reader is given the file as it is.

#include "platform/picture/PictureWalk.h"

namespace PictureWalk {

TPictureHeader BmpHeader(const TBytes& B);

} // namespace PictureWalk
