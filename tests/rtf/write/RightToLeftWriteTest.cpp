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
        ASSERT_TRUE(ReadRtf(First, TestDataFile(QString::fromLatin1(C.Name))));
        EXPECT_EQ(Directions(First), C.Read);
        MarkFirstText(First);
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
        ASSERT_TRUE(ReadRtf(Second, QByteArray::fromStdString(Saved.Rtf)));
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
    ASSERT_TRUE(ReadRtf(Doc, TestDataFile(QStringLiteral("layout/hebrew.rtf"))));
    MarkFirstText(Doc);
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
    ASSERT_TRUE(ReadRtf(Doc, TestDataFile(QStringLiteral("rtf/write/rtl-bold-heading.rtf"))));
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
