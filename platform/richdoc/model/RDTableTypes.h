// Small value types of tables, shared by the cell documents (RDData.h) and the
// table item (RDTableItem.h). Visible sides use TRDBooleanRect (RDStyle.h).
#pragma once

#include <cstdint>

enum TRDCellVAlign : uint8_t { rdcTop, rdcMiddle, rdcBottom, rdcVDefault };
enum TRDDocRotation : uint8_t { rdrotNone, rdrot90, rdrot180, rdrot270 };
