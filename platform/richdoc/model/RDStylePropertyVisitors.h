// The one place that knows where each template property of a text or paragraph style lives:
// a visitor hands a property's storage in two styles to a function, so that comparing, copying
// (and a test's changing) of properties never list the properties again.
#pragma once

#include "platform/richdoc/model/RDStyle.h"

#include <QString>
#include <tuple>
#include <type_traits>

// One flag of a set (Bold in Style), handed over as a value of its own.
template <class TSet, class TElem>
struct TRDStyleFlag
{
    TSet& Set;
    TElem Elem;
    bool Get() const { return Set.Contains(Elem); }
};

template <class TSet, class TElem>
TRDStyleFlag<TSet, TElem> RDStyleFlag(TSet& Set, TElem Elem)
{
    return {Set, Elem};
}

// A font name: names that differ only in case name the same font.
template <class TText>
struct TRDFontNameRef
{
    TText& Text;
};
// Clang before 17 deduces no aggregate's arguments by itself.
template <class TText>
TRDFontNameRef(TText&) -> TRDFontNameRef<TText>;

template <class TA, class TB, class TElem>
bool RDSameStorage(const TRDStyleFlag<TA, TElem>& A, const TRDStyleFlag<TB, TElem>& B)
{
    return A.Get() == B.Get();
}

template <class TA, class TB>
bool RDSameStorage(const TRDFontNameRef<TA>& A, const TRDFontNameRef<TB>& B)
{
    return A.Text.compare(B.Text, Qt::CaseInsensitive) == 0;
}

template <class TA, class TB>
requires requires(const TA& A, const TB& B)
{
    A == B;
}
bool RDSameStorage(const TA& A, const TB& B)
{
    return A == B;
}

template <class TD, class TS, class TElem>
void RDCopyStorage(const TRDStyleFlag<TD, TElem>& D, const TRDStyleFlag<TS, TElem>& S)
{
    D.Set.Set(D.Elem, S.Get());
}

template <class TD, class TS>
void RDCopyStorage(const TRDFontNameRef<TD>& D, const TRDFontNameRef<TS>& S)
{
    D.Text = S.Text;
}

// Plain storage; the proxies above, holding references, cannot be assigned.
template <class TD, class TS>
requires std::is_assignable_v<TD&, const TS&>
void RDCopyStorage(TD& D, const TS& S)
{
    D = S;
}

// Calls Fn(storage of P in A, storage of P in B); A and B may differ in constness.
template <class TA, class TB, class F>
void RDVisitStyleProperty(TRDFontInfoProperty P, TA& A, TB& B, F&& Fn)
{
    switch (P) {
        case rdfiFontName:
            return Fn(TRDFontNameRef{A.FontName}, TRDFontNameRef{B.FontName});
        case rdfiSize:
            return Fn(A.SizeDouble, B.SizeDouble);
        case rdfiCharset:
            return Fn(A.Charset, B.Charset);
        case rdfiBold:
            return Fn(RDStyleFlag(A.Style, fsBold), RDStyleFlag(B.Style, fsBold));
        case rdfiItalic:
            return Fn(RDStyleFlag(A.Style, fsItalic), RDStyleFlag(B.Style, fsItalic));
        case rdfiUnderline:
            return Fn(RDStyleFlag(A.Style, fsUnderline), RDStyleFlag(B.Style, fsUnderline));
        case rdfiStrikeOut:
            return Fn(RDStyleFlag(A.Style, fsStrikeOut), RDStyleFlag(B.Style, fsStrikeOut));
        case rdfiOverline:
            return Fn(RDStyleFlag(A.StyleEx, rdfsOverline), RDStyleFlag(B.StyleEx, rdfsOverline));
        case rdfiAllCaps:
            return Fn(RDStyleFlag(A.StyleEx, rdfsAllCaps), RDStyleFlag(B.StyleEx, rdfsAllCaps));
        case rdfiSubSuperScriptType:
            return Fn(A.SubSuperScriptType, B.SubSuperScriptType);
        case rdfiVShift:
            return Fn(A.VShift, B.VShift);
        case rdfiColor:
            return Fn(A.Color, B.Color);
        case rdfiBackColor:
            return Fn(A.BackColor, B.BackColor);
        case rdfiHoverColor:
            return Fn(A.HoverColor, B.HoverColor);
        case rdfiHoverBackColor:
            return Fn(A.HoverBackColor, B.HoverBackColor);
        case rdfiUnderlineType:
            return Fn(A.UnderlineType, B.UnderlineType);
        case rdfiUnderlineColor:
            return Fn(A.UnderlineColor, B.UnderlineColor);
        case rdfiCharScale:
            return Fn(A.CharScale, B.CharScale);
        case rdfiCharSpacing:
            return Fn(A.CharSpacing, B.CharSpacing);
        case rdfiBiDiMode:
            return Fn(A.BiDiMode, B.BiDiMode);
        case rdfiHidden:
            return Fn(RDStyleFlag(A.Options, rdteoHidden), RDStyleFlag(B.Options, rdteoHidden));
        case rdfiProtection:
            return Fn(A.Protection, B.Protection);
    }
}

// The paragraph option a flag property stands for.
TRDParaOption RDParaOptionOf(TRDParaInfoProperty P);

template <class TA, class TB, class F>
void RDVisitStyleProperty(TRDParaInfoProperty P, TA& A, TB& B, F&& Fn)
{
    switch (P) {
        case rdpiAlignment:
            return Fn(A.Alignment, B.Alignment);
        case rdpiLastLineAlignment:
            return Fn(A.LastLineAlignment, B.LastLineAlignment);
        case rdpiFirstIndent:
            return Fn(A.FirstIndent, B.FirstIndent);
        case rdpiLeftIndent:
            return Fn(A.LeftIndent, B.LeftIndent);
        case rdpiRightIndent:
            return Fn(A.RightIndent, B.RightIndent);
        case rdpiSpaceBefore:
            return Fn(A.SpaceBefore, B.SpaceBefore);
        case rdpiSpaceAfter:
            return Fn(A.SpaceAfter, B.SpaceAfter);
        case rdpiLineSpacing:
            // The amount means nothing without its kind: the two are one property.
            return Fn(std::tie(A.LineSpacing, A.LineSpacingType), std::tie(B.LineSpacing, B.LineSpacingType));
        case rdpiOutlineLevel:
            return Fn(A.OutlineLevel, B.OutlineLevel);
        case rdpiBackground_Color:
            return Fn(A.Background.Color, B.Background.Color);
        case rdpiBackground_Opacity:
            return Fn(A.Background.Opacity, B.Background.Opacity);
        case rdpiBackground_BorderOffsets:
            return Fn(A.Background.BorderOffsets, B.Background.BorderOffsets);
        case rdpiBorder_Style:
            return Fn(A.Border.Style, B.Border.Style);
        case rdpiBorder_Width:
            return Fn(A.Border.Width, B.Border.Width);
        case rdpiBorder_InternalWidth:
            return Fn(A.Border.InternalWidth, B.Border.InternalWidth);
        case rdpiBorder_Color:
            return Fn(A.Border.Color, B.Border.Color);
        case rdpiBorder_VisibleBorders:
            return Fn(A.Border.VisibleBorders, B.Border.VisibleBorders);
        case rdpiBorder_BorderOffsets:
            return Fn(A.Border.BorderOffsets, B.Border.BorderOffsets);
        case rdpiBiDiMode:
            return Fn(A.BiDiMode, B.BiDiMode);
        case rdpiNoWrap:
        case rdpiReadOnly:
        case rdpiStyleProtect:
        case rdpiDoNotWantReturns:
        case rdpiKeepLinesTogether:
        case rdpiKeepWithNext:
        case rdpiWidowOrphanControl:
            return Fn(RDStyleFlag(A.Options, RDParaOptionOf(P)), RDStyleFlag(B.Options, RDParaOptionOf(P)));
        case rdpiTabs:
            return Fn(A.Tabs, B.Tabs);
    }
}
