// Pictures taken from an image list: a bullet (-6) shows image ImageIndex of its
// list, a hotspot (-4) is such a picture that is a hyperlink.
// Written to RTF by rtf/write/RDImageListItemsRTFWriting.cpp.
#pragma once

#include "platform/richdoc/model/RDItem.h"

#include <QImage>
#include <QSize>

class TImageList;

class TRDBulletItemInfo : public TRDRectItemInfo
{
public:
    explicit TRDBulletItemInfo(TCustomRDData* RDData = nullptr);
    ~TRDBulletItemInfo() override;
    // The host's image list, which must outlive the item; none shows nothing.
    const TImageList* ImageList = nullptr;
    int ImageIndex = 0;
    // 0: the image's own size.
    TRDStyleLength ImageWidth = 0;
    TRDStyleLength ImageHeight = 0;

    // The size the picture is shown at, in pixels of the style's resolution; empty when the
    // list has no such image.
    QSize DisplaySize(const TRDStyle& Style) const;
    // The image at its display size; a null image when there is none.
    QImage DisplayImage(const TRDStyle& Style) const;

    bool GetBoolValueEx(TRDItemBoolPropertyEx Prop, const TRDStyle* RDStyle) const override;
    void Assign(const TCustomRDItemInfo& Source) override;
    // Written by the RTF writer (rtf/write/RDImageListItemsRTFWriting.cpp).
    void SaveRTF(QByteArray& Stream, TCustomRDData* ARDData, int ItemNo, int ALevel,
                 TRDRTFSavingData& SavingData, TRDRTFDocType DocType, bool HiddenParent) override;
    void FillRTFTables(TCustomRDRTFTables* RTFTables, TRDIntegerList* ListOverrideCountList,
                       TCustomRDData* ARDData) override;
};

class TRDHotspotItemInfo : public TRDBulletItemInfo
{
public:
    explicit TRDHotspotItemInfo(TCustomRDData* RDData = nullptr);
    ~TRDHotspotItemInfo() override;
    // The image shown while the pointer is over it.
    int HotImageIndex = 0;
    bool GetBoolValueEx(TRDItemBoolPropertyEx Prop, const TRDStyle* RDStyle) const override;
    void Assign(const TCustomRDItemInfo& Source) override;
};

// New items of these kinds; their classes are registered with the item factory on first use.
std::unique_ptr<TRDBulletItemInfo> RDCreateBulletItem(TCustomRDData* RDData, const TImageList* ImageList,
                                                      int ImageIndex);
std::unique_ptr<TRDHotspotItemInfo> RDCreateHotspotItem(TCustomRDData* RDData, const TImageList* ImageList,
                                                        int ImageIndex, int HotImageIndex);
