// Notes, note references, sidenotes and text boxes written as RTF, and read back.
#include "LibreOfficeConvert.h"
#include "RTFWriteTestUtil.h"

#include "platform/richdoc/model/RDNoteItem.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

bool ReadInto(TCustomRDData& Doc, const std::string& Rtf)
{
    // Reads from memory through a QBuffer, so no temporary file is needed.
    QBuffer Buffer;
    Buffer.setData(QByteArray::fromStdString(Rtf));
    Buffer.open(QIODevice::ReadOnly);
    return Doc.LoadRTFFromStream(Buffer);
}

TRDFootnoteItemInfo* AddFootnote(TCustomRDData& Doc, const QString& NoteText, const QString& Mark = {})
{
    // The note's own document starts with a note reference item followed by NoteText, so the
    // written note text begins with its mark. An empty Mark gives the automatic \chftn mark, as
    // the mark cases below show.
    auto Note = TRDFootnoteItemInfo::CreateEx(&Doc, 0, 1, false);
    Note->FormatString = Mark;
    Note->SetSameAsPrev(true);
    Note->Document->AddItem(QString(), TRDNoteReferenceItemInfo::CreateEx(Note->Document.get(), 0));
    Note->Document->Add(NoteText, 0);
    // The pointer is taken before the move, because Note is empty afterwards. Doc owns the note
    // from then on, and the pointer is valid only while Doc keeps that item.
    auto* Placed = Note.get();
    Doc.InsertItem(Doc.ItemCount(), QString(), std::move(Note));
    return Placed;
}

std::vector<TCustomRDNoteItemInfo*> NotesOf(const TCustomRDData& Doc)
{
    // Only top-level items are scanned, and any item of a note type counts. Text boxes and
    // sidenotes are found here too, as the box tests rely on.
    std::vector<TCustomRDNoteItemInfo*> Out;
    for (int I = 0; I < Doc.ItemCount(); ++I)
        if (auto* N = dynamic_cast<TCustomRDNoteItemInfo*>(Doc.GetItem(I)))
            Out.push_back(N);
    return Out;
}

QString PlainText(const TCustomRDData& Doc)
{
    // Note items add no text of their own. "Roof", a note, " and gutter" and a second note
    // therefore read as "Roof and gutter".
    QString Out;
    for (int I = 0; I < Doc.ItemCount(); ++I)
        Out += Doc.GetItemText(I);
    return Out;
}

} // namespace

TEST(NotesWrite, FootnoteAndEndnoteWriteTheirMarksAndTexts)
{
    TTestDoc Doc;
    Doc.AddNL(QStringLiteral("Roof"), 0, 0);
    AddFootnote(Doc, QStringLiteral(" Flashing."));
    auto End = TRDEndnoteItemInfo::CreateEx(&Doc, 0, 1, false);
    End->SetSameAsPrev(true);
    End->Document->Add(QStringLiteral("Later."), 0);
    Doc.InsertItem(Doc.ItemCount(), QString(), std::move(End));
    const TSaveResult R = SaveDoc(Doc);
    ASSERT_TRUE(R.Ok);
    const std::string Body = BodyOf(R.Rtf);
    // The footnote carries the automatic mark \chftn before its group. The endnote is the group
    // marked \ftnalt.
    EXPECT_NE(Body.find("\\chftn{\\footnote{}"), std::string::npos) << Body;
    EXPECT_NE(Body.find("\\chftn{\\footnote\\ftnalt "), std::string::npos) << Body;
    // In the note text the reference is a number word with its blank; no final \par inside.
    EXPECT_NE(Body.find("\\chftn  Flashing.}"), std::string::npos) << Body;
    // The footnote's group closes right after its text, and the endnote's \chftn follows directly.
    EXPECT_NE(Body.find("Flashing.}\\chftn"), std::string::npos) << Body;
    // The separators of the header come with notes only.
    EXPECT_NE(R.Rtf.find("{\\*\\ftnsep"), std::string::npos);
    EXPECT_NE(R.Rtf.find("{\\*\\aftnsep"), std::string::npos);
}

TEST(NotesWrite, CustomMarksAndHiddenNotes)
{
    struct TCase
    {
        const char* Mark;
        bool Hidden;
        const char* Expected;
    };
    // A one-character mark is written literally, with "{" escaped. A longer mark such as "ab"
    // falls back to \chftn. A hidden note is wrapped in a {\v ...} group.
    const TCase Cases[] = {
        {"*", false, "*{\\footnote{}"},
        {"{", false, "\\{{\\footnote{}"},
        {"ab", false, "\\chftn{\\footnote{}"},
        {"", true, "{\\v \\chftn{\\footnote{}"},
        // A one-character mark right after the \v that hides it.
        {"c", true, "{\\v c{\\footnote{}"},
    };
    for (const TCase& C : Cases) {
        TTestDoc Doc;
        Doc.AddNL(QStringLiteral("x"), 0, 0);
        AddFootnote(Doc, QStringLiteral("n"), QString::fromUtf8(C.Mark))->Hidden = C.Hidden;
        const std::string Body = BodyOf(SaveDoc(Doc).Rtf);
        EXPECT_NE(Body.find(C.Expected), std::string::npos) << C.Mark << ": " << Body;
        if (C.Hidden) {
            // The note group and then the hidden group both close right after the note's text "n".
            EXPECT_NE(Body.find("n}}"), std::string::npos) << Body;
        }
    }
}

TEST(NotesWrite, NotesInsideOtherNotesAreNotWritten)
{
    TTestDoc Doc;
    Doc.AddNL(QStringLiteral("x"), 0, 0);
    TRDFootnoteItemInfo* Outer = AddFootnote(Doc, QStringLiteral("outer"));
    auto Inner = TRDFootnoteItemInfo::CreateEx(Outer->Document.get(), 0, 1, false);
    Inner->Document->Add(QStringLiteral("inner"), 0);
    Outer->Document->InsertItem(Outer->Document->ItemCount(), QString(), std::move(Inner));
    const std::string Body = BodyOf(SaveDoc(Doc).Rtf);
    // The outer footnote's text is written; the footnote nested inside it is left out.
    EXPECT_NE(Body.find("outer"), std::string::npos);
    EXPECT_EQ(Body.find("inner"), std::string::npos);
}

TEST(NotesWrite, NotesReadBackTheSame)
{
    TTestDoc Doc;
    Doc.AddNL(QStringLiteral("Roof"), 0, 0);
    AddFootnote(Doc, QStringLiteral(" Flashing loose."));
    Doc.Add(QStringLiteral(" and gutter"), 0);
    AddFootnote(Doc, QStringLiteral(" Custom."), QStringLiteral("*"));
    const TSaveResult R = SaveDoc(Doc);
    ASSERT_TRUE(R.Ok);
    TTestDoc Back;
    ASSERT_TRUE(ReadInto(Back, R.Rtf));
    // Nothing the writer produced was dropped by the reader.
    EXPECT_TRUE(RTFReaderPropertiesOf(Back)->DroppedContent().IsEmpty());
    EXPECT_EQ(PlainText(Back), QStringLiteral("Roof and gutter"));
    const auto Notes = NotesOf(Back);
    ASSERT_EQ(Notes.size(), 2u);
    EXPECT_EQ(Notes[0]->StyleNo, rdsoFootnote);
    EXPECT_EQ(PlainText(*Notes[0]->Document), QStringLiteral(" Flashing loose."));
    // The automatic mark reads back as the number 1. The custom mark comes back as FormatString.
    EXPECT_EQ(Notes[0]->Text, QStringLiteral("1"));
    EXPECT_EQ(Notes[1]->FormatString, QStringLiteral("*"));
    EXPECT_EQ(PlainText(*Notes[1]->Document), QStringLiteral(" Custom."));
    // And a second round keeps them too.
    TTestDoc Again;
    ASSERT_TRUE(ReadInto(Again, SaveDoc(Back).Rtf));
    EXPECT_EQ(PlainText(Again), PlainText(Back));
    ASSERT_EQ(NotesOf(Again).size(), 2u);
    EXPECT_EQ(PlainText(*NotesOf(Again)[1]->Document), QStringLiteral(" Custom."));
}

TEST(NotesWrite, TextBoxIsAShapeWithItsText)
{
    TTestDoc Doc;
    Doc.AddNL(QStringLiteral("Before"), 0, 0);
    auto Box = TRDTextBoxItemInfo::CreateEx(&Doc, 0, 1, true);
    Box->SetSameAsPrev(true);
    // The relative width 50000 comes out as pctHoriz 500, which RTF counts in tenths of a percent.
    // sizerelh 1 makes it relative to the page.
    Box->BoxProperties.WidthType = rdbwtRelPage;
    Box->BoxProperties.Width = 50000;
    // Placement below the text is written as fBehindDocument 1.
    Box->BoxPosition.PositionInText = rdpitBelowText;
    Box->Document->AddNL(QStringLiteral("Boxed"), 0, 0);
    Doc.InsertItem(Doc.ItemCount(), QString(), std::move(Box));
    const std::string Body = BodyOf(SaveDoc(Doc).Rtf);
    EXPECT_NE(Body.find("{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpbottom1500\\shpfhdr0"), std::string::npos)
        << Body;
    // Unlike a sidenote, a text box is written without a bookmark.
    EXPECT_EQ(Body.find("bkmkstart"), std::string::npos);
    EXPECT_NE(Body.find("{\\sp{\\sn sizerelh}{\\sv 1}}{\\sp{\\sn pctHoriz}{\\sv 500}}"), std::string::npos);
    EXPECT_NE(Body.find("{\\sp{\\sn fFitShapeToText}{\\sv 1}}"), std::string::npos);
    EXPECT_NE(Body.find("{\\sp{\\sn fBehindDocument}{\\sv 1}}"), std::string::npos);
    EXPECT_NE(Body.find("{\\sp{\\sn fFilled}{\\sv 0}}"), std::string::npos);
    EXPECT_NE(Body.find("{\\sp{\\sn fLine}{\\sv 0}}"), std::string::npos);
    // The box's last paragraph ends with \par. The text and instance groups then close, followed
    // by an empty \shprslt.
    EXPECT_NE(Body.find("Boxed\\par}}{\\shprslt}}"), std::string::npos) << Body;
}

// A shape's line is one width for all its lines and gaps: written back, it is
// the same width, however often the box goes through a read and a write.
TEST(NotesWrite, BoxLineWidthSurvivesReadAndWrite)
{
    struct TCase
    {
        int LineStyle, LineWidth;
    };
    // Each pair is a line style and a line width in the file's units. The width written back must
    // be the one read, the two reads must give equal borders, and the second write must repeat the
    // first byte for byte.
    const TCase Cases[] = {{0, 76200}, {1, 76200}, {1, 38100}, {2, 76200}, {3, 76200}, {4, 76200}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << "lineStyle " << C.LineStyle << " lineWidth " << C.LineWidth);
        const std::string Rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0 "
                                "A{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}"
                                "{\\sp{\\sn fLine}{\\sv 1}}{\\sp{\\sn lineStyle}{\\sv " +
                                std::to_string(C.LineStyle) + "}}{\\sp{\\sn lineWidth}{\\sv " +
                                std::to_string(C.LineWidth) + "}}{\\shptxt \\pard In box\\par}}}B\\par}";
        TTestDoc First;
        ASSERT_TRUE(ReadInto(First, Rtf));
        ASSERT_EQ(NotesOf(First).size(), 1u);
        const std::string Written = SaveDoc(First).Rtf;
        const std::string Expected = "{\\sp{\\sn lineStyle}{\\sv " + std::to_string(C.LineStyle) +
                                     "}}{\\sp{\\sn lineColor}{\\sv 0}}{\\sp{\\sn lineWidth}{\\sv " +
                                     std::to_string(C.LineWidth) + "}}";
        EXPECT_NE(Written.find(Expected), std::string::npos) << Written;
        TTestDoc Second;
        ASSERT_TRUE(ReadInto(Second, Written));
        ASSERT_EQ(NotesOf(Second).size(), 1u);
        // The read item is reached as a TRDSidenoteItemInfo through a static_cast, which assumes
        // that is what the reader created for the shape.
        const auto& A = static_cast<TRDSidenoteItemInfo*>(NotesOf(First)[0])->BoxProperties.Border;
        const auto& B = static_cast<TRDSidenoteItemInfo*>(NotesOf(Second)[0])->BoxProperties.Border;
        EXPECT_EQ(B, A);
        EXPECT_EQ(SaveDoc(Second).Rtf, Written);
    }
}

TEST(NotesWrite, SidenoteCarriesItsNumberBetweenBookmarks)
{
    TTestDoc Doc;
    Doc.AddNL(QStringLiteral("A"), 0, 0);
    auto Side = std::make_unique<TRDSidenoteItemInfo>(&Doc);
    Side->SetSameAsPrev(true);
    Side->Document->AddItem(QString(), TRDNoteReferenceItemInfo::CreateEx(Side->Document.get(), 0));
    Side->Document->Add(QStringLiteral(" side"), 0);
    Doc.InsertItem(Doc.ItemCount(), QString(), std::move(Side));
    const std::string Body = BodyOf(SaveDoc(Doc).Rtf);
    // The sidenote's number is an alphabetic SEQ field inside the bookmark _sidenote0, and the
    // shape follows the bookmark's end.
    EXPECT_NE(Body.find("{\\*\\bkmkstart _sidenote0}{\\field{\\*\\fldinst {SEQ @sidenote@ \\\\* alphabetic"),
              std::string::npos)
        << Body;
    EXPECT_NE(Body.find("{\\*\\bkmkend _sidenote0}{\\shp"), std::string::npos);
    // The reference in the note text is a REF to that bookmark, and its result "a" is the first
    // alphabetic number.
    EXPECT_NE(Body.find("{\\field{\\*\\fldinst REF _sidenote0}{\\fldrslt a}}"), std::string::npos) << Body;
}

TEST(NotesWrite, TextBoxReadsBackAsTheSameBox)
{
    TTestDoc Doc;
    Doc.AddNL(QStringLiteral("Before"), 0, 0);
    auto Box = TRDTextBoxItemInfo::CreateEx(&Doc, 0, 1, true);
    Box->SetSameAsPrev(true);
    TRDBoxProperties& P = Box->BoxProperties;
    P.WidthType = rdbwtAbsolute;
    P.Width = 240;
    P.HeightType = rdbhtAbsolute;
    P.Height = 96;
    P.Background.Color = 0xFFFFFF00;
    P.Background.BorderOffsets = {4, 4, 4, 4};
    P.Border.Style = rdbSingle;
    P.Border.Width = 2;
    P.Border.AlphaColor = 0xFF0000FF;
    P.VAlign = tlBottom;
    Box->BoxPosition.HorizontalOffset = 48;
    Box->Document->AddNL(QStringLiteral("Boxed"), 0, 0);
    Box->Document->AddNL(QStringLiteral("Second"), 0, 0);
    // The properties are copied before the move, because Box is empty afterwards.
    const TRDBoxProperties Written = P;
    Doc.InsertItem(Doc.ItemCount(), QString(), std::move(Box));
    Doc.Add(QStringLiteral(" after"), 0);
    const TSaveResult R = SaveDoc(Doc);
    TTestDoc Back;
    ASSERT_TRUE(ReadInto(Back, R.Rtf));
    EXPECT_TRUE(RTFReaderPropertiesOf(Back)->DroppedContent().IsEmpty());
    // The box adds no text to the body, so only "Before" and " after" remain.
    EXPECT_EQ(PlainText(Back), QStringLiteral("Before after"));
    const auto Notes = NotesOf(Back);
    ASSERT_EQ(Notes.size(), 1u);
    auto* Read = dynamic_cast<TRDTextBoxItemInfo*>(Notes[0]);
    ASSERT_TRUE(Read);
    EXPECT_EQ(Read->Document->ItemCount(), 2);
    EXPECT_EQ(PlainText(*Read->Document), QStringLiteral("BoxedSecond"));
    // Besides, the read keeps the line width and the margins in the EMU of the file.
    TRDBoxProperties Expected = Written;
    Expected.GivenLineWidthEMU = 19050;
    Expected.GivenLine = Written.Border;
    Expected.Background.BorderOffsetsEMU = {38100, 38100, 38100, 38100};
    EXPECT_EQ(Read->BoxProperties, Expected);
    EXPECT_EQ(Read->BoxPosition.HorizontalOffset, 48);
}

// Opt-in, as the other LibreOffice checks: an independent reader finds the
// notes' texts and the box's text where we wrote them.
// Documents that share one style collection each keep the note numbering they were read with: it
// numbers their marks and is written back.
TEST(NotesWrite, EachDocumentKeepsItsNoteNumbering)
{
    TRDStyle Shared;
    // Each control word is paired with the mark its note must show. An empty word produces an
    // endnote under the default numbering, which shows "i".
    const std::pair<const char*, const char*> Cases[] = {
        {"\\saftnnar", "1"}, {"\\saftnnauc", "A"}, {"", "i"}, {"\\sftnnalc", "a"}};
    for (const auto& [Word, Mark] : Cases) {
        SCOPED_TRACE(Word);
        TRichDocRDData Doc(&Shared);
        // Endnote words contain "aftn". The empty case is an endnote too. Every other case is a
        // footnote.
        const bool Endnote = std::string_view(Word).find("aftn") != std::string_view::npos || !*Word;
        ASSERT_TRUE(ReadInto(Doc, std::string("{\\rtf1\\ansi") + Word + " a{\\chftn{\\footnote" +
                                      (Endnote ? "\\ftnalt" : "") + "\\pard one}}\\par}"));
        const std::vector<TCustomRDNoteItemInfo*> Notes = NotesOf(Doc);
        ASSERT_EQ(Notes.size(), 1u);
        EXPECT_EQ(Notes[0]->Text.toStdString(), Mark);
        const TSaveResult R = SaveDoc(Doc);
        ASSERT_TRUE(R.Ok);
        TRichDocRDData Back(&Shared);
        ASSERT_TRUE(ReadInto(Back, R.Rtf));
        ASSERT_EQ(NotesOf(Back).size(), 1u);
        EXPECT_EQ(NotesOf(Back)[0]->Text.toStdString(), Mark) << R.Rtf;
    }
    // None of the read settings reach the shared collection. After lower-alpha footnotes and
    // decimal and upper-alpha endnotes, it still holds decimal footnotes and lower-roman endnotes.
    EXPECT_EQ(Shared.FootnoteNumbering, rdseqDecimal);
    EXPECT_EQ(Shared.EndnoteNumbering, rdseqLowerRoman);
}

TEST(NotesWrite, LibreOfficeReadsTheNotes)
{
    REQUIRE_LIBREOFFICE();
    TTestDoc Doc;
    Doc.AddNL(QStringLiteral("Roof"), 0, 0);
    AddFootnote(Doc, QStringLiteral(" Flashing loose."));
    auto End = TRDEndnoteItemInfo::CreateEx(&Doc, 0, 1, false);
    End->SetSameAsPrev(true);
    End->Document->Add(QStringLiteral("Ask the seller."), 0);
    Doc.InsertItem(Doc.ItemCount(), QString(), std::move(End));
    auto Box = TRDTextBoxItemInfo::CreateEx(&Doc, 0, 1, true);
    Box->BoxProperties.Width = 200;
    Box->Document->AddNL(QStringLiteral("Boxed words"), 0, 0);
    Doc.InsertItem(Doc.ItemCount(), QString(), std::move(Box));
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString RtfFile = Dir.filePath(QStringLiteral("notes.rtf"));
    ASSERT_TRUE(Doc.SaveRTF(RtfFile, false, TAlphaColorNull, nullptr));
    // The HTML is simplified so that text split across lines by the export still matches.
    const QString Html =
        LibreOfficeConvert(RtfFile, Dir.path(), QStringLiteral("html"), QStringLiteral("html")).simplified();
    ASSERT_FALSE(Html.isEmpty()) << "LibreOffice could not convert the file";
    // The export must mark both a footnote and an endnote, and it must contain the texts of both
    // notes and of the box.
    EXPECT_TRUE(Html.contains(QStringLiteral("sdfootnote"))) << Html.toStdString();
    EXPECT_TRUE(Html.contains(QStringLiteral("sdendnote"))) << Html.toStdString();
    EXPECT_TRUE(Html.contains(QStringLiteral("Flashing loose."))) << Html.toStdString();
    EXPECT_TRUE(Html.contains(QStringLiteral("Ask the seller."))) << Html.toStdString();
    EXPECT_TRUE(Html.contains(QStringLiteral("Boxed words"))) << Html.toStdString();
}
