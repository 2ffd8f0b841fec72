/*
 * Implements list marker items and the numbering that fills in their Counter and DisplayString.
 * RDCalcMarkers walks every item of a document in order and keeps counters for nine levels per
 * list number. For each marker it calls RDMarkerText, which expands the "%s", "%N:s" and "%%"
 * placeholders of the level's format string. NumberText writes each number as decimal, zero-padded
 * decimal, letters or roman numerals. RDCreateMarkerItem registers the marker kind for creation by
 * style number the first time it runs, and ImageListImage chooses a picture from the level's image
 * list.
 */
#include "platform/richdoc/model/RDMarkerItem.h"

#include "platform/gui/ImageList.h"
#include "platform/richdoc/model/RDData.h"

#include <array>
#include <climits>
#include <map>

TRDMarkerItemInfo::TRDMarkerItemInfo(TCustomRDData* RDData) : TRDNonTextItemInfo(RDData)
{
    StyleNo = rdsoListMarker;
}

TRDMarkerItemInfo::~TRDMarkerItemInfo() = default;

const TRDListLevel* TRDMarkerItemInfo::GetLevelInfo(const TRDStyle* Style) const
{
    if (!Style || ListNo < 0 || Level < 0)
        return nullptr;
    const TRDListInfo* List = Style->ListStyles.GetItem(ListNo);
    return List ? List->GetLevel(Level) : nullptr;
}

QImage TRDMarkerItemInfo::ImageListImage(const TRDListLevel& L) const
{
    if (!L.ImageList || (L.ListType != rdlstImageList && L.ListType != rdlstImageListCounter))
        return {};
    // The sum is taken in 64 bits, so ImageIndex plus a large Counter cannot overflow int. For a
    // counter list with ImageIndex 2 and Counter 3, the index is 4. A plain image list ignores
    // Counter.
    const int64_t Index =
        int64_t{L.ImageIndex} + (L.ListType == rdlstImageListCounter ? int64_t{Counter} - 1 : 0);
    if (Index < 0 || Index >= L.ImageList->DestinationCount())
        return {};
    const auto I = static_cast<int>(Index);
    // The image is asked for at its best size within a KMaxImagePixels square. An empty size gives
    // a null image.
    const QSize Size = L.ImageList->BestSize(I, QSize(KMaxImagePixels, KMaxImagePixels));
    return Size.isEmpty() ? QImage() : L.ImageList->Bitmap(I, Size);
}

void TRDMarkerItemInfo::Assign(const TCustomRDItemInfo& Source)
{
    TRDNonTextItemInfo::Assign(Source);
    // Marker fields are copied only from another marker. Any other source gets just the base
    // assignment.
    if (auto* S = dynamic_cast<const TRDMarkerItemInfo*>(&Source)) {
        ListNo = S->ListNo;
        Level = S->Level;
        Reset = S->Reset;
        StartFrom = S->StartFrom;
        Counter = S->Counter;
        DisplayString = S->DisplayString;
    }
}

std::unique_ptr<TRDMarkerItemInfo> RDCreateMarkerItem(TCustomRDData* RDData, int ListNo, int Level,
                                                      int StartFrom, bool UseStart)
{
    // Registered on first use, so that copies of markers can be made.
    static const bool Registered = [] {
        // The static initializer runs this once per program, however many markers are created.
        RDRegisterItemClass(rdsoListMarker,
                            [](TCustomRDData* D) { return std::make_unique<TRDMarkerItemInfo>(D); });
        return true;
    }();
    (void)Registered;
    auto Item = std::make_unique<TRDMarkerItemInfo>(RDData);
    Item->ListNo = ListNo;
    Item->Level = Level;
    Item->StartFrom = StartFrom;
    // UseStart becomes Reset, which RDCalcMarkers reads to restart the count at StartFrom.
    Item->Reset = UseStart;
    return Item;
}

bool RDListTypeHasNumbering(TRDListType Type)
{
    switch (Type) {
        case rdlstBullet:
        case rdlstPicture:
        case rdlstImageList:
        case rdlstUnicodeBullet:
            return false;
        default:
            return true;
    }
}

namespace {

QString Roman(int N, bool Upper)
{
    // Roman numerals cover only 1..3999. Other values come back as decimal, so 0 gives "0" and
    // 4000 gives "4000".
    if (N <= 0 || N >= 4000)
        return QString::number(N);
    struct TRomanDigit
    {
        int Value;
        const char* Text;
    };
    static constexpr TRomanDigit KDigits[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                                              {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                                              {5, "v"},    {4, "iv"},   {1, "i"}};
    QString Result;
    // The digits are taken greedily from the largest down. For example, 1994 gives m (994 left),
    // cm (94), xc (4), iv, which is "mcmxciv".
    for (const TRomanDigit& D : KDigits)
        while (N >= D.Value) {
            Result += QLatin1String(D.Text);
            N -= D.Value;
        }
    return Upper ? Result.toUpper() : Result;
}

// a..z, aa..zz, aaa.. as word processors count letters; numbers past thirty
// repeated letters (a start value from a damaged file) stay numbers.
QString Letters(int N, bool Upper)
{
    constexpr int KMaxLetters = 26 * 30;
    if (N <= 0 || N > KMaxLetters)
        return QString::number(N);
    // The letter cycles every 26 and the repeat count grows. For example, N=28 gives (27)%26=1,
    // which is 'b', repeated (27)/26+1=2 times, which is "bb". The limit 780 allows thirty 'z's at
    // most.
    const QChar Ch = QChar((Upper ? 'A' : 'a') + (N - 1) % 26);
    return QString((N - 1) / 26 + 1, Ch);
}

QString NumberText(TRDListType Type, int N, bool Legal)
{
    if (Legal)
        return QString::number(N);
    switch (Type) {
        case rdlstLowerAlpha:
            return Letters(N, false);
        case rdlstUpperAlpha:
            return Letters(N, true);
        case rdlstLowerRoman:
            return Roman(N, false);
        case rdlstUpperRoman:
            return Roman(N, true);
        case rdlstDecimalLeadingZero:
            // Only 0..9 get a leading zero, so 7 gives "07" while 12 and negative numbers stay
            // plain.
            return N >= 0 && N < 10 ? QStringLiteral("0%1").arg(N) : QString::number(N);
        default:
            return QString::number(N);
    }
}

} // namespace

QString RDListNumberText(TRDListType Type, int N)
{
    return NumberText(Type, N, false);
}

QString RDMarkerText(const TRDListInfo& List, int Level, const int* Counters)
{
    const TRDListLevel* L = List.GetLevel(Level);
    if (!L)
        return {};
    // Unicode bullets return their wide format string as it is, with no placeholder expansion.
    if (L->ListType == rdlstUnicodeBullet)
        return L->FormatStringW;
    const QString Pattern = QString::fromUtf8(L->FormatString);
    if (!RDListTypeHasNumbering(L->ListType))
        return Pattern;
    const bool Legal = L->Options.Contains(rdloLegalStyleNumbering);
    QString Result;
    Result.reserve(Pattern.size() + 8);
    for (qsizetype I = 0; I < Pattern.size(); ++I) {
        const QChar C = Pattern.at(I);
        // A '%' at the very end of the pattern is copied literally.
        if (C != u'%' || I + 1 >= Pattern.size()) {
            Result += C;
            continue;
        }
        // "%s", "%N:s" or "%%".
        int Placeholder = -1;
        qsizetype End = I;
        if (Pattern.at(I + 1) == u's') {
            Placeholder = 0;
            End = I + 1;
        } else if (Pattern.at(I + 1) == u'%') {
            Result += u'%';
            ++I;
            continue;
        } else if (I + 3 < Pattern.size() && Pattern.at(I + 1).isDigit() && Pattern.at(I + 2) == u':' &&
                   Pattern.at(I + 3) == u's') {
            // A placeholder can name only a single-digit level, 0..9.
            Placeholder = Pattern.at(I + 1).digitValue();
            End = I + 3;
        }
        // An unrecognized sequence copies the '%' alone, and the next character is handled on the
        // following pass.
        if (Placeholder < 0) {
            Result += C;
            continue;
        }
        // Placeholders for levels deeper than Level give no text. Counters must therefore hold at
        // least Level+1 values.
        if (Placeholder <= Level) {
            const TRDListLevel* PL = List.GetLevel(Placeholder);
            // Higher levels shown inside a lower one are decimal in legal numbering.
            const TRDListType Type = PL ? PL->ListType : rdlstDecimal;
            // Bullet levels count in decimal. Legal numbering turns only the other levels to
            // decimal. For example, with "%0:s.%1:s" at Level 1, level 0 upper roman and counters
            // {2,3}, the result is "2.3" under legal numbering and "II.3" otherwise when level 1
            // is decimal.
            Result += NumberText(Type == rdlstBullet || Type == rdlstUnicodeBullet ? rdlstDecimal : Type,
                                 Counters[Placeholder], Legal && Placeholder != Level);
        }
        I = End;
    }
    return Result;
}

void RDCalcMarkers(TCustomRDData& RDData)
{
    const TRDStyle* Style = RDData.GetRDStyle();
    if (!Style)
        return;
    struct TListState
    {
        std::array<int, 9> Counters{};
        std::array<bool, 9> Started{};
    };
    // States are kept per list number, so separate lists count on their own even when their
    // markers interleave.
    std::map<int, TListState> States;
    for (int I = 0; I < RDData.ItemCount(); ++I) {
        auto* M = dynamic_cast<TRDMarkerItemInfo*>(RDData.GetItem(I));
        if (!M)
            continue;
        const TRDListInfo* List = Style->ListStyles.GetItem(M->ListNo);
        const TRDListLevel* L = M->GetLevelInfo(Style);
        // A marker without a list or level, or deeper than level 8, gets counter 1 and no text. It
        // leaves every state untouched.
        if (!List || !L || M->Level >= 9) {
            M->Counter = 1;
            M->DisplayString.clear();
            continue;
        }
        TListState& S = States[M->ListNo];
        const int Lv = M->Level;
        // Reset starts at the marker's StartFrom. A started level adds one but stops at INT_MAX.
        // Otherwise the level's StartFrom is used. For example, three level-0 markers with
        // StartFrom 1 and no reset get 1, 2 and 3.
        if (M->Reset)
            S.Counters[Lv] = M->StartFrom;
        else if (S.Started[Lv] && S.Counters[Lv] < INT_MAX)
            ++S.Counters[Lv];
        else
            S.Counters[Lv] = L->StartFrom;
        S.Started[Lv] = true;
        // Deeper levels start again unless they continue across.
        for (int Deeper = Lv + 1; Deeper < 9; ++Deeper) {
            const TRDListLevel* DL = List->GetLevel(Deeper);
            // A missing deeper level, or one with rdloLevelReset, is marked unstarted, so its next
            // marker starts again from its StartFrom.
            if (!DL || DL->Options.Contains(rdloLevelReset))
                S.Started[Deeper] = false;
        }
        // Levels above that never had a marker show their start value.
        for (int Upper = 0; Upper < Lv; ++Upper)
            if (!S.Started[Upper]) {
                const TRDListLevel* UL = List->GetLevel(Upper);
                // This gives "%0:s" a value when level 0 never had a marker. Started stays false,
                // so the first real marker at that level still begins at its own StartFrom.
                S.Counters[Upper] = UL ? UL->StartFrom : 1;
            }
        M->Counter = S.Counters[Lv];
        M->DisplayString = RDMarkerText(*List, Lv, S.Counters.data());
    }
}
