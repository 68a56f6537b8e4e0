// Runs a command that opens a modal dialog and acts on the dialog once it stands, as a person
// would, through the real event loop.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs `open` and, once a modal dialog of type T stands, `act` on it; a dialog `act` leaves
// open is cancelled. False when no such dialog came. Dialogs without a meta-object of their
// own are found too.
template <typename T> bool WithModal(const std::function<void()> &open, const std::function<void(T &)> &act)
{
    bool seen = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto *dialog = dynamic_cast<T *>(QApplication::activeModalWidget())) {
            timer.stop();
            seen = true;
            act(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        }
    });
    timer.start();
    open();
    timer.stop();
    return seen;
}
