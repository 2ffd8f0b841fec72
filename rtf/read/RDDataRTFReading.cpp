// The RTF reader's members of the document model's classes. These bodies are
// placeholders so that everything links; the RTF reader replaces them.
#include "platform/richdoc/RDData.h"

std::unique_ptr<TPersistent> RDCreateRTFReaderProperties(TCustomRDData*) { return nullptr; }

bool TCustomRDData::LoadRTFFromStream(QIODevice& Stream) {
  return LoadRTFOrDocXFromStream(Stream, rdlfRTF);
}

bool TCustomRDData::LoadRTF(const QString& FileName) {
  return LoadRTFOrDocXFromFile(FileName, rdlfRTF);
}

bool TCustomRDData::LoadRTFOrDocXFromStream(QIODevice&, TRDLoadFormat) { return false; }

bool TCustomRDData::LoadRTFOrDocXFromFile(const QString&, TRDLoadFormat) { return false; }
