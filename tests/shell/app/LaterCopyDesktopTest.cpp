// A later copy's file that the running program cannot open: the copy hands it over and leaves,
// the program's box waits for the person, and the person answers it a while later. The program
// goes on with its window and calendar, however long the box stood.
#include "AppStartFixture.h"

#include "common/desktop/DesktopPerson.h"
#include "shell/app/SingleInstance.h"

#include <QAbstractButton>
#include <QLocalSocket>
#include <QMessageBox>

namespace {

class LaterCopyDesktopTest : public AppStartFixture
{
  protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        m_realBoxes = true;
        Start({QStringLiteral("-nohide")});
        ASSERT_TRUE(DesktopPerson::WaitShown(Window()));
    }
    QString ServerName() const
    {
        const CSingleInstance probe(InstanceKey());
        return probe.ServerName();
    }
};

TEST_F(LaterCopyDesktopTest, ABoxForAHandedOverFileIsAnsweredAfterTheCopyLeftAndTheProgramGoesOn)
{
    const QString calendar = m_app->Document().GetDataFile().GetPath();
    struct Case
    {
        const char *file;
        QByteArray bytes; // empty: no such file
    };
    const Case cases[] = {{"missing.qv0", {}}, {"damaged.qv0", QByteArray(4096, '\x5a')}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = m_dir.filePath(QString::fromLatin1(c.file));
        if (!c.bytes.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        QLocalSocket copy;
        bool handedOver = false;
        QString told;
        // The copy ends once the program has taken its file: it reads the answer and goes.
        auto copyLeaves = [&] {
            if (copy.state() != QLocalSocket::ConnectedState)
                return;
            if (copy.canReadLine() || copy.waitForReadyRead(2000))
                handedOver = copy.readLine().startsWith("ok");
            copy.disconnectFromServer();
        };
        const int boxes = DesktopPerson::WhenModal(
            [&] {
                copy.connectToServer(ServerName());
                ASSERT_TRUE(copy.waitForConnected(3000));
                copy.write(QByteArray(CSingleInstance::kOpenPrefix) + path.toUtf8() + '\n');
                copy.flush();
                for (int i = 0; i < 150 && told.isEmpty(); ++i)
                    DesktopPerson::Settle(20);
                copyLeaves();
            },
            [&](QWidget &box) {
                told = DesktopPerson::TextOf(box);
                copyLeaves();
                // A person reads the box for a while: the copy's leaving is taken in meanwhile.
                DesktopPerson::Settle(2000);
                DesktopPerson::Press(box, QStringLiteral("OK"));
                return false;
            });
        EXPECT_TRUE(handedOver);
        EXPECT_EQ(boxes, 1);
        EXPECT_TRUE(told.contains(QString::fromLatin1(c.file))) << told.toStdString();
        DesktopPerson::Settle(300);
        ASSERT_NE(Window(), nullptr);
        EXPECT_TRUE(Window()->isVisible());
        EXPECT_TRUE(m_app->Document().IsOpen());
        EXPECT_EQ(m_app->Document().GetDataFile().GetPath(), calendar);
    }
}

} // namespace
