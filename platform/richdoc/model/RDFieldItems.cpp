/*
 * Formats sequence and page numbers, walks a document's items, and implements label, sequence,
 * page-number and page-count items. RDForEachItem and VisitWithCells go into every table cell's
 * data, nested tables included, so numbering, restarting, searching for page fields and finding a
 * sequence's index all see cell items in document order and stop on the first false.
 * RDNumberSequences keeps one counter per sequence name across that walk, and RDRestartSequences
 * marks the first of each name from an index on as reset. Page fields compute their text from the
 * page number or count passed in, showing 1 when that is 0. RDRegisterFieldItemClasses binds each
 * style number to its class in the factory.
 */
#include "platform/richdoc/model/RDFieldItems.h"

#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDMarkerItem.h"
#include "platform/richdoc/model/RDTableItem.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <limits>

namespace {

TRDListType ListTypeOf(TRDSeqType Type)
{
    // Any sequence type other than the four letter and roman ones is shown as decimal.
    switch (Type) {
        case rdseqLowerAlpha:
            return rdlstLowerAlpha;
        case rdseqUpperAlpha:
            return rdlstUpperAlpha;
        case rdseqLowerRoman:
            return rdlstLowerRoman;
        case rdseqUpperRoman:
            return rdlstUpperRoman;
        default:
            return rdlstDecimal;
    }
}

// Numbers past an int (a damaged start value) stay decimal.
QString ListNumberText(int64_t Number, TRDListType Type)
{
    // The counters are 64-bit and may pass an int: 3000000000 comes back as "3000000000".
    if (Number < std::numeric_limits<int>::min() || Number > std::numeric_limits<int>::max())
        return QString::number(Number);
    return RDListNumberText(Type, static_cast<int>(Number));
}

template <class TField>
std::unique_ptr<TField> CreatePageField(TCustomRDData* RDData, TRDPageNumberType NumberingType,
                                        int TextStyleNo)
{
    auto Item = std::make_unique<TField>(RDData);
    // NumberType is set before Text is computed, so the starting text uses the chosen type: page 1
    // as upper roman gives "I".
    Item->NumberType = NumberingType;
    Item->TextStyleNo = TextStyleNo;
    Item->Text = Item->DisplayText(0, 0);
    return Item;
}

// The item, then the items of its cells when it is a table.
bool VisitWithCells(TCustomRDItemInfo& Item, const std::function<bool(TCustomRDItemInfo&)>& Visit)
{
    // The table itself is visited before its cells, and a false for the table stops the walk
    // before them. Null cells are skipped.
    if (!Visit(Item))
        return false;
    if (auto* Table = dynamic_cast<TRDTableItemInfo*>(&Item))
        for (const TRDTableRow& Row : Table->Rows)
            for (const auto& Cell : Row.Cells)
                if (Cell && !RDForEachItem(*Cell, Visit))
                    return false;
    return true;
}

} // namespace

QString RDSeqNumberText(int64_t Number, TRDSeqType Type)
{
    return ListNumberText(Number, ListTypeOf(Type));
}

QString RDPageNumberText(int64_t Number, TRDPageNumberType Type)
{
    switch (Type) {
        case rdpntDecimalDash:
            // For example, 7 gives "- 7 -". rdpntDefault and rdpntDecimal fall to plain decimal.
            return QStringLiteral("- %1 -").arg(Number);
        case rdpntLowerAlpha:
            return ListNumberText(Number, rdlstLowerAlpha);
        case rdpntUpperAlpha:
            return ListNumberText(Number, rdlstUpperAlpha);
        case rdpntLowerRoman:
            return ListNumberText(Number, rdlstLowerRoman);
        case rdpntUpperRoman:
            return ListNumberText(Number, rdlstUpperRoman);
        default:
            return QString::number(Number);
    }
}

bool RDForEachItem(const TCustomRDData& Data, const std::function<bool(TCustomRDItemInfo&)>& Visit)
{
    return RDForEachItem(Data, 0, Visit);
}

bool RDForEachItem(const TCustomRDData& Data, int First, const std::function<bool(TCustomRDItemInfo&)>& Visit)
{
    // A negative First is treated as 0. A First past the end visits nothing and returns true.
    for (int I = std::max(First, 0); I < Data.ItemCount(); ++I)
        if (!VisitWithCells(*Data.GetItem(I), Visit))
            return false;
    return true;
}

void RDNumberSequences(TCustomRDData& Data)
{
    // A name not seen yet starts at 0, so its first non-reset item is numbered 1. Trace: A (reset,
    // 5), A, B, A gives 5, 6, 1, 7.
    QHash<QString, int64_t> Counters;
    RDForEachItem(Data, [&](TCustomRDItemInfo& Item) {
        // Notes are sequences of their own kind, numbered with the notes.
        if (Item.StyleNo != rdsoSequence)
            return true;
        auto* Seq = dynamic_cast<TRDSeqItemInfo*>(&Item);
        // Only items of the sequence style that really are TRDSeqItemInfo get a number.
        if (!Seq)
            return true;
        int64_t& Counter = Counters[Seq->SeqName];
        // A reset item takes its own StartFrom whatever the counter held.
        Counter = Seq->Reset ? Seq->StartFrom : Counter + 1;
        Seq->Text = RDSeqNumberText(Counter, Seq->NumberType);
        return true;
    });
}

void RDRestartSequences(TCustomRDData& Data, int First)
{
    QSet<QString> Seen;
    const auto Visit = [&Seen](TCustomRDItemInfo& Item) {
        // The style check comes before the cast, as in RDNumberSequences, so only the sequence
        // style counts.
        auto* Seq = Item.StyleNo == rdsoSequence ? dynamic_cast<TRDSeqItemInfo*>(&Item) : nullptr;
        if (Seq && !Seen.contains(Seq->SeqName)) {
            Seen.insert(Seq->SeqName);
            // An item that already resets keeps its own StartFrom; later items of the same name
            // are left alone. Texts are not renumbered here.
            if (!Seq->Reset) {
                Seq->Reset = true;
                Seq->StartFrom = 1;
            }
        }
        return true;
    };
    RDForEachItem(Data, First, Visit);
}

// ------------------------------------------------------------------ TRDLabelItemInfo

TRDLabelItemInfo::TRDLabelItemInfo(TCustomRDData* RDData) : TRDRectItemInfo(RDData)
{
    StyleNo = rdsoLabel;
}

TRDLabelItemInfo::~TRDLabelItemInfo() = default;

QString TRDLabelItemInfo::DisplayText(int, int) const
{
    return Text;
}

void TRDLabelItemInfo::Assign(const TCustomRDItemInfo& Source)
{
    TRDRectItemInfo::Assign(Source);
    // From a source that is not a label, only the base part is copied.
    if (const auto* S = dynamic_cast<const TRDLabelItemInfo*>(&Source)) {
        Text = S->Text;
        TextStyleNo = S->TextStyleNo;
    }
}

TCustomRDFieldItemInfo::~TCustomRDFieldItemInfo() = default;

// ------------------------------------------------------------------ TRDSeqItemInfo

TRDSeqItemInfo::TRDSeqItemInfo(TCustomRDData* RDData) : TCustomRDFieldItemInfo(RDData)
{
    StyleNo = rdsoSequence;
}

TRDSeqItemInfo::~TRDSeqItemInfo() = default;

std::unique_ptr<TRDSeqItemInfo> TRDSeqItemInfo::CreateEx(TCustomRDData* RDData, const QString& SeqName,
                                                         TRDSeqType NumberingType, int TextStyleNo,
                                                         int StartFrom, bool Reset)
{
    auto Item = std::make_unique<TRDSeqItemInfo>(RDData);
    Item->SeqName = SeqName;
    Item->NumberType = NumberingType;
    Item->TextStyleNo = TextStyleNo;
    Item->StartFrom = StartFrom;
    Item->Reset = Reset;
    // The first text assumes the item is the first of its name; RDNumberSequences sets the real
    // number.
    Item->Text = RDSeqNumberText(Reset ? StartFrom : 1, NumberingType);
    return Item;
}

void TRDSeqItemInfo::Assign(const TCustomRDItemInfo& Source)
{
    TCustomRDFieldItemInfo::Assign(Source);
    if (const auto* S = dynamic_cast<const TRDSeqItemInfo*>(&Source)) {
        SeqName = S->SeqName;
        NumberType = S->NumberType;
        StartFrom = S->StartFrom;
        Reset = S->Reset;
        FormatString = S->FormatString;
    }
}

bool RDDocumentHasPageFields(const TCustomRDData& Data)
{
    bool Found = false;
    RDForEachItem(Data, [&](TCustomRDItemInfo& Item) {
        // The walk stops at the first match, so Found keeps that true. Page counts derive from
        // page numbers and match too. An empty document gives false.
        Found = dynamic_cast<const TRDPageNumberItemInfo*>(&Item) != nullptr;
        return !Found;
    });
    return Found;
}

int TRDSeqItemInfo::GetIndexInList(const TCustomRDData* ARDData) const
{
    if (!ARDData)
        return -1;
    int Count = 0;
    int Found = -1;
    RDForEachItem(*ARDData, [&](TCustomRDItemInfo& Item) {
        // Any item of TRDSeqItemInfo type counts here, whatever its StyleNo.
        if (&Item == this) {
            Found = Count;
            return false;
        }
        if (dynamic_cast<TRDSeqItemInfo*>(&Item))
            ++Count;
        return true;
    });
    return Found;
}

// ------------------------------------------------------------------ page numbers

TRDPageNumberItemInfo::TRDPageNumberItemInfo(TCustomRDData* RDData) : TCustomRDFieldItemInfo(RDData)
{
    StyleNo = rdsoPageNumber;
    // During construction the virtual call reaches this class's DisplayText even for a page count,
    // giving page 1 in the default type: "1".
    Text = DisplayText(0, 0);
}

TRDPageNumberItemInfo::~TRDPageNumberItemInfo() = default;

std::unique_ptr<TRDPageNumberItemInfo>
TRDPageNumberItemInfo::CreateEx(TCustomRDData* RDData, TRDPageNumberType NumberingType, int TextStyleNo)
{
    return CreatePageField<TRDPageNumberItemInfo>(RDData, NumberingType, TextStyleNo);
}

QString TRDPageNumberItemInfo::DisplayText(int PageNo, int) const
{
    // On screen PageNo is 0, so 1 is shown.
    return RDPageNumberText(PageNo > 0 ? PageNo : 1, NumberType);
}

void TRDPageNumberItemInfo::Assign(const TCustomRDItemInfo& Source)
{
    TCustomRDFieldItemInfo::Assign(Source);
    if (const auto* S = dynamic_cast<const TRDPageNumberItemInfo*>(&Source))
        NumberType = S->NumberType;
}

// The longest text among pages 1..PageCount: letters and digits grow with
// the number, roman numerals do not (VIII is longer than X).
QString TRDPageNumberItemInfo::WidestPrintedText(int PageCount) const
{
    // The last page's text is the answer for decimal and letters; only roman numerals need the
    // search.
    QString Widest = DisplayText(PageCount, PageCount);
    if (NumberType != rdpntLowerRoman && NumberType != rdpntUpperRoman)
        return Widest;
    // One cached answer: a document's page numbers share it.
    thread_local int CachedCount = -1;
    thread_local TRDPageNumberType CachedType = rdpntDefault;
    thread_local QString Cached;
    if (CachedCount != PageCount || CachedType != NumberType) {
        // Numbers above 3999 are not searched. For 10 pages, "VIII" (4 characters) beats "X".
        for (int N = 1; N <= std::min(PageCount, 3999); ++N) {
            QString Text = DisplayText(N, PageCount);
            if (Text.size() > Widest.size())
                Widest = std::move(Text);
        }
        CachedCount = PageCount;
        CachedType = NumberType;
        Cached = Widest;
    }
    return Cached;
}

TRDPageCountItemInfo::TRDPageCountItemInfo(TCustomRDData* RDData) : TRDPageNumberItemInfo(RDData)
{
    // This overrides the StyleNo set by the page-number constructor.
    StyleNo = rdsoPageCount;
}

TRDPageCountItemInfo::~TRDPageCountItemInfo() = default;

std::unique_ptr<TRDPageCountItemInfo>
TRDPageCountItemInfo::CreateEx(TCustomRDData* RDData, TRDPageNumberType NumberingType, int TextStyleNo)
{
    return CreatePageField<TRDPageCountItemInfo>(RDData, NumberingType, TextStyleNo);
}

QString TRDPageCountItemInfo::DisplayText(int, int PageCount) const
{
    // On screen PageCount is 0, so 1 is shown.
    return RDPageNumberText(PageCount > 0 ? PageCount : 1, NumberType);
}

void RDRegisterFieldItemClasses(TRDItemFactory& Factory)
{
    // Each style number maps to a maker that creates the item for the given document data.
    Factory.RegisterItemClass(rdsoLabel,
                              [](TCustomRDData* D) { return std::make_unique<TRDLabelItemInfo>(D); });
    Factory.RegisterItemClass(rdsoSequence,
                              [](TCustomRDData* D) { return std::make_unique<TRDSeqItemInfo>(D); });
    Factory.RegisterItemClass(rdsoPageNumber,
                              [](TCustomRDData* D) { return std::make_unique<TRDPageNumberItemInfo>(D); });
    Factory.RegisterItemClass(rdsoPageCount,
                              [](TCustomRDData* D) { return std::make_unique<TRDPageCountItemInfo>(D); });
}
