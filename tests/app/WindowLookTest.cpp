#include "WindowFixture.h"

#include <QFile>

// Renders the window with the sample list, for a person to look at: BRIVONE_GRAB=<png path>.
TEST_F(WindowTest, GrabWithSampleList)
{
    Open(CorpusList());
    const QByteArray target = qgetenv("BRIVONE_GRAB");
    if (target.isEmpty())
        GTEST_SKIP() << "set BRIVONE_GRAB to a PNG path to render the window";
    Window->grab().save(QString::fromLocal8Bit(target));
}
