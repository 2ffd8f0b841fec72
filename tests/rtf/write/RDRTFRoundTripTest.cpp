#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>

#include "RTFWriteTestUtil.h"

namespace {

bool ReadRtf(const QByteArray& Rtf, TCustomRDData& Doc) {
  QBuffer Device;
  Device.setData(Rtf);
  Device.open(QIODevice::ReadOnly);
  return Doc.LoadRTFFromStream(Device);
}

std::string Describe(const TCustomRDData& Doc, int i) {
  const TCustomRDItemInfo* Item = Doc.GetItem(i);
  return "item " + std::to_string(i) + " style " + std::to_string(Item->StyleNo) + " \"" +
         Doc.GetItemText(i).toStdString() + "\"";
}

// Same items, texts, paragraph breaks, character and paragraph formatting,
// bookmarks and link targets; the style numbers may differ.
void ExpectSameDocument(const TCustomRDData& A, const TCustomRDData& B) {
  ASSERT_EQ(A.ItemCount(), B.ItemCount());
  const TRDStyle& SA = *A.GetRDStyle();
  const TRDStyle& SB = *B.GetRDStyle();
  for (int i = 0; i < A.ItemCount(); ++i) {
    const TCustomRDItemInfo* IA = A.GetItem(i);
    const TCustomRDItemInfo* IB = B.GetItem(i);
    SCOPED_TRACE(Describe(A, i) + " vs " + Describe(B, i));
    EXPECT_EQ(IA->IsText(), IB->IsText());
    if (!IA->IsText()) EXPECT_EQ(IA->StyleNo, IB->StyleNo);
    EXPECT_EQ(A.GetItemText(i), B.GetItemText(i));
    EXPECT_EQ(A.IsParaStart(i), B.IsParaStart(i));
    EXPECT_EQ(IA->BR(), IB->BR());
    const int TA = A.GetActualStyle(IA), TB = B.GetActualStyle(IB);
    if (TA >= 0 && TB >= 0)
      EXPECT_TRUE(SA.TextStyles[TA]->IsEqual(*SB.TextStyles[TB]));
    EXPECT_TRUE(SA.ParaStyles[IA->ParaNo]->IsEqual(*SB.ParaStyles[IB->ParaNo]));
    EXPECT_EQ(IA->Checkpoint ? IA->Checkpoint->Name : QString(),
              IB->Checkpoint ? IB->Checkpoint->Name : QString());
    if (IA->GetBoolValueEx(rdbpJump, &SA)) EXPECT_EQ(IA->Tag, IB->Tag);
  }
}

QByteArray Write(TCustomRDData& Doc) {
  const TSaveResult R = SaveDoc(Doc);
  EXPECT_TRUE(R.Ok);
  return QByteArray::fromStdString(R.Rtf);
}

// Writing what was read from Rtf and reading it again gives the same
// document, and writing that gives the same bytes.
void CheckRoundTrip(const QByteArray& Rtf) {
  TTestDoc First;
  ASSERT_TRUE(ReadRtf(Rtf, First));
  const QByteArray Written = Write(First);
  TTestDoc Second;
  ASSERT_TRUE(ReadRtf(Written, Second)) << Written.toStdString();
  ExpectSameDocument(First, Second);
  EXPECT_EQ(Write(Second).toStdString(), Written.toStdString());
}

TEST(RDRTFRoundTrip, CorpusFiles) {
  const QDir Dir(QStringLiteral(BRIVONE_CORPUS_DIR "/pandoc"));
  const QStringList Files = Dir.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
  ASSERT_FALSE(Files.isEmpty());
  for (const QString& Name : Files) {
    SCOPED_TRACE(Name.toStdString());
    QFile F(Dir.filePath(Name));
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    CheckRoundTrip(F.readAll());
  }
}

// The marks a buyer makes and the formatting a report's text carries.
TEST(RDRTFRoundTrip, DocumentBuiltInCode) {
  TTestDoc Doc;
  const int Bold = Doc.AddTextStyle([](TFontInfo& F) { F.Style.Include(fsBold); F.SizeDouble = 28; });
  const int Marked = Doc.AddTextStyle([](TFontInfo& F) { F.BackColor = TAlphaColors::Yellow; });
  const int Red = Doc.AddTextStyle([](TFontInfo& F) { F.Color = TAlphaColors::Red; });
  const int Under = Doc.AddTextStyle([](TFontInfo& F) { F.Style.Include(fsUnderline); });
  const int Times = Doc.AddTextStyle([](TFontInfo& F) {
    F.FontName = QStringLiteral("Times New Roman");
    F.Style = {fsItalic, fsStrikeOut};
  });
  const int Centered = Doc.AddParaStyle([](TParaInfo& P) {
    P.Alignment = rdaCenter;
    P.SpaceAfter = 8;
  });
  Doc.AddNL(QStringLiteral("Roof"), Bold, Centered);
  Doc.AddNL(QStringLiteral("Shingles are "), 0, 0);
  Doc.Add(QStringLiteral("damaged"), Marked);
  Doc.Add(QStringLiteral(" near the "), 0);
  Doc.Add(QStringLiteral("chimney"), Red);
  Doc.Add(QStringLiteral(" \\{braces} "), Under);
  Doc.AddNL(QString::fromUtf16(u"Caf\u00e9 \u2013 \u201cquoted\u201d \u0416"), Times, 0);
  Doc.AddNL(QStringLiteral("line one"), 0, 0);
  Doc.AddNL(QStringLiteral("line two"), 0, -1)->SetBR(true);
  CheckRoundTrip(Write(Doc));
}

}  // namespace
