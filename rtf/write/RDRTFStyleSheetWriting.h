// The style sheet that a document with style templates writes: its fonts and
// colours go into the tables before the header is written.
#pragma once

#include <memory>

#include "platform/richdoc/model/RDStyle.h"
#include "platform/richdoc/model/RDStyleTemplates.h"
#include "rtf/write/RDRTFTables.h"

// Font-table index of each template's font, in template order; -1 for a
// template that fixes no font.
std::unique_ptr<TRDIntegerList> RDMakeStyleTemplateFonts(TCustomRDRTFTables& Tables,
                                                         const TRDStyleTemplateCollection& Templates);
// The colours that the templates fix.
void RDAddStyleTemplateColors(TCustomRDRTFTables& Tables, const TRDStyleTemplateCollection& Templates);
