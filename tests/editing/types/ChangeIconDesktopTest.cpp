// Change Icon's Browse on a desktop: the file dialog offers the icon files this program reads
// (icons and PNG images, not programs or libraries, which it cannot read here), and a PNG chosen
// in it fills the list with its icon.
#include "common/desktop/DesktopPerson.h"
#include "editing/types/ChangeIconDlg.h"

#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ChangeIconDesktopTest, BrowseOffersAndTakesPngIcons)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath(QStringLiteral("bell.png"));
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(png));

    CChangeIconDlg dialog;
    QStringList offered;
    int icons = -1;
    QString shownName;
    DesktopPerson::WhenModalNested(
        [&] { dialog.exec(); },
        [&](QWidget &window) {
            if (auto *files = qobject_cast<QFileDialog *>(&window)) {
                offered = files->nameFilters();
                DesktopPerson::Type(png);
                DesktopPerson::Key(QStringLiteral("Return"));
                return true;
            }
            if (&window != &dialog)
                return true;
            DesktopPerson::Click(dialog.findChild<QPushButton *>(QStringLiteral("browse")));
            icons = dialog.IconCount();
            shownName = dialog.findChild<QLineEdit *>(QStringLiteral("fileName"))->text();
            DesktopPerson::Press(dialog, QStringLiteral("Cancel"));
            return false;
        });
    const QString filters = offered.join(QLatin1Char(';'));
    EXPECT_TRUE(filters.contains(QStringLiteral("*.png"))) << filters.toStdString();
    EXPECT_TRUE(filters.contains(QStringLiteral("*.ico"))) << filters.toStdString();
    for (const char *unread : {"*.exe", "*.dll", "*.icl"})
        EXPECT_FALSE(filters.contains(QLatin1String(unread))) << filters.toStdString();
    EXPECT_EQ(icons, 1) << "the chosen image's icon";
    EXPECT_TRUE(shownName.contains(QStringLiteral("bell.png"))) << shownName.toStdString();
}

} // namespace
