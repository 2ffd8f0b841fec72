// The property dispatcher: what each property control word changes, by the
// destination it arrives in.
#include "rtf/read/RDRTFReader.h"

#include <QString>

TRDRTFErrorCode TRDRTFReader::ApplyPropChange(TRTFIPROP Prop, int32_t Val)
{
  FlushPendingAnsi();
  TRDRTFReaderState& S = *FRTFState;
  switch (S.rds) {
    case rdsStyleSheetEntry:
      // A word the style-sheet entry does not take falls through to the general handlers below.
      if (ApplyStyleSheetEntryProp(Prop, Val))
        return rtf_ec_OK;
      break;
    case rdsColorTable:
      return ApplyColorTableProp(Prop, Val);
    case rdsPict:
    case rdsObject:
    case rdsPN:
    case rdsPNSecLvl:
    case rdsList:
    case rdsListLevel:
    case rdsLO:
    case rdsLOLevel:
    case rdsLOListLevel:
    case rdsSkip:
    case rdsUpr:
      return rtf_ec_OK;
    case rdsHTMLTag:
      if (Prop == ipropU)
        return ApplyUnicodeChar(Val);
      if (Prop == ipropUC)
        S.CharProps().FSkipAnsiCount = Val;
      return rtf_ec_OK;
    default:
      break;
  }
  // While HTML is taken out, only ApplyHTMLProp sees the word; the text and character handlers are
  // not reached.
  if (FHTMLDeEncapsulation)
    return ApplyHTMLProp(Prop, Val);
  // In the font table only family, charset and \f go to the table; any other word goes on to the
  // general handlers.
  if (S.rds == rdsFontTable && (Prop == ipropFontFamily || Prop == ipropFCharset || Prop == ipropF))
    return ApplyFontTableProp(Prop, Val);

  bool Handled = false;
  // ApplyTextProp tries first and Handled says whether ApplyCharProp should try next; a word that
  // neither takes changes nothing and gives rtf_ec_OK.
  TRDRTFErrorCode Code = ApplyTextProp(Prop, Val, Handled);
  if (!Handled)
    Code = ApplyCharProp(Prop, Val, Handled);
  return Code;
}

// \f, \u and \htmlrtf are all that count while HTML is taken out of the RTF.
TRDRTFErrorCode TRDRTFReader::ApplyHTMLProp(TRTFIPROP Prop, int32_t Val)
{
  switch (Prop) {
    case ipropF:
      ApplyFontNumber(Val);
      return rtf_ec_OK;
    case ipropU:
      return ApplyUnicodeChar(Val);
    case ipropHTML_RTF:
      // Only \htmlrtf1 turns HTML output off; any other value, \htmlrtf0 included, turns it back
      // on.
      FRTFState->FNoHTMLOutput = Val == 1;
      return rtf_ec_OK;
    default:
      return rtf_ec_OK;
  }
}

TRDRTFErrorCode TRDRTFReader::ApplyTextProp(TRTFIPROP Prop, int32_t Val, bool& Handled)
{
  Handled = true;
  TRDRTFReaderState& S = *FRTFState;
  switch (Prop) {
    case ipropU:
      return ApplyUnicodeChar(Val);
    case ipropUC:
      S.CharProps().FSkipAnsiCount = Val;
      return rtf_ec_OK;
    case ipropAnsiCodePage:
      FCodePage = static_cast<TRDCodePage>(Val);
      return rtf_ec_OK;
    case ipropFromHTML:
      // Taking HTML out starts only for a nonzero \fromhtml in an HTML-encapsulated text; in any
      // other encapsulation, \fromhtml1 leaves it off.
      FHTMLDeEncapsulation = Val != 0 && EncapsulationType == rtf_enc_HTML;
      return rtf_ec_OK;
    case ipropObjAttph:
      return ApplyAttachmentPosition();
    default:
      Handled = false;
      return rtf_ec_OK;
  }
}

TRDRTFErrorCode TRDRTFReader::ApplyUnicodeChar(int32_t Val)
{
  TRDRTFReaderState& S = *FRTFState;
  const char16_t Unit = static_cast<char16_t>(static_cast<uint32_t>(Val) & 0xFFFF);
  switch (S.rds) {
    case rdsFontTable:
    case rdsStyleSheetEntry:
    case rdsBmkStart:
    case rdsAuthor:
    case rdsTitle:
    case rdsDocComm:
    case rdsFldInst:
    case rdsFldTextFromResult:
    case rdsPNTextAfter:
    case rdsPNTextBefore:
    case rdsListLevelText:
    case rdsLOListLevelText:
      // In these destinations the unit is kept as Unicode, and the next FSkipAnsiCount fallback
      // characters are skipped, unless HTML is being taken out.
      if (!FHTMLDeEncapsulation) {
        SkipNext = S.CharProps().FSkipAnsiCount;
        return ParseUnicodeChar(Unit);
      }
      break;
    default:
      break;
  }
  if (S.rds == rdsNorm || S.rds == rdsHTMLTag || FHTMLDeEncapsulation) {
    // Without a Unicode handler the 8-bit fallback that follows is the text.
    if (!OnNewUnicodeText)
      return rtf_ec_OK;
    SkipNext = S.CharProps().FSkipAnsiCount;
    return ParseUnicodeChar(Unit);
  }
  if (S.CharProps().FSkipAnsiCount <= 0)
    return rtf_ec_OK;
  SkipNext = S.CharProps().FSkipAnsiCount;
  const TRDAnsiString Bytes = UnicodeToAnsi(QString(QChar(Unit)));
  for (char Byte : Bytes) {
    const TRDRTFErrorCode Code = ParseChar(static_cast<uint8_t>(Byte));
    if (Code != rtf_ec_OK)
      return Code;
  }
  return rtf_ec_OK;
}

// Lets the handler supply text for an attachment's place. The text is parsed unit by unit,
// stopping at the first error code; when no handler is set, nothing happens.
TRDRTFErrorCode TRDRTFReader::ApplyAttachmentPosition()
{
  if (!OnAttachmentPosition)
    return rtf_ec_OK;
  QString Inserted;
  OnAttachmentPosition(this, Inserted);
  for (QChar Ch : Inserted) {
    const TRDRTFErrorCode Code = ParseUnicodeChar(Ch.unicode());
    if (Code != rtf_ec_OK)
      return Code;
  }
  // Set after the inserted text, so that one character after the word is skipped.
  SkipNext = 1;
  return rtf_ec_OK;
}

// ---- font table, colour table, style sheet ------------------------------------------------

TRDRTFErrorCode TRDRTFReader::ApplyFontTableProp(TRTFIPROP Prop, int32_t Val)
{
  if (Prop == ipropF) {
    ApplyFontNumber(Val);
    return rtf_ec_OK;
  }
  // Family and charset words that come before any \f entry have no font to change and are dropped.
  if (FFontTable.Count() == 0)
    return rtf_ec_OK;
  TRDRTFFont& Font = FFontTable.Last();
  if (Prop == ipropFontFamily)
    Font.Family = static_cast<TRDRTFFontFamily>(Val);
  else
    Font.Charset = Val < 0 || Val > 255 ? 77 : static_cast<TRDFontCharset>(Val);
  return rtf_ec_OK;
}

// Each \red, \green or \blue replaces one byte of the last colour-table entry and keeps the rest.
// For example, \green128 on 0xFF000000 gives 0xFF008000. The value is masked to 8 bits, so \red300
// stores 44.
TRDRTFErrorCode TRDRTFReader::ApplyColorTableProp(TRTFIPROP Prop, int32_t Val)
{
  int Shift = -1;
  if (Prop == ipropRed)
    Shift = 16;
  else if (Prop == ipropGreen)
    Shift = 8;
  else if (Prop == ipropBlue)
    Shift = 0;
  if (Shift < 0 || FColorTable.Count() == 0)
    return rtf_ec_OK;
  const int64_t Last = FColorTable.Count() - 1;
  const TAlphaColor Byte = static_cast<TAlphaColor>(static_cast<uint32_t>(Val) & 0xFF);
  FColorTable.Put(Last, (FColorTable.Get(Last) & ~(TAlphaColor(0xFF) << Shift)) | (Byte << Shift));
  return rtf_ec_OK;
}

bool TRDRTFReader::ApplyStyleSheetEntryProp(TRTFIPROP Prop, int32_t Val)
{
  // With no entry yet, every word is left to the general handlers.
  if (FStyleSheet->Count() == 0)
    return false;
  TRDRTFStyleSheetEntry& Entry = FStyleSheet->Last();
  switch (Prop) {
    case ipropS:
      ChangeDest(idestStyleSheetParaStyle, Val);
      return true;
    case ipropCS:
      ChangeDest(idestStyleSheetCharStyle, Val);
      return true;
    case ipropDS:
      ChangeDest(idestStyleSheetSectStyle, Val);
      return true;
    case ipropTS:
      ChangeDest(idestStyleSheetTableStyle, Val);
      return true;
    case ipropSBasedOn:
      Entry.FBasedOnNumber = Val;
      return true;
    case ipropSNext:
      Entry.FNextNumber = Val;
      return true;
    case ipropSLink:
      Entry.FLinkNumber = Val;
      return true;
    case ipropAdditive:
      Entry.FAdditive = true;
      return true;
    case ipropSHidden:
      Entry.FHidden = true;
      return true;
    case ipropSQuickAccess:
      Entry.FQuickAccess = true;
      return true;
    default:
      return false;
  }
}

// ---- character properties -----------------------------------------------------------------

void TRDRTFReader::ApplyFontNumber(int32_t Val)
{
  // In the font table, \f starts a new entry. The name bytes gathered so far are first decoded in
  // the previous entry's charset and appended to its name, then cleared for the new entry.
  TRDRTFReaderState& S = *FRTFState;
  switch (S.rds) {
    case rdsFontTable:
      if (FFontTable.Count() > 0) {
        TRDRTFFont& Font = FFontTable.Last();
        Font.Name += DecodeInCharset(FTmpString, Font.Charset);
      }
      FFontTable.Add(Val);
      FTmpString.clear();
      return;
    case rdsNorm:
    case rdsStyleSheetEntry:
    case rdsBmkStart:
    case rdsFldInst:
    case rdsFldTextFromResult:
    case rdsListLevel:
    case rdsListLevelText:
    case rdsLOListLevelText:
      break;
    // In any destination not listed, \f is ignored unless HTML is being taken out.
    default:
      if (!FHTMLDeEncapsulation)
        return;
      break;
  }
  S.CharProps().FFontIndex = FFontTable.GetFontIndex(Val, S.DefFontNumber);
  // In a field instruction, the current code page and the chosen font's charset are kept for the
  // field. An index past the table's end gives DEFAULT_CHARSET.
  if (S.rds == rdsFldInst && FFontTable.Count() > 0) {
    FFieldCodePage = GetCurrentCodePage();
    const int64_t Index = S.CharProps().FFontIndex;
    FFieldCharset = Index < FFontTable.Count() ? FFontTable[Index].Charset : DEFAULT_CHARSET;
  }
}

// The index is looked up once and cached in the state; a negative value means it has not been
// looked up yet.
int64_t TRDRTFReader::DefaultFontIndex()
{
  TRDRTFReaderState& S = *FRTFState;
  if (S.DefFontIndex < 0)
    S.DefFontIndex = FFontTable.GetFontIndex(S.DefFontNumber, S.DefFontNumber);
  return S.DefFontIndex;
}

void TRDRTFReader::ApplyPlain()
{
  TRDRTFReaderState& S = *FRTFState;
  const int64_t FontIndex = DefaultFontIndex();
  const int32_t SkipAnsiCount = S.CharProps().FSkipAnsiCount;
  S.CharProps().Reset(S.FDefLanguage, FontIndex);
  S.CharProps().FSkipAnsiCount = SkipAnsiCount;
}

TRDRTFErrorCode TRDRTFReader::ApplyCharProp(TRTFIPROP Prop, int32_t Val, bool& Handled)
{
  Handled = true;
  TRDRTFReaderState& S = *FRTFState;
  switch (Prop) {
    case ipropF:
      ApplyFontNumber(Val);
      return rtf_ec_OK;
    case ipropDefF:
      // \deff counts only in main text and in field instructions and results.
      if (S.rds == rdsNorm || S.rds == rdsFldInst || S.rds == rdsFldTextFromResult)
        S.DefFontNumber = Val;
      return rtf_ec_OK;
    case ipropPlain:
      ApplyPlain();
      return rtf_ec_OK;
    case ipropDefLanguage:
      S.FDefLanguage = static_cast<uint32_t>(Val);
      return rtf_ec_OK;
    case ipropHidden:
      return ApplyHidden(Val);
    default:
      Handled = false;
      return rtf_ec_OK;
  }
}

TRDRTFErrorCode TRDRTFReader::ApplyHidden(int32_t Val)
{
  TRDRTFReaderState& S = *FRTFState;
  const bool Hidden = Val != 0;
  // Only a real change of the hidden state outside a style-sheet entry flushes; a repeated \v or
  // \v0 just sets the flag.
  if (Hidden != S.CharProps().FHidden && S.rds != rdsStyleSheetEntry) {
    // A pending paragraph start is delivered before hidden text starts, so
    // that the hidden text does not take the paragraph with it.
    ForceEvenEmptyNewLine = Hidden;
    // With no text pending, the flag is set before the flush, so FlushContinue already sees the
    // properties as hidden.
    if (Hidden && Text.isEmpty() && TextW.isEmpty())
      S.CharProps().FHidden = true;
    // Right after a table row nothing is flushed.
    if (!AfterTableRow)
      FlushContinue();
    ForceEvenEmptyNewLine = false;
  }
  S.CharProps().FHidden = Hidden;
  return rtf_ec_OK;
}
