// CPrintPreviewMode: the main window's print preview mode: the preview view takes the place of
// the panes and bars, which come back as they were when it ends. Only one preview runs at a
// time; it ends by its Close or Escape, by Print (which then prints), when the data file
// closes and when the window closes or goes. While it shows it covers the window's command
// route: its own commands and Print run, the window's few that touch no pane pass on, and every
// other command is grey, as what it would act on is hidden.
#pragma once

#include "output/print/PrintJobRunner.h"
#include "toolkit/commands/CommandTarget.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class CCommandRouter;
class CPrintPreviewView;
class QBoxLayout;
class QWidget;

class CPrintPreviewMode : public QObject, public ICommandTarget
{
    Q_OBJECT

  public:
    // The view goes into `column` at `index`; the `makeWay` widgets are hidden meanwhile.
    CPrintPreviewMode(QWidget &window, CCommandRouter &router, QBoxLayout &column, int index,
                      std::vector<QWidget *> makeWay);
    ~CPrintPreviewMode() override;

    bool IsActive() const { return m_view != nullptr; }
    CPrintPreviewView *View() const { return m_view; }

    // Shows the pages of the current print request; nothing while a preview runs. A job that
    // cannot start is reported and leaves the window as it was.
    void Start(const PrintJobContext &context);
    void End();

    // Print from the preview: runs after the preview has ended.
    void SetPrintHandler(std::function<void()> print) { m_print = std::move(print); }

    // Whether a widget shows; one that made way for the preview counts as it will show when
    // the preview ends.
    bool IsShown(QWidget *widget) const;
    // Shows or hides a widget; one that made way for the preview shows or stays hidden when the
    // preview ends, and stays out of the preview's way meanwhile.
    void SetShown(QWidget *widget, bool on);

    // The route's cover while the preview shows.
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CCmdUI &ui) override;

  signals:
    // The preview came or went.
    void activeChanged(bool active);

  private:
    bool MakesWay(QWidget *widget) const;

    QWidget &m_window;
    CCommandRouter &m_router;
    QBoxLayout &m_column;
    int m_index = 0;
    std::vector<QWidget *> m_makeWay;
    std::vector<QPointer<QWidget>> m_hidden; // what was shown before and is hidden now
    QPointer<QWidget> m_focus;
    CPrintPreviewView *m_view = nullptr;
    std::function<void()> m_print;
};
