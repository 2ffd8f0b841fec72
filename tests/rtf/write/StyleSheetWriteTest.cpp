// The style sheet: the simple form of the standard styles, the form written
// from style templates, the body's references to it, and templates read back.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <regex>

#include "LibreOfficeConvert.h"
#include "RTFWriteTestUtil.h"
#include "platform/richdoc/model/RDStyleTemplates.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

namespace {

// Cuts the {\stylesheet group out of a whole RTF text by counting braces from its opening brace;
// the result is empty when there is no such group.
std::string StyleSheetOf(const std::string& Rtf)
{
    const auto Start = Rtf.find("{\\stylesheet");
    if (Start == std::string::npos)
        return {};
    int Depth = 0;
    for (std::size_t I = Start; I < Rtf.size(); ++I) {
        if (Rtf[I] == '\\') {
            ++I;
            continue;
        }
        if (Rtf[I] == '{')
            ++Depth;
        else if (Rtf[I] == '}' && --Depth == 0)
            return Rtf.substr(Start, I - Start + 1);
    }
    // Reached when the text ends before the group closes.
    return {};
}

// The entries of a style sheet reduced to their number, links and name:
// "s1 basedon0 next0 link2 Normal" (the name as written, escapes and all).
std::vector<std::string> Entries(const std::string& Sheet)
{
    std::vector<std::string> Out;
    // Matches one entry: an optional \*, then \s or \cs with its number, then a body of escaped
    // braces or backslashes or any non-brace characters, ending in ";}". An entry holding an
    // unescaped nested group does not match.
    static const std::regex Entry(R"(\{(?:\\\*)?\\(s|cs)(\d+)((?:\\[{}\\]|[^{}])*);\})");
    // A control word's letters, its optional signed number and at most one delimiting blank.
    static const std::regex Word(R"(^\\([a-z]+)(-?\d*) ?)");
    for (auto It = std::sregex_iterator(Sheet.begin(), Sheet.end(), Entry); It != std::sregex_iterator();
         ++It) {
        std::string S = (*It)[1].str() + (*It)[2].str();
        const std::string Body = (*It)[3].str();
        std::string Name;
        for (std::size_t I = 0; I < Body.size();) {
            std::smatch M;
            const std::string Rest = Body.substr(I);
            // Of the control words, only \sbasedon, \snext and \slink are kept, without their
            // leading "s". For example, \sbasedon1 appends " basedon1".
            if (Body[I] == '\\' && std::regex_search(Rest, M, Word)) {
                const std::string W = M[1].str();
                if (W == "sbasedon" || W == "snext" || W == "slink")
                    S.append(1, ' ').append(W.substr(1)).append(M[2].str());
                I += static_cast<std::size_t>(M.length(0));
            } else if (Body[I] == '\\') {
                Name.append(Body, I, 2);
                I += 2;
            } else {
                Name += Body[I++];
            }
        }
        // Drops the blank left after the last control word. An entry with no name still gets a
        // trailing space, e.g. "cs2 ".
        Name.erase(0, Name.find_first_not_of(' '));
        S.append(1, ' ').append(Name);
        Out.push_back(S);
    }
    return Out;
}

// Turns on style templates, so saving writes the template form of the sheet. AddTemplate appends a
// template with a name, a kind and an optional parent id.
class TTemplateDoc : public TTestDoc
{
public:
    TTemplateDoc() { GetRootProperties()->UseStyleTemplates = true; }
    TRDStyleTemplateCollection& Templates() { return Style().StyleTemplates; }
    TRDStyleTemplate* AddTemplate(const char* Name, TRDStyleTemplateKind Kind,
                                  const TRDStyleTemplate* Parent = nullptr)
    {
        TRDStyleTemplate* T = Templates().Add();
        T->SetName(QString::fromUtf8(Name));
        T->Kind = Kind;
        if (Parent)
            T->ParentId = Parent->GetId();
        return T;
    }
};

// Paragraph styles are numbered first and text styles follow, offset by the paragraph count. With
// two paragraph styles, text styles 0, 1 and 3 become cs2, cs3 and cs5, and the non-standard style
// 2 leaves cs4 unused.
TEST(StyleSheetWrite, SimpleFormNumbersParagraphThenTextStyles)
{
    TTestDoc Doc;
    Doc.GetRootProperties()->RTFOptions = KAppRTFOptions + TRDRTFOptions{rdrtfSaveStyleSheet};
    Doc.Style().ParaStyles[0]->StyleName = QStringLiteral("Body");
    Doc.AddParaStyle([](TParaInfo& P) {
        // The braces and backslash must come out escaped in the sheet.
        P.StyleName = QStringLiteral("Indented {a}\\b");
        P.LeftIndent = 20;
    });
    const int Bold = Doc.AddTextStyle([](TFontInfo& F) { F.Style.Include(fsBold); });
    Doc.AddTextStyle([](TFontInfo& F) { F.Standard = false; }); // not in the sheet
    Doc.AddTextStyle([](TFontInfo& F) { F.Style.Include(fsItalic); });
    Doc.AddNL(QStringLiteral("x"), Bold, 1);
    const TSaveResult R = SaveDoc(Doc);
    ASSERT_TRUE(R.Ok);
    EXPECT_EQ(Entries(StyleSheetOf(R.Rtf)),
              (std::vector<std::string>{"s0 Body", "s1 Indented \\{a\\}\\\\b", "cs2 ", "cs3 ", "cs5 "}));
    // The paragraph uses paragraph style 1 and the run uses text style 1 (Bold), written as \cs3
    // after the offset of 2.
    EXPECT_NE(BodyOf(R.Rtf).find("\\s1"), std::string::npos);
    EXPECT_NE(BodyOf(R.Rtf).find("\\cs3"), std::string::npos);

    // The editors' options write no style sheet and no references.
    Doc.GetRootProperties()->RTFOptions = KAppRTFOptions;
    // Without rdrtfSaveStyleSheet, neither the sheet nor \s references are written.
    const TSaveResult Plain = SaveDoc(Doc);
    EXPECT_EQ(Plain.Rtf.find("\\stylesheet"), std::string::npos);
    EXPECT_EQ(BodyOf(Plain.Rtf).find("\\s1"), std::string::npos);
}

// A paragraph-and-text template, Normal, becomes paragraph entry s1 linked to character entry cs2,
// "Normal Text". Default Paragraph Font takes cs0, and Heading points to Normal's s1 for both its
// base and its next style.
TEST(StyleSheetWrite, TemplateFormWithLinkedCharacterStyle)
{
    TTemplateDoc Doc;
    TRDStyleTemplate* Normal = Doc.AddTemplate("Normal", rdstkParaText);
    TRDStyleTemplate* Heading = Doc.AddTemplate("Heading", rdstkPara, Normal);
    Heading->NextId = Normal->GetId();
    const TSaveResult R = SaveDoc(Doc);
    ASSERT_TRUE(R.Ok);
    EXPECT_EQ(Entries(StyleSheetOf(R.Rtf)),
              (std::vector<std::string>{"cs0 Default Paragraph Font", "s1 link2 Normal",
                                        "cs2 link1 Normal Text", "s3 basedon1 next1 Heading"}));
    const std::string Sheet = StyleSheetOf(R.Rtf);
    // The default character entry is written hidden and additive, in exactly this form.
    EXPECT_NE(Sheet.find("{\\*\\cs0 \\additive \\ssemihidden \\sunhideused Default Paragraph Font;}"),
              std::string::npos);

    // The map the writer made, read back through the body's references.
    TTemplateDoc Body;
    TRDStyleTemplate* N = Body.AddTemplate("Normal", rdstkParaText);
    const int Para = Body.AddParaStyle([&](TParaInfo& P) { P.StyleTemplateId = N->GetId(); });
    const int Text = Body.AddTextStyle([&](TFontInfo& F) { F.StyleTemplateId = N->GetId(); });
    Body.AddNL(QStringLiteral("x"), Text, Para);
    const std::string B = BodyOf(SaveDoc(Body).Rtf);
    EXPECT_NE(B.find("\\s1"), std::string::npos) << B;
    EXPECT_NE(B.find("\\cs2"), std::string::npos) << B;
}

TEST(StyleSheetWrite, TemplateFormEdgeCases)
{
    {
        // With no text or paragraph-and-text template, there is no cs0 default entry, so paragraph
        // entries start at s0.
        SCOPED_TRACE("paragraph templates only: no character entries");
        TTemplateDoc Doc;
        TRDStyleTemplate* A = Doc.AddTemplate("A", rdstkPara);
        A->NextId = A->GetId(); // its own next: no \snext
        Doc.AddTemplate("B", rdstkPara, A);
        EXPECT_EQ(Entries(StyleSheetOf(SaveDoc(Doc).Rtf)),
                  (std::vector<std::string>{"s0 A", "s1 basedon0 B"}));
    }
    {
        SCOPED_TRACE("character template based on a linked one; unique linked name");
        TTemplateDoc Doc;
        TRDStyleTemplate* Body = Doc.AddTemplate("Body", rdstkParaText);
        // "Body Text" is already a paragraph name, so the entry linked to "Body" is renamed "Body
        // Text (2)".
        Doc.AddTemplate("Body Text", rdstkPara);
        // Strong's parent is a paragraph-and-text template, so its \sbasedon points to the linked
        // character entry cs2, not to s1.
        Doc.AddTemplate("Strong", rdstkText, Body);
        EXPECT_EQ(
            Entries(StyleSheetOf(SaveDoc(Doc).Rtf)),
            (std::vector<std::string>{"cs0 Default Paragraph Font", "s1 link2 Body",
                                      "cs2 link1 Body Text (2)", "s3 Body Text", "cs4 basedon2 Strong"}));
    }
}

// Each entry carries the font and size its template fixes or inherits through
// its chain; a character style that fixes neither adds no Arial 10 pt.
TEST(StyleSheetWrite, EntriesCarryOnlyTheFontAndSizeTheyFix)
{
    TTemplateDoc Doc;
    TRDStyleTemplate* Normal = Doc.AddTemplate("Normal", rdstkPara);
    // Size is in half points, so 24 is written as \fs24. In this test, CalculateModifiedProperties
    // is called after each change.
    Normal->TextStyle.SizeDouble = 24;
    Normal->CalculateModifiedProperties();
    TRDStyleTemplate* Quote = Doc.AddTemplate("Quote", rdstkPara, Normal);
    Quote->TextStyle = Normal->TextStyle;
    Quote->TextStyle.Style.Include(fsItalic);
    Quote->CalculateModifiedProperties();
    TRDStyleTemplate* Strong = Doc.AddTemplate("Strong Red", rdstkText);
    Strong->TextStyle.Style.Include(fsBold);
    Strong->TextStyle.Color = 0xFFFF0000;
    Strong->CalculateModifiedProperties();
    TRDStyleTemplate* Code = Doc.AddTemplate("Code", rdstkText);
    Code->TextStyle.FontName = QStringLiteral("Courier New");
    Code->TextStyle.SizeDouble = 18;
    Code->CalculateModifiedProperties();
    const std::string Sheet = StyleSheetOf(SaveDoc(Doc).Rtf);
    // Finds " Name;}" and the brace before it, and returns the entry without its name and closing.
    // The result is empty when the name is absent.
    auto EntryOf = [&](const char* Name) {
        const auto End = Sheet.find(std::string(" ") + Name + ";}");
        const auto Start = Sheet.rfind('{', End);
        return End == std::string::npos ? std::string() : Sheet.substr(Start, End - Start);
    };
    // cs3 follows cs0, s1 Normal and s2 Quote. The bold red entry has no \f or \fs because that
    // template fixes neither.
    EXPECT_EQ(EntryOf("Strong Red"), "{\\*\\cs3 \\additive\\b\\cf1") << Sheet;
    const std::string Root = EntryOf("Normal"), Child = EntryOf("Quote"), Mono = EntryOf("Code");
    EXPECT_NE(Root.find("\\f0"), std::string::npos) << Root; // the document's font
    EXPECT_NE(Root.find("\\fs24"), std::string::npos) << Root;
    EXPECT_NE(Child.find("\\f0"), std::string::npos) << Child;   // the font it inherits, said again
    EXPECT_NE(Child.find("\\fs24"), std::string::npos) << Child; // the parent's size, said again
    EXPECT_NE(Mono.find("\\fs18"), std::string::npos) << Mono;
    // Courier New is the second font in the table, after the document's font.
    EXPECT_NE(Mono.find("\\f1"), std::string::npos) << Mono;
}

// A document with templates, written and read back, gives the same templates
// and the same styled text.
TEST(StyleSheetWrite, TemplatesRoundTrip)
{
    TTemplateDoc Doc;
    TRDStyleTemplate* Normal = Doc.AddTemplate("Normal", rdstkPara);
    Normal->TextStyle.FontName = QStringLiteral("Liberation Serif");
    Normal->TextStyle.SizeDouble = 22;
    Normal->ParaStyle.SpaceAfter = 8;
    Normal->CalculateModifiedProperties();
    TRDStyleTemplate* Heading = Doc.AddTemplate("heading 1", rdstkParaText, Normal);
    Heading->TextStyle = Normal->TextStyle;
    Heading->TextStyle.Style.Include(fsBold);
    Heading->TextStyle.SizeDouble = 32;
    Heading->TextStyle.Color = 0xFF1F3864;
    Heading->ParaStyle = Normal->ParaStyle;
    Heading->ParaStyle.OutlineLevel = 1;
    Heading->ParaStyle.SpaceBefore = 16;
    Heading->ParaStyle.Options.Include(rdpaoKeepWithNext);
    Heading->NextId = Normal->GetId();
    Heading->CalculateModifiedProperties();
    TRDStyleTemplate* Emphasis = Doc.AddTemplate("Emphasis", rdstkText);
    Emphasis->TextStyle.Style.Include(fsItalic);
    Emphasis->CalculateModifiedProperties();

    // Adds a paragraph style built from template T and returns its number.
    auto ParaOf = [&](TRDStyleTemplate* T) {
        return Doc.AddParaStyle([&](TParaInfo& P) { T->ApplyToParaStyle(P); });
    };
    // Adds a text style built from character template T (null for none) over paragraph template P.
    auto TextOf = [&](TRDStyleTemplate* T, TRDStyleTemplate* P) {
        return Doc.AddTextStyle([&](TFontInfo& F) { TRDStyleTemplate::ApplyTemplatesToTextStyle(F, T, P); });
    };
    Doc.AddNL(QStringLiteral("Roof"), TextOf(nullptr, Heading), ParaOf(Heading));
    Doc.AddNL(QStringLiteral("Shingles are "), TextOf(nullptr, Normal), ParaOf(Normal));
    Doc.AddNL(QStringLiteral("worn"), TextOf(Emphasis, Normal), -1);
    const TSaveResult R = SaveDoc(Doc);
    ASSERT_TRUE(R.Ok);

    TTemplateDoc Back;
    QBuffer Buffer;
    Buffer.setData(QByteArray::fromStdString(R.Rtf));
    Buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(Back.LoadRTFFromStream(Buffer));
    // Templates are compared by position, so reading must keep the written order.
    ASSERT_EQ(Back.Templates().Count(), Doc.Templates().Count());
    for (int I = 0; I < Doc.Templates().Count(); ++I) {
        const TRDStyleTemplate* A = Doc.Templates().GetItem(I);
        const TRDStyleTemplate* B = Back.Templates().GetItem(I);
        SCOPED_TRACE(A->Name().toStdString());
        EXPECT_EQ(B->Name(), A->Name());
        EXPECT_EQ(B->Kind, A->Kind);
        // Parents and next styles are compared by name because ids differ between the two
        // documents.
        EXPECT_EQ(B->Parent() ? B->Parent()->Name() : QString(),
                  A->Parent() ? A->Parent()->Name() : QString());
        EXPECT_EQ(B->Next() ? B->Next()->Name() : QString(), A->Next() ? A->Next()->Name() : QString());
        // The template read back may also mark the charset as fixed, so that bit is ignored.
        EXPECT_EQ(B->ValidTextProperties - TRDFontInfoProperties{rdfiCharset}, A->ValidTextProperties);
        EXPECT_EQ(B->ValidParaProperties, A->ValidParaProperties);
    }
    ASSERT_EQ(Back.ItemCount(), 3);
    for (int I = 0; I < 3; ++I) {
        const TFontInfo& A = *Doc.Style().TextStyles[Doc.GetItem(I)->StyleNo];
        const TFontInfo& B = *Back.Style().TextStyles[Back.GetItem(I)->StyleNo];
        SCOPED_TRACE(I);
        EXPECT_EQ(Back.GetItemText(I), Doc.GetItemText(I));
        EXPECT_EQ(B.FontName, A.FontName);
        EXPECT_EQ(B.SizeDouble, A.SizeDouble);
        EXPECT_EQ(B.Style, A.Style);
        EXPECT_EQ(B.Color, A.Color);
        // Name of the template with Id in D, or an empty string when none has it.
        auto NameOf = [](TTemplateDoc& D, int Id) {
            const TRDStyleTemplate* T = D.Templates().FindItemById(Id);
            return T ? T->Name() : QString();
        };
        EXPECT_EQ(NameOf(Back, B.StyleTemplateId), NameOf(Doc, A.StyleTemplateId));
        EXPECT_EQ(NameOf(Back, B.ParaStyleTemplateId), NameOf(Doc, A.ParaStyleTemplateId));
        const TParaInfo& PA = *Doc.Style().ParaStyles[Doc.GetItem(I)->ParaNo];
        const TParaInfo& PB = *Back.Style().ParaStyles[Back.GetItem(I)->ParaNo];
        EXPECT_EQ(NameOf(Back, PB.StyleTemplateId), NameOf(Doc, PA.StyleTemplateId));
        EXPECT_EQ(PB.SpaceAfter, PA.SpaceAfter);
        EXPECT_EQ(PB.OutlineLevel, PA.OutlineLevel);
    }
}

// Builds 20000 templates in one parent chain, with names alternating between empty and "Same".
// Every third one (I%3 == 0, 6667 in all) is a paragraph-and-text template and adds a linked
// character entry. One more entry is cs0.
TEST(StyleSheetWrite, ManyTemplatesWithOneLongChain)
{
    TTemplateDoc Doc;
    const TRDStyleTemplate* Prev = nullptr;
    for (int I = 0; I < 20000; ++I) {
        TRDStyleTemplate* T = Doc.AddTemplate(I % 2 ? "Same" : "", I % 3 ? rdstkPara : rdstkParaText, Prev);
        Prev = T;
    }
    const TSaveResult R = SaveDoc(Doc);
    ASSERT_TRUE(R.Ok);
    EXPECT_EQ(Entries(StyleSheetOf(R.Rtf)).size(), 20000u + 6667u + 1u);
}

// Opt-in (BRIVONE_LIBREOFFICE_TEST): LibreOffice reads the written style
// sheet with the same style names; its flat XML lists them.
TEST(StyleSheetWrite, LibreOfficeReadsTheStyleNames)
{
    // Skipped unless the LibreOffice check allows it.
    REQUIRE_LIBREOFFICE();
    const QString Soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    TTemplateDoc Doc;
    TRDStyleTemplate* Normal = Doc.AddTemplate("Normal", rdstkPara);
    TRDStyleTemplate* Finding = Doc.AddTemplate("Finding Title", rdstkParaText, Normal);
    Finding->TextStyle.Style.Include(fsBold);
    Finding->CalculateModifiedProperties();
    Doc.AddTemplate("Cost Note", rdstkText);
    Doc.AddNL(QStringLiteral("Roof"), 0,
              Doc.AddParaStyle([&](TParaInfo& P) { Finding->ApplyToParaStyle(P); }));
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString RtfFile = Dir.filePath(QStringLiteral("doc.rtf"));
    ASSERT_TRUE(Doc.SaveRTF(RtfFile, false, TAlphaColorNull, nullptr));
    QProcess P;
    // A profile directory inside the temporary folder keeps this run apart from any user
    // installation.
    P.start(Soffice,
            {QStringLiteral("--headless"),
             QStringLiteral("-env:UserInstallation=file://") + Dir.path() + QStringLiteral("/profile"),
             QStringLiteral("--convert-to"), QStringLiteral("fodt"), QStringLiteral("--outdir"), Dir.path(),
             RtfFile});
    // Waits up to 120000 ms, two minutes, for the conversion.
    ASSERT_TRUE(P.waitForFinished(120000));
    QFile Out(Dir.filePath(QStringLiteral("doc.fodt")));
    ASSERT_TRUE(Out.open(QIODevice::ReadOnly));
    const QString Xml = QString::fromUtf8(Out.readAll());
    // A name may appear as a display name or as the style name itself, so either form counts.
    for (const char* Name : {"Finding Title", "Cost Note"})
        EXPECT_TRUE(Xml.contains(QStringLiteral("style:display-name=\"%1\"").arg(QLatin1String(Name))) ||
                    Xml.contains(QStringLiteral("style:name=\"%1\"").arg(QLatin1String(Name))))
            << Name;
}

} // namespace
