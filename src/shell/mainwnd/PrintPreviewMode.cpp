// Switching the main window into print preview and back.
#include "shell/mainwnd/PrintPreviewMode.h"

#include "core/system/Messages.h"
#include "output/print/PrintPreviewView.h"
#include "output/print/PrintRequest.h"

#include <QApplication>
#include <QBoxLayout>
#include <QTimer>

CPrintPreviewMode::CPrintPreviewMode(QWidget &window, QBoxLayout &column, int index,
                                     std::vector<QWidget *> makeWay)
    : m_window(window), m_column(column), m_index(index), m_makeWay(std::move(makeWay))
{
}

CPrintPreviewMode::~CPrintPreviewMode()
{
    End();
}

void CPrintPreviewMode::Start(const PrintJobContext &context)
{
    if (m_view)
        return; // one preview at a time
    auto *view = new CPrintPreviewView(context, CurrentPrintRequest(), &m_window);
    view->hide();
    QString error;
    if (!view->Start(error)) {
        // The view and its hold on the reminder windows go before anything is said.
        delete view;
        if (!error.isEmpty())
            ShowMessageBox(&m_window, true, error, MessageIcon::Warning);
        return;
    }
    m_view = view;
    m_focus = QApplication::focusWidget();
    m_hidden.clear();
    for (QWidget *w : m_makeWay)
        if (w && w->isVisibleTo(&m_window)) {
            m_hidden.emplace_back(w);
            w->hide();
        }
    m_column.insertWidget(m_index, m_view, 1);
    m_view->show();
    m_view->setFocus();
    connect(m_view, &CPrintPreviewView::closeRequested, this, [this] {
        // Out of the bar's own signal first: the view goes with the preview.
        QTimer::singleShot(0, this, [this] { End(); });
    });
    connect(m_view, &CPrintPreviewView::printRequested, this, [this] {
        QTimer::singleShot(0, this, [this] {
            End();
            if (m_print)
                m_print();
        });
    });
}

void CPrintPreviewMode::End()
{
    if (!m_view)
        return;
    CPrintPreviewView *view = m_view;
    m_view = nullptr;
    m_column.removeWidget(view);
    view->hide();
    // Deleting the view releases its hold on the reminder windows.
    delete view;
    for (const QPointer<QWidget> &w : m_hidden)
        if (w)
            w->show();
    m_hidden.clear();
    if (m_focus && m_focus->isVisible())
        m_focus->setFocus();
    m_focus.clear();
}
