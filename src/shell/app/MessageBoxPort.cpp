// Message boxes of the core on screen.
#include "shell/app/MessageBoxPort.h"

#include "shell/app/ProgramHelp.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

int CMessageBoxPort::ShowMessageBox(const MessageBoxRequest &request)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (request.icon) {
    case MessageIcon::Error:
        icon = QMessageBox::Critical;
        break;
    case MessageIcon::Warning:
        icon = QMessageBox::Warning;
        break;
    case MessageIcon::Information:
        icon = QMessageBox::Information;
        break;
    case MessageIcon::Question:
        icon = QMessageBox::Question;
        break;
    case MessageIcon::None:
        break;
    }
    struct ButtonMap
    {
        QMessageBox::StandardButton button;
        int result;
    };
    std::vector<ButtonMap> buttons;
    switch (request.buttons) {
    case MessageButtons::Ok:
        buttons = {{QMessageBox::Ok, MessageResult::Ok}};
        break;
    case MessageButtons::OkCancel:
        buttons = {{QMessageBox::Ok, MessageResult::Ok}, {QMessageBox::Cancel, MessageResult::Cancel}};
        break;
    case MessageButtons::YesNo:
        buttons = {{QMessageBox::Yes, MessageResult::Yes}, {QMessageBox::No, MessageResult::No}};
        break;
    case MessageButtons::YesNoCancel:
        buttons = {{QMessageBox::Yes, MessageResult::Yes},
                   {QMessageBox::No, MessageResult::No},
                   {QMessageBox::Cancel, MessageResult::Cancel}};
        break;
    case MessageButtons::RetryCancel:
        buttons = {{QMessageBox::Retry, MessageResult::Retry}, {QMessageBox::Cancel, MessageResult::Cancel}};
        break;
    }
    QWidget *owner = qobject_cast<QWidget *>(request.owner);
    // The window the box comes over: the owner's, else the one the person was working in.
    QPointer<QWidget> under = owner ? owner->window() : QApplication::activeWindow();
    QPointer<QMessageBox> box = new QMessageBox(icon, request.caption, request.text, QMessageBox::NoButton, owner);
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    if (!request.details.isEmpty())
        box->setDetailedText(request.details);
    for (const ButtonMap &b : buttons)
        box->addButton(b.button);
    // A box with a help topic has a Help button after the others (it counts among them for the
    // default button), and F1 does the same: the topic opens and the box stays for the answer.
    std::vector<QMessageBox::StandardButton> all;
    for (const ButtonMap &b : buttons)
        all.push_back(b.button);
    if (request.helpContext != 0) {
        box->addButton(QMessageBox::Help);
        all.push_back(QMessageBox::Help);
        auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), box);
        QObject::connect(f1, &QShortcut::activated, box, [box] { box->done(QMessageBox::Help); });
    }
    if (request.defaultButton >= 0 && request.defaultButton < int(all.size()))
        box->setDefaultButton(all[std::size_t(request.defaultButton)]);
    if (request.topmost || !owner)
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
    // exec runs the box application-modal: the modeless windows take no input until it closes.
    int pressed = box->exec();
    while (box && pressed == QMessageBox::Help && request.helpContext != 0) {
        CProgramHelp::Open(request.helpContext, box);
        if (!box)
            return buttons.back().result;
        pressed = box->exec();
    }
    if (!box)
        return buttons.back().result;
    int result = buttons.back().result; // closed by the window manager: the last (cancelling) answer
    for (const ButtonMap &b : buttons)
        if (b.button == pressed)
            result = b.result;
    delete box;
    if (request.icon == MessageIcon::Warning && under)
        ChooseRefusedText(under);
    return result;
}

void CMessageBoxPort::ChooseRefusedText(QWidget *window)
{
    // A warning refuses what a field holds, and the dialog gives that field the focus back once
    // the box is gone: all its text is chosen then, as a dialog hands a field the focus, so that
    // the next keys replace what was refused.
    QTimer::singleShot(0, window, [window] {
        QWidget *focus = window->focusWidget();
        if (auto *combo = qobject_cast<QComboBox *>(focus); combo && combo->lineEdit())
            focus = combo->lineEdit();
        if (auto *edit = qobject_cast<QLineEdit *>(focus); edit && !edit->isReadOnly())
            edit->selectAll();
        else if (auto *spin = qobject_cast<QAbstractSpinBox *>(focus))
            spin->selectAll();
    });
}

void CMessageBoxPort::Beep()
{
    QApplication::beep();
}
