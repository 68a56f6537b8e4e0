// The program's own boxes on a desktop: shown over the main window, they take the mouse and the
// keyboard, and the answer a person gives is the one the program gets.
#include "AppStartFixture.h"

#include "common/desktop/DesktopPerson.h"
#include "core/system/Messages.h"

#include <QMessageBox>

namespace {

// Starts the program with its real boxes and waits until its main window is on screen and active,
// so a box can open over it and take the keyboard.
class MessageBoxDesktopTest : public AppStartFixture
{
  protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        m_realBoxes = true;
        Start({QStringLiteral("-nohide")});
        ASSERT_TRUE(DesktopPerson::WaitShown(Window()));
        DesktopPerson::Activate(Window());
    }
};

TEST_F(MessageBoxDesktopTest, AQuestionIsAnsweredByTheButtonClickedAndByTheKeysPressed)
{
    struct Case
    {
        const char *how;
        std::function<bool(QWidget &)> answer;
        int expected;
    };
    // Each answer returns false whatever Press returned, so every case hands WhenModal the same
    // value after acting on the box.
    const Case cases[] = {
        {"a click on Yes", [](QWidget &box) { return DesktopPerson::Press(box, QStringLiteral("&Yes")) && false; },
         MessageResult::Yes},
        {"a click on No", [](QWidget &box) { return DesktopPerson::Press(box, QStringLiteral("&No")) && false; },
         MessageResult::No},
        {"Enter on the default No",
         [](QWidget &) {
             // No button is clicked: this case counts on the 1 given to AskQuestion below making
             // No the default.
             DesktopPerson::Key(QStringLiteral("Return"));
             return false;
         },
         MessageResult::No},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        // Starts at -1, which matches no expected result, so an answer that never arrives fails.
        int result = -1;
        QString shown;
        const int boxes = DesktopPerson::WhenModal(
            [&] {
                result = AskQuestion(QStringLiteral("Replace the file?"), Window(), MessageButtons::YesNo, 1);
            },
            [&](QWidget &box) {
                shown = DesktopPerson::TextOf(box);
                EXPECT_NE(qobject_cast<QMessageBox *>(&box), nullptr);
                return c.answer(box);
            });
        // Exactly one modal box per question; a second would mean the answer did not close it.
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(shown, QStringLiteral("Replace the file?"));
        EXPECT_EQ(result, c.expected);
    }
}

} // namespace
