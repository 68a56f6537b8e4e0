// Drop-down lists under the program's look, on a desktop: each kind of list opens as high as the
// entries it shows and each row it shows is picked by a click on it. The menu look is the menus'
// own; a list keeps the rows of a list.
#include "common/desktop/DesktopPerson.h"
#include "common/desktop/DropDownProbe.h"
#include "core/dates/DateTime.h"
#include "toolkit/controls/ColorComboBox.h"
#include "toolkit/controls/DurationComboBox.h"
#include "toolkit/controls/TimeComboBox.h"
#include "toolkit/menus/MenuLookStyle.h"
#include "toolkit/navigator/DatePickerCtrl.h"
#include "toolkit/style/MenuLook.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPixmap>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

class DropDownListDesktopTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        if (!qobject_cast<CMenuLookStyle *>(QApplication::style()))
            QApplication::setStyle(new CMenuLookStyle);
    }
    // A dialog holding `control` and nothing else, shown and active.
    void Show(QWidget *control)
    {
        m_dialog = std::make_unique<QDialog>();
        auto *layout = new QVBoxLayout(m_dialog.get());
        control->setParent(m_dialog.get());
        layout->addWidget(control);
        layout->addStretch();
        m_dialog->resize(260, 120);
        m_dialog->show();
        ASSERT_TRUE(DesktopPerson::WaitShown(m_dialog.get()));
        DesktopPerson::Activate(m_dialog.get());
    }
    std::unique_ptr<QDialog> m_dialog;
};

QIcon Swatch(QColor colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

TEST_F(DropDownListDesktopTest, EachKindOfListOpensAsHighAsItsEntriesAndEveryRowPicksItsEntry)
{
    const QStringList types = {QStringLiteral("Appointment"), QStringLiteral("Birthday"),
                               QStringLiteral("Meeting"),     QStringLiteral("Phone call"),
                               QStringLiteral("Holiday"),     QStringLiteral("Travel")};
    struct Case
    {
        const char *name;
        std::function<QComboBox *()> make;
        int most; // rows picked by a click, spread over the rows in sight
    };
    const Case cases[] = {
        {"six entries",
         [&] {
             auto *combo = new QComboBox;
             combo->addItems(types);
             return combo;
         },
         6},
        {"entries with icons",
         [&] {
             auto *combo = new QComboBox;
             const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
             for (int i = 0; i < 3; ++i)
                 combo->addItem(Swatch(colours[i]), types[i]);
             return combo;
         },
         3},
        {"more entries than it shows",
         [&] {
             auto *combo = new QComboBox;
             for (int i = 1; i <= 30; ++i)
                 combo->addItem(QStringLiteral("Week %1").arg(i));
             combo->setCurrentIndex(20);
             return combo;
         },
         3},
        {"an editable list",
         [&] {
             auto *combo = new QComboBox;
             combo->setEditable(true);
             combo->addItems(types);
             return combo;
         },
         3},
        {"the time list",
         [] {
             auto *combo = new CTimeComboBox;
             combo->SetTime(CDateTime(2026, 12, 12, 9, 0));
             return combo;
         },
         3},
        {"the duration list",
         [] {
             auto *combo = new CDurationComboBox;
             combo->FillList(true);
             return combo;
         },
         3},
        {"the colour list",
         [] {
             auto *combo = new CColorComboBox;
             combo->FillColors(CMenuLook::kViewPalette.data(), int(CMenuLook::kViewPalette.size()), 0xFFFFFF,
                               0, nullptr, false, false);
             return combo;
         },
         3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QComboBox *combo = c.make();
        Show(combo);
        const QStringList faults = DropDownProbe::Check(combo, DropDownProbe::Spread(c.most));
        EXPECT_TRUE(faults.isEmpty()) << DropDownProbe::Describe(combo).toStdString() << ":\n"
                                      << faults.join(QLatin1Char('\n')).toStdString();
        m_dialog.reset();
    }
}

// The date field's own drop-down: a month, and a click on a day makes it the field's date.
TEST_F(DropDownListDesktopTest, TheDateFieldDropsAMonthWhoseDaysAreClicked)
{
    auto *picker = new CDatePickerCtrl;
    Show(picker);
    ASSERT_TRUE(picker->SetDateTime(CDateTime(2026, 12, 12)));
    const QStringList faults = DropDownProbe::CheckDatePicker(picker);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
