// The reading order a person chose in the settings takes effect from the program's start: its
// dialogs lay out right to left.
#include "AppStartFixture.h"
#include "core/system/ReadingOrder.h"
#include "editing/datafile/RenameDataFileDlg.h"
#include "shell/mainwnd/ShellCommands.h"

#include <QApplication>
#include <QTimer>

namespace {

class ReadingOrderStartTest : public AppStartFixture
{
  protected:
    void TearDown() override
    {
        AppStartFixture::TearDown();
        WriteProfileInt(QStringLiteral("Common"), QStringLiteral("RTL"), 0);
        SettleReadingOrder(); // the switch is program-wide: the next tests read left to right
    }
};

TEST_F(ReadingOrderStartTest, TheStoredReadingOrderIsSettledAtStart)
{
    WriteProfileInt(QStringLiteral("Common"), QStringLiteral("RTL"), 1);
    WriteProfileInt(QStringLiteral("Common"), QStringLiteral("HMW"), 0);
    Start({});
    EXPECT_TRUE(IsRightToLeftReading());
    ASSERT_NE(Window(), nullptr);

    // File, Rename Calendar.
    Qt::LayoutDirection direction = Qt::LeftToRight;
    bool seen = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<CRenameDataFileDlg *>(QApplication::activeModalWidget())) {
            timer.stop();
            seen = true;
            direction = dialog->layoutDirection();
            dialog->reject();
        }
    });
    timer.start();
    Window()->RunCommand(ShellCmd::Rename);
    timer.stop();
    ASSERT_TRUE(seen);
    EXPECT_EQ(direction, Qt::RightToLeft);
}

} // namespace
