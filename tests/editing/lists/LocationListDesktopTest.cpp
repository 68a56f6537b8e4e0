// The Location List on a desktop: a line chosen in the list is what Delete acts on; a click back
// into the name field leaves the list without a chosen line and Delete grey, so that Delete never
// removes a line the person has left.
#include "shell/app/AppStartFixture.h"

#include "common/desktop/DesktopPerson.h"
#include "editing/lists/NamedListDlg.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

class LocationListDesktopTest : public AppStartFixture
{
  protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        m_realBoxes = true;
        Start({QStringLiteral("-nohide")});
        ASSERT_TRUE(DesktopPerson::WaitShown(Window()));
    }
};

TEST_F(LocationListDesktopTest, TheNameFieldTakenLeavesNoLineChosen)
{
    CCalendarDocument &document = m_app->Document();
    CNamedListDlg dialog(CNamedListEditor::Kind::Locations, document.GetLocationList(),
                         document.GetDataFile(), Window());
    bool chosenEnablesDelete = false, fieldGreysDelete = false, fieldClearsChoice = false;
    DesktopPerson::WhenModal(
        [&] { dialog.exec(); },
        [&](QWidget &) {
            QListWidget *list = dialog.GetList();
            auto *remove = dialog.findChild<QPushButton *>(QStringLiteral("delete"));
            DesktopPerson::Click(dialog.GetEdit());
            for (const QString &name : {QStringLiteral("Room 2"), QStringLiteral("Lobby")}) {
                DesktopPerson::Type(name);
                DesktopPerson::Key(QStringLiteral("Return"));
            }
            EXPECT_GE(list->count(), 2);
            DesktopPerson::Click(list->viewport(), list->visualItemRect(list->item(0)).center());
            chosenEnablesDelete = remove->isEnabled() && !list->selectedItems().isEmpty();
            DesktopPerson::Click(dialog.GetEdit());
            fieldGreysDelete = !remove->isEnabled();
            fieldClearsChoice = list->selectedItems().isEmpty();
            DesktopPerson::Press(dialog, QStringLiteral("Cancel"));
            return false;
        });
    EXPECT_TRUE(chosenEnablesDelete);
    EXPECT_TRUE(fieldGreysDelete) << "Delete stays enabled with the focus in the name field";
    EXPECT_TRUE(fieldClearsChoice) << "the list keeps its chosen line";
}

} // namespace
