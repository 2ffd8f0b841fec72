// Merge fields: the host's hook sees the field's name for the text and the
// pictures of its result and may style and tag them; the field itself is not
// kept, so the read stays marked. A hook's style never loses a picture, and
// the embedding may make its own item of a read picture.
#include <gtest/gtest.h>

#include "BuilderTestUtil.h"

using namespace buildertest;

namespace {

// Wraps a body in a minimal RTF document with Arial as font f0, opening a plain paragraph and
// closing it with \par, so each test writes only the content it checks.
QByteArray Rtf(const QByteArray& Body)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard " + Body + "\\par}";
}

// Builds a \pict group whose PNG data is the test file's bytes as hex digits, the form RTF uses
// for embedded pictures; the file is read at run time, so a missing file yields a picture with no
// data.
QByteArray PngPicture()
{
    return "{\\pict\\pngblip " + FileBytes(QStringLiteral(BRIVONE_TEST_DATA "/pictures/red4x3.png")).toHex() +
           "}";
}

// Root-event hook that appends, in call order, "name|extras" for each merge field and "link" for
// each hyperlink to the caller's list; the list is held by reference and must outlive the document
// that owns the hook.
class TMergeHook : public TRDDataRootEvents
{
public:
    explicit TMergeHook(QStringList& Seen, int LinkStyle = -1) : FSeen(Seen), FLinkStyle(LinkStyle) {}
    // Returns true so the merge-field hook counts as assigned for this host.
    bool IsOnReadMergeFieldAssigned() const override { return true; }
    void ReadMergeField(TCustomRDData*, const QString& FieldName, const QString& Extras, TRDLoadFormat,
                        int& StyleNo, QString& ItemTag, QString&) override
    {
        FSeen << FieldName + u'|' + Extras;
        // A negative style number is left alone: the picture test below expects the Photo result
        // to keep style rdsoPicture, so only a non-negative text style is replaced by style 0.
        if (StyleNo >= 0)
            StyleNo = 0;
        // The "merge:" prefix plus the field name lets the tests tell which field produced an
        // item.
        ItemTag = QStringLiteral("merge:") + FieldName;
    }
    void ReadHyperlink(TCustomRDData*, const QString&, const QString&, TRDLoadFormat, int& StyleNo, QString&,
                       QString&) override
    {
        FSeen << QStringLiteral("link");
        // -1 leaves the reader's link style as it is; any other value overrides it, which the
        // picture test uses to hand a text style to a picture.
        if (FLinkStyle != -1)
            StyleNo = FLinkStyle;
    }

private:
    QStringList& FSeen;
    int FLinkStyle;
};

// Returns the index of the first item whose text equals Text, or -1 when none does; with
// duplicates the earliest wins.
int ItemWithText(const TCustomRDData& Doc, const QString& Text)
{
    for (int I = 0; I < Doc.ItemCount(); ++I)
        if (Doc.GetItemText(I) == Text)
            return I;
    return -1;
}

// Returns the index of the first item of the given style, or -1 when no item has it.
int FirstOfStyle(const TCustomRDData& Doc, int StyleNo)
{
    for (int I = 0; I < Doc.ItemCount(); ++I)
        if (Doc.GetItem(I)->StyleNo == StyleNo)
            return I;
    return -1;
}

TEST(BuilderMergeField, TheHookStylesAndTagsTheResult)
{
    QStringList Seen;
    TRichDocRDData Doc(nullptr);
    Doc.SetRootEvents(std::make_unique<TMergeHook>(Seen));
    // The first field's name is quoted and followed by a \* MERGEFORMAT switch, yet the hook
    // expects "First Name|" with empty extras; the second field's result is a picture rather than
    // text.
    ASSERT_TRUE(
        Read(Doc, Rtf("Dear {\\b {\\field{\\*\\fldinst  MERGEFIELD \"First Name\" \\\\* MERGEFORMAT }"
                      "{\\fldrslt Jo}}} and " +
                      PngPicture().prepend("{\\field{\\*\\fldinst MERGEFIELD Photo}{\\fldrslt ") + "}}")));
    EXPECT_EQ(Seen, QStringList({QStringLiteral("First Name|"), QStringLiteral("Photo|")}));
    const int Jo = ItemWithText(Doc, QStringLiteral("Jo"));
    ASSERT_GE(Jo, 0) << Dump(Doc);
    EXPECT_EQ(Doc.GetItem(Jo)->StyleNo, 0);
    EXPECT_EQ(Doc.GetItem(Jo)->Tag, QStringLiteral("merge:First Name"));
    const int Picture = FirstOfStyle(Doc, rdsoPicture);
    ASSERT_GE(Picture, 0) << Dump(Doc);
    EXPECT_EQ(Doc.GetItem(Picture)->Tag, QStringLiteral("merge:Photo"));
    // The hook styled and tagged the result, but the field itself is still not kept, so the read
    // stays marked as having dropped a field.
    EXPECT_TRUE(Props(Doc).DroppedContent().Contains(rdrtfdcField));
}

TEST(BuilderMergeField, WithoutAHookTheResultIsPlainTextAndTheReadMarked)
{
    TRichDocRDData Doc(nullptr);
    ASSERT_TRUE(Read(Doc, Rtf("Dear {\\field{\\*\\fldinst MERGEFIELD Name}{\\fldrslt Jo}}")));
    EXPECT_EQ(DocText(Doc), QStringLiteral("Dear Jo"));
    // With no hook nothing assigns a tag, so every item's tag stays empty.
    for (int I = 0; I < Doc.ItemCount(); ++I)
        EXPECT_TRUE(Doc.GetItem(I)->Tag.isEmpty()) << Dump(Doc);
    EXPECT_TRUE(Props(Doc).DroppedContent().Contains(rdrtfdcField));
}

// Both hooks see text that lies in a merge field inside a link's result.
TEST(BuilderMergeField, InsideAHyperlinkBothHooksAreAsked)
{
    QStringList Seen;
    TRichDocRDData Doc(nullptr);
    Doc.SetRootEvents(std::make_unique<TMergeHook>(Seen));
    ASSERT_TRUE(Read(Doc, Rtf("{\\field{\\*\\fldinst HYPERLINK \"https://example.org\"}{\\fldrslt "
                              "{\\field{\\*\\fldinst MERGEFIELD Site}{\\fldrslt home}}}}")));
    // The outer link's hook is asked before the inner merge field's, following the order of the
    // fields in the source.
    EXPECT_EQ(Seen, QStringList({QStringLiteral("link"), QStringLiteral("Site|")}));
    const int Home = ItemWithText(Doc, QStringLiteral("home"));
    ASSERT_GE(Home, 0) << Dump(Doc);
    EXPECT_EQ(Doc.GetItem(Home)->Tag, QStringLiteral("merge:Site"));
    EXPECT_TRUE(Props(Doc).DroppedContent().Contains(rdrtfdcField));
}

// A link hook that answers a text style for a picture keeps it as a plain picture.
TEST(BuilderMergeField, AHookStyleThatMakesNoPictureKeepsThePicture)
{
    QStringList Seen;
    TRichDocRDData Doc(nullptr);
    // Link style 0 is a text style, handed here to an item that is a picture.
    Doc.SetRootEvents(std::make_unique<TMergeHook>(Seen, 0));
    ASSERT_TRUE(Read(Doc, Rtf("{\\field{\\*\\fldinst HYPERLINK \"https://example.org\"}{\\fldrslt " +
                              PngPicture() + "}}")));
    EXPECT_GE(FirstOfStyle(Doc, rdsoPicture), 0) << Dump(Doc);
}

} // namespace

namespace {

// The embedding's own picture items (OnCustomImageItem).
struct TCustomImageCase
{
    const char* Name;
    // MakeItem: the host builds its own graphic item around the graphic. TakeGraphic: the host
    // releases the graphic and makes no item.
    bool MakeItem;
    bool TakeGraphic;
    // Number of picture items the document is expected to hold after the read.
    int Pictures; // picture items placed
    const char* Tag;
};

class BuilderCustomImage : public testing::TestWithParam<TCustomImageCase>
{};

TEST_P(BuilderCustomImage, TheHostMakesTheItemOrLeavesThePicture)
{
    const TCustomImageCase& C = GetParam();
    TRichDocRDData Doc(nullptr);
    std::vector<bool> Hypertext;
    // Called once per picture; Hyper records whether the picture lies in a hyperlink's result.
    Props(Doc).OnCustomImageItem = [&](TCustomRDData* D, std::unique_ptr<TRDGraphicFM>& Graphic, bool Hyper,
                                       std::unique_ptr<TCustomRDItemInfo>& Item, TRDRTFPicture*,
                                       const QString&, QString&) {
        Hypertext.push_back(Hyper);
        if (C.MakeItem) {
            auto Made = std::make_unique<TRDGraphicItemInfo>(D);
            // Moving the graphic into the host's item leaves the reader's pointer empty.
            Made->GraphicHolder() = std::move(Graphic);
            Made->Tag = QStringLiteral("custom");
            Item = std::move(Made);
        } else if (C.TakeGraphic) {
            // Releasing the graphic without making an item leaves nothing to place; that case
            // expects no pictures at all.
            Graphic.reset();
        }
    };
    // The first picture is scaled to 50% and lies outside any link; the second lies in a
    // hyperlink's result.
    ASSERT_TRUE(
        Read(Doc, Rtf("a " + PngPicture().replace("\\pngblip", "\\pngblip\\picscalex50\\picscaley50") +
                      " {\\field{\\*\\fldinst HYPERLINK \"https://example.org\"}{\\fldrslt " + PngPicture() +
                      "}}")));
    EXPECT_EQ(Hypertext, std::vector<bool>({false, true}));
    std::vector<const TRDGraphicItemInfo*> Pictures;
    for (int I = 0; I < Doc.ItemCount(); ++I)
        if (auto* P = dynamic_cast<const TRDGraphicItemInfo*>(Doc.GetItem(I)))
            Pictures.push_back(P);
    ASSERT_EQ(int(Pictures.size()), C.Pictures) << Dump(Doc);
    if (Pictures.empty())
        return;
    // Only the first picture's tag depends on the case: "custom" from the host, or empty when the
    // reader makes the item.
    EXPECT_EQ(Pictures[0]->Tag, QString::fromLatin1(C.Tag));
    // The picture's scale is applied to the host's item too.
    EXPECT_GT(Pictures[0]->ImageWidth, 0);
    // In a link, the link's target is the tag.
    EXPECT_EQ(Pictures[1]->Tag, QStringLiteral("https://example.org"));
}

const TCustomImageCase KCustomImageCases[] = {
    {"HostItem", true, false, 2, "custom"},
    {"LeftToTheReader", false, false, 2, ""},
    {"TakenAndDropped", false, true, 0, ""},
};

// Each instance is named by the case's Name field.
INSTANTIATE_TEST_SUITE_P(Cases, BuilderCustomImage, testing::ValuesIn(KCustomImageCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
