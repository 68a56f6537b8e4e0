// The program on the desktop test layer: started with its main window shown and its real boxes,
// its dialogs opened by their commands and worked through the window system.
#pragma once

#include "AppStartFixture.h"
#include "common/desktop/DesktopPerson.h"
#include "common/desktop/FieldTyping.h"

#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <string>

class DesktopAppFixture : public AppStartFixture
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

    // Runs the command that opens a modal dialog and `act` on the dialog. A dialog a failed act
    // left up is closed as a person closes it, changes not saved.
    void InDialog(int command, const std::function<void(QWidget &)> &act)
    {
        const int seen = DesktopPerson::WhenModal([&] { Window()->RunCommand(command); },
                                                  [&](QWidget &dialog) {
                                                      act(dialog);
                                                      if (dialog.isVisible()) {
                                                          ADD_FAILURE() << "the dialog is still up";
                                                          FieldTyping::Press(dialog, QStringLiteral("Cancel"),
                                                                             QStringLiteral("No"));
                                                      }
                                                      return false;
                                                  },
                                                  180000);
        EXPECT_EQ(seen, 1);
    }

    template <typename T> static T *Field(QWidget &dialog, const char *name)
    {
        T *field = dialog.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(field, nullptr) << name;
        return field;
    }

    // A typed value the dialog refuses: typed as `type` does it and the field left with Tab, it
    // stays in the field as typed; OK (the button `ok`) then shows `message`, the dialog stays and
    // the focus is on the field, still holding what was typed, all of it chosen so that the next
    // keys replace it.
    static void Refused(QWidget &dialog, QWidget *field, const std::function<void()> &type,
                        const QString &message, const QString &ok = QStringLiteral("OK"))
    {
        type();
        const QString typed = FieldTyping::TextOf(field)->text();
        DesktopPerson::Key(QStringLiteral("Tab"));
        EXPECT_EQ(FieldTyping::TextOf(field)->text(), typed) << "the field keeps what was typed";
        EXPECT_EQ(Shown(FieldTyping::Press(dialog, ok)), message.toStdString());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(FieldTyping::HasFocus(field))
            << "the focus is not on the field refused but on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "nothing");
        EXPECT_EQ(FieldTyping::TextOf(field)->text(), typed);
        EXPECT_TRUE(FieldTyping::HasTextChosen(field)) << "the refused text is not chosen";
    }

    // The boxes' texts, one after another.
    static std::string Shown(const QStringList &boxes)
    {
        return boxes.join(QStringLiteral(" | ")).toStdString();
    }
};
