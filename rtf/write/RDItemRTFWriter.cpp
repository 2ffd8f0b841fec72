// The RTF writer's members of the document model's classes. These bodies are
// placeholders so that everything links; the RTF writer replaces them.
#include "platform/richdoc/RDData.h"

// Appends nothing; every parameter is unnamed and ignored.
void TCustomRDFontInfo::SaveRTFToStream(QByteArray&, TRDIntegerList*, TCustomRDRTFTables*, TRDStyle*,
                                        bool) const {}

void TCustomRDParaInfo::SaveRTFToStream(QByteArray&, TCustomRDRTFTables*, TRDStyleLength,
                                        const TRDAnsiString&, TRDStyle*) const {}

void TRDDocParameters::SaveToRTF(QByteArray&, bool) const {}

// Writes nothing for a tab item.
void TRDTabItemInfo::SaveRTF(QByteArray&, TCustomRDData*, int, int, TRDRTFSavingData&,
                             TRDRTFDocType, bool) {}

void TRDGraphicItemInfo::SaveRTF(QByteArray&, TCustomRDData*, int, int, TRDRTFSavingData&,
                                 TRDRTFDocType, bool) {}

void TRDGraphicItemInfo::FillRTFTables(TCustomRDRTFTables*, TRDIntegerList*, TCustomRDData*) {}

void TRDBreakItemInfo::SaveRTF(QByteArray&, TCustomRDData*, int, int, TRDRTFSavingData&,
                               TRDRTFDocType, bool) {}

void TRDBreakItemInfo::FillRTFTables(TCustomRDRTFTables*, TRDIntegerList*, TCustomRDData*) {}

// Returns false and leaves the stream exactly as passed in.
bool TCustomRDData::SaveRTFToStream(QByteArray&, bool, int, TAlphaColor, TRDBackgroundProperties*,
                                    TRDRTFSavingData&, TRDRTFDocType, bool, bool, TCustomRDData*,
                                    TCustomRDData*, TCustomRDData*, TCustomRDData*, TCustomRDData*,
                                    TCustomRDData*) {
  return false;
}

bool TRDEditRDData::SaveRTFToStream(QByteArray&, bool, int, TAlphaColor, TRDBackgroundProperties*,
                                    TRDRTFSavingData&, TRDRTFDocType, bool, bool, TCustomRDData*,
                                    TCustomRDData*, TCustomRDData*, TCustomRDData*, TCustomRDData*,
                                    TCustomRDData*) {
  return false;
}

// Returns false without opening or writing any file.
bool TCustomRDData::SaveRTF(const QString&, bool, TAlphaColor, TRDBackgroundProperties*) {
  return false;
}

// Leaves the tables and both lists unchanged.
void TCustomRDData::MakeFontTable(TCustomRDRTFTables*, TRDIntegerList*,
                                  std::unique_ptr<TRDIntegerList>&) {}

void TCustomRDData::MakeRTFTables(TCustomRDRTFTables*, TRDIntegerList*, bool) {}

void TCustomRDData::FillRTFTables(TCustomRDRTFTables*, TRDIntegerList*) {}

// Returns false and leaves the out parameter alone, so callers that preset it, as the item writers
// set BlipTag to 0, keep that value.
bool TCustomRDData::GetRTFObjectId(int, int&) { return false; }

// Reports that no formatting is needed before an RTF save.
bool TCustomRDData::NeedFormatForRTFSaving() const { return false; }

// Returns false and writes nothing to the device.
bool TRDSubData::SaveRTFToStream(QIODevice&, const QString&) { return false; }

bool TRDSubData::SaveRTF(const QString&) { return false; }
