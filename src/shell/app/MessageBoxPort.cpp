// Message boxes of the core on screen.
#include "shell/app/MessageBoxPort.h"

#include "shell/app/ProgramHelp.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QShortcut>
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
    return result;
}

void CMessageBoxPort::Beep()
{
    QApplication::beep();
}
