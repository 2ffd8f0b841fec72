// Fields in the parser: which field encloses the text being read, and which
// fields a read cannot keep.
#include "rtf/read/RDRTFFieldCodes.h"
#include "rtf/read/RDRTFReader.h"

namespace {

bool IsHypertextState(const TRDRTFReaderState& S) {
  // Most states carry no field code: skip the trimming for them.
  return !S.FieldCode().isEmpty() && RDIsHyperlinkField(RDTrimFieldCode(S.FieldCode()));
}

}  // namespace

TRDRTFReaderState* TRDRTFReader::FindHypertextState() {
  if (IsHypertextState(*FRTFState)) return FRTFState.get();
  for (auto It = SaveList.rbegin(); It != SaveList.rend(); ++It)
    if (IsHypertextState(**It)) return It->get();
  return nullptr;
}

bool TRDRTFReader::GetCurHypertextFieldCode(QString& S) {
  const TRDRTFReaderState* State = FindHypertextState();
  S = State ? State->FieldCode() : QString();
  return State != nullptr;
}

// The field's result is read as text. Only a plain HYPERLINK that the owner
// turns into a link is kept whole; any other field (page numbers, merge
// fields, cross-references, a link with a screen tip) would be written back
// as its frozen text, so the read records it.
void TRDRTFReader::EndFieldInstruction() {
  const QString Code = RDTrimFieldCode(FRTFState->FieldCode());
  if (Code.isEmpty()) return;
  if (KeepHyperlinks && RDIsPlainHyperlinkCode(Code)) return;
  NoteDroppedContent(rdrtfdcField);
}
