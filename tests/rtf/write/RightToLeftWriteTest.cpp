// Hebrew and Arabic findings keep their direction through a mark and a save:
// the paragraph's \rtlpar, the runs' \rtlch with their associated font, so a
// word processor lays the saved text out right to left as before.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "LibreOfficeConvert.h"
#include "RTFWriteTestUtil.h"

namespace {

QByteArray Fixture(const QString& Name)
{
    QFile F(QStringLiteral(BRIVONE_TEST_DATA "/") + Name);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

bool Read(TTestDoc& Doc, const QByteArray& Rtf)
{
    QBuffer B;
    B.setData(Rtf);
    B.open(QIODevice::ReadOnly);
    return Doc.LoadRTFFromStream(B);
}

// Highlights the first text item, as the colour pop-up converts a style.
void Mark(TTestDoc& Doc)
{
    for (int I = 0; I < Doc.ItemCount(); ++I)
        if (Doc.GetItem(I)->StyleNo >= 0) {
            TFontInfo Marked;
            Marked.Assign(*Doc.Style().TextStyles[Doc.GetItem(I)->StyleNo]);
            Marked.BackColor = TAlphaColors::Yellow;
            Doc.GetItem(I)->StyleNo = Doc.Style().FindTextStyle(Marked);
            return;
        }
}

// The direction of each paragraph, and of each run of right-to-left letters
// and of each run marked left to right.
std::string Directions(TTestDoc& Doc)
{
    std::string Out;
    for (int I = 0; I < Doc.ItemCount(); ++I) {
        const TCustomRDItemInfo* Item = Doc.GetItem(I);
        if (Doc.IsParaStart(I))
            Out += Doc.Style().ParaStyles[Item->ParaNo]->BiDiMode == rdbdRightToLeft ? "\nP:rtl " : "\nP:- ";
        if (Item->StyleNo < 0)
            continue;
        const QString Text = Doc.GetItemText(I);
        const bool Rtl = std::any_of(Text.begin(), Text.end(), [](QChar C) {
            return C.direction() == QChar::DirR || C.direction() == QChar::DirAL;
        });
        const TRDBiDiMode Mode = Doc.Style().TextStyles[Item->StyleNo]->BiDiMode;
        if (Rtl)
            Out += Mode == rdbdRightToLeft ? "rtl " : "- ";
        else if (Mode == rdbdLeftToRight)
            Out += "ltr ";
    }
    return Out;
}

// LibreOffice's export of Doc as saved, in Format ("html", "fodt"); a null string when it fails.
QString SavedThroughLibreOffice(TTestDoc& Doc, const QString& Format)
{
    QTemporaryDir Dir;
    const QString RtfFile = Dir.filePath(QStringLiteral("doc.rtf"));
    QFile F(RtfFile);
    if (!Dir.isValid() || !F.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write " << RtfFile.toStdString();
        return QString();
    }
    F.write(QByteArray::fromStdString(SaveDoc(Doc).Rtf));
    F.close();
    return LibreOfficeConvert(RtfFile, Dir.path(), Format, Format);
}

TEST(RightToLeftWrite, DirectionSurvivesMarkWriteAndRead)
{
    const struct
    {
        const char* Name;
        const char* Read; // the directions as read
    } Cases[] = {
        // Hand-written: \rtlpar, \rtlch runs and an English word in \ltrch.
        {"layout/hebrew.rtf", "\nP:rtl rtl ltr rtl "},
        {"layout/arabic.rtf", "\nP:rtl rtl ltr rtl "},
        // LibreOffice's RTF of an HTML text: \rtlpar, runs without a direction; their letters make
        // them right to left.
        {"rtf/write/libreoffice-rtl.rtf", "\nP:rtl rtl \nP:rtl rtl "},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TTestDoc First;
        ASSERT_TRUE(Read(First, Fixture(QString::fromLatin1(C.Name))));
        EXPECT_EQ(Directions(First), C.Read);
        Mark(First);
        const TSaveResult Saved = SaveDoc(First);
        ASSERT_TRUE(Saved.Ok);
        const std::string Body = BodyOf(Saved.Rtf);
        EXPECT_NE(Body.find("\\rtlpar"), std::string::npos) << Body;
        EXPECT_NE(Body.find("\\rtlch"), std::string::npos) << Body;
        // A right-to-left run names its font in the associated words too.
        if (std::string(C.Read).find(" rtl ") != std::string::npos) {
            EXPECT_NE(Body.find("\\af"), std::string::npos) << Body;
        }
        TTestDoc Second;
        ASSERT_TRUE(Read(Second, QByteArray::fromStdString(Saved.Rtf)));
        // Runs without a direction take their paragraph's when written.
        std::string Expected = C.Read;
        for (size_t P = Expected.find("- "); P != std::string::npos; P = Expected.find("- ", P))
            Expected.replace(P, 2, "rtl ");
        EXPECT_EQ(Directions(Second), Expected);
    }
}

// LibreOffice lays the saved text out right to left. Opt-in, as the other
// checks against LibreOffice.
TEST(RightToLeftWrite, LibreOfficeLaysTheSavedTextOutRightToLeft)
{
    REQUIRE_LIBREOFFICE();
    TTestDoc Doc;
    ASSERT_TRUE(Read(Doc, Fixture(QStringLiteral("layout/hebrew.rtf"))));
    Mark(Doc);
    const QString Html = SavedThroughLibreOffice(Doc, QStringLiteral("html"));
    ASSERT_FALSE(Html.isNull()) << "LibreOffice could not convert the file";
    EXPECT_TRUE(Html.contains(QStringLiteral("dir=\"rtl\""))) << Html.toStdString();
}

// Word's bold 20-point Hebrew heading (\ab and \afs beside \b and \fs, then \ltrch) keeps, in
// LibreOffice's reading of our copy, the bold and the size that right-to-left letters take.
TEST(RightToLeftWrite, LibreOfficeSeesTheHeadingBoldAndLarge)
{
    REQUIRE_LIBREOFFICE();
    TTestDoc Doc;
    ASSERT_TRUE(Read(Doc, Fixture(QStringLiteral("rtf/write/rtl-bold-heading.rtf"))));
    const QString Flat = SavedThroughLibreOffice(Doc, QStringLiteral("fodt"));
    ASSERT_FALSE(Flat.isNull()) << "LibreOffice could not convert the file";
    // The heading's span, and the automatic style it names.
    const QRegularExpression Span(QStringLiteral("<text:span text:style-name=\"([^\"]+)\">\u05DB"));
    const QRegularExpressionMatch M = Span.match(Flat);
    ASSERT_TRUE(M.hasMatch()) << Flat.toStdString();
    const QRegularExpression StyleDef(
        QStringLiteral("<style:style style:name=\"%1\".*?</style:style>").arg(M.captured(1)),
        QRegularExpression::DotMatchesEverythingOption);
    const QString Style = StyleDef.match(Flat).captured(0);
    EXPECT_TRUE(Style.contains(QStringLiteral("style:font-size-complex=\"20pt\""))) << Style.toStdString();
    EXPECT_TRUE(Style.contains(QStringLiteral("style:font-weight-complex=\"bold\""))) << Style.toStdString();
}

} // namespace
