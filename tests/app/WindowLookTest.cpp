#include "WindowFixture.h"

#include "platform/gui/VertScrollBox.h"

#include <QScrollBar>
#include <QSlider>

// Renders the window for a person to look at. BRIVONE_GRAB=<png path>; optional
// BRIVONE_GRAB_LIST (a list file), BRIVONE_GRAB_SCROLL (pixels), BRIVONE_GRAB_ZOOM (100 to 200).
TEST_F(WindowTest, GrabWithSampleList)
{
    const QByteArray target = qgetenv("BRIVONE_GRAB");
    if (target.isEmpty())
        GTEST_SKIP() << "set BRIVONE_GRAB to a PNG path to render the window";
    const QByteArray list = qgetenv("BRIVONE_GRAB_LIST");
    Open(list.isEmpty()
             ? QStringLiteral(BRIVONE_SOURCE_DIR "/examples/RepairRequest - 24 Harbor View Lane.tzmo")
             : QString::fromLocal8Bit(list));
    if (const int zoom = qEnvironmentVariableIntValue("BRIVONE_GRAB_ZOOM"))
        Window->trkScale->setValue(zoom);
    Window->VertScrollBox1->verticalScrollBar()->setValue(
        qEnvironmentVariableIntValue("BRIVONE_GRAB_SCROLL"));
    QCoreApplication::processEvents();
    Window->grab().save(QString::fromLocal8Bit(target));
}
