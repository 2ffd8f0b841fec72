// A shown, focused editor for the tests of its caret in cells and boxes: clicks, keys, marks and
// what it writes.
#pragma once

#include "tests/platform/richdoc/LayoutTestUtil.h"

#include "platform/richdoc/edit/RichDocEdit.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include <QBuffer>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

class EditorCaretFixture : public ::testing::Test
{
protected:
    // Shows the editor Width pixels wide with Rtf read in; a style conversion marks with KMarked.
    void Show(int Width, const QByteArray& Rtf)
    {
        Edit.SetStyle(Style.get());
        Edit.resize(Width, 300);
        RDUseEditorReadingSettings(*RTFReaderPropertiesOf(Edit));
        Edit.show();
        Edit.setFocus();
        Load(Rtf);
        Edit.OnStyleConversion = [](QObject*, int, int, bool, int& NewStyleNo) { NewStyleNo = KMarked; };
    }
    // Reads Rtf in after what the editor holds.
    void Load(const QByteArray& Rtf)
    {
        QByteArray Copy = Rtf;
        QBuffer B(&Copy);
        B.open(QIODevice::ReadOnly);
        ASSERT_TRUE(Edit.LoadRTFFromStream(B));
        Edit.Format();
    }
    // The editor holding Rtf alone.
    void Reload(const QByteArray& Rtf)
    {
        Edit.RDData()->Clear();
        Load(Rtf);
    }
    void Click(QPoint P, Qt::KeyboardModifiers Mods = Qt::NoModifier)
    {
        QTest::mouseClick(Edit.viewport(), Qt::LeftButton, Mods, P);
    }
    void Key(int QtKey, Qt::KeyboardModifiers Mods = Qt::NoModifier, int Times = 1)
    {
        for (int I = 0; I < Times; ++I)
            QTest::keyClick(&Edit, Qt::Key(QtKey), Mods);
    }
    // The text of a document with the marked runs in brackets.
    static std::string Marks(const TCustomRDData& D)
    {
        QString S;
        for (int I = 0; I < D.ItemCount(); ++I) {
            const bool Marked = D.GetItemStyle(I) == KMarked;
            S += (Marked ? QStringLiteral("[") : QString()) + D.GetItemText(I) +
                 (Marked ? QStringLiteral("]") : QString());
        }
        return S.toStdString();
    }
    std::string Written(bool SelectionOnly)
    {
        QBuffer B;
        B.open(QIODevice::WriteOnly);
        EXPECT_TRUE(Edit.SaveRTFToStream(B, SelectionOnly));
        return B.data().toStdString();
    }

    static constexpr int KMarked = 2;
    std::unique_ptr<TRDStyle> Style = LayoutTest::MakeStyle();
    TRichDocEdit Edit;
};
