// A widget inserted in the text (-5). The document shows, prints and writes a
// picture of it, taken when the widget is set and again on RefreshPicture, so
// that drawing and writing never touch the widget itself.
// Written to RTF by rtf/write/RDControlItemRTFWriting.cpp.
#pragma once

#include "platform/richdoc/model/RDItem.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class TRDControlItemInfo : public TRDRectItemInfo
{
public:
    explicit TRDControlItemInfo(TCustomRDData* RDData = nullptr);
    ~TRDControlItemInfo() override;

    // The widget stays its Qt parent's; the item forgets it when it is destroyed.
    QWidget* Control() const { return FControl; }
    void SetControl(QWidget* Control);
    // Takes the widget's picture again (after it changed). Main thread only.
    void RefreshPicture();
    // The widget's picture; a null image when there is no widget.
    const QImage& Picture() const { return FPicture; }

    void Assign(const TCustomRDItemInfo& Source) override;
    // Written by the RTF writer (rtf/write/RDControlItemRTFWriting.cpp).
    void SaveRTF(QByteArray& Stream, TCustomRDData* ARDData, int ItemNo, int ALevel,
                 TRDRTFSavingData& SavingData, TRDRTFDocType DocType, bool HiddenParent) override;

private:
    QPointer<QWidget> FControl;
    QImage FPicture;
};

// A new control item showing Control; its class is registered with the item factory on first use.
std::unique_ptr<TRDControlItemInfo> RDCreateControlItem(TCustomRDData* RDData, QWidget* Control);
