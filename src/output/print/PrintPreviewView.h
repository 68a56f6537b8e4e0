// CPrintPreviewView: the pages of the current print request shown on screen under the preview
// bar, drawn by the same print job that prints them, on the page of the print dialog that asked
// for the preview, else on the style's own. One page or the current page and the next side by
// side, zoom and the page steps are its own; Print, Close (and Escape) are asked of its host,
// which ends the preview. While it lives the reminder windows stay disabled.
#pragma once

#include "editing/base/ReminderWindowsGate.h"
#include "output/print/PrintJob.h"
#include "output/print/PrintJobRunner.h"
#include "output/print/PrintRequest.h"

#include <QImage>
#include <QPointer>
#include <QPrinter>
#include <QWidget>
#include <memory>

class CPrintJobSource;
class CPrintPreviewBar;
class CViewContainer;
class CPrintPageView;

class CPrintPreviewView : public QWidget
{
    Q_OBJECT

  public:
    CPrintPreviewView(const PrintJobContext &context, const PrintRequest &request, QWidget *parent = nullptr);
    ~CPrintPreviewView() override;

    // Gathers the pages and draws them. False when the job cannot start (nothing to print, the
    // items cannot be read); `error` then says why, or is empty when there is nothing to say.
    bool Start(QString &error);

    // The bar's commands (CPrintPreviewBar ids); false for another id.
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;

    int PageCount() const;
    int CurrentPage() const;
    bool ShowsTwoPages() const;
    double ZoomFactor() const;
    const PrintRequest &Request() const { return m_request; }
    CPrintPreviewBar *Bar() const { return m_bar; }
    CPrintPageView *Pages() const { return m_pages; }
    // The job's result the last time it drew the pages.
    CPrintJob::Result LastResult() const { return m_result; }

  signals:
    void closeRequested();
    void printRequested();

  protected:
    void keyPressEvent(QKeyEvent *event) override;

  private:
    bool Prepare(QString &error);
    // Counts the pages of the prepared job and hands them to the page view.
    void ShowPages();
    QImage RenderPage(int page, const QSize &size);
    void UpdateCommands();

    // Disabled for as long as the preview is shown, however it ends.
    CReminderWindowsGate::Hold m_remindersHeld;
    PrintJobContext m_context;
    QPointer<CViewContainer> m_active;
    PrintRequest m_request;
    std::unique_ptr<CPrintJobSource> m_source;
    std::unique_ptr<CPrintJob> m_job;
    QPrinter m_printer;
    CPrintPreviewBar *m_bar = nullptr;
    CPrintPageView *m_pages = nullptr;
    CPrintJob::Result m_result = CPrintJob::Result::NothingToPrint;
};
