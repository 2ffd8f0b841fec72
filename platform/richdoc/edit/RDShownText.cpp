/*
 * Gives a text item's characters as its symbol font draws them, mapped one UTF-16 unit at a time
 * through RDSymbolDisplayChar, so the result keeps the stored length.
 */
#include "platform/richdoc/edit/RDShownText.h"

#include "platform/richdoc/layout/RDLayoutFonts.h"
#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDItem.h"
#include "platform/richdoc/model/RDStyle.h"
#include "platform/richdoc/model/RDUtils.h"

QString RDShownItemText(const TCustomRDData& Data, int ItemNo)
{
    QString Text = Data.GetItemText(ItemNo);
    const TRDStyle* Style = Data.GetRDStyle();
    const int StyleNo = Data.GetItemStyle(ItemNo);
    // Without a style sheet, or with a negative or out-of-range style number, the text comes back
    // exactly as stored.
    if (!Style || StyleNo < 0 || StyleNo >= Style->TextStyles.Count())
        return Text;
    const TRDSymbolFontKind Kind = RDGetSymbolFontKind(Style->TextStyles[StyleNo]->FontName);
    if (Kind == TRDSymbolFontKind::rdsfkNone)
        return Text;
    for (QChar& C : Text) {
        // An equal beyond the first plane would change the length; the layout shows those as stored too.
        const char32_t U = RDSymbolDisplayChar(Kind, C.unicode());
        if (U < 0x10000 && !QChar::isSurrogate(U))
            C = QChar(char16_t(U));
    }
    return Text;
}
