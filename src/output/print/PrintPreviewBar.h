// CPrintPreviewBar: the tool bar over the print preview: Print, Setup, the page steps, one or
// two pages, zoom in and out, and Close, each an action known by its command id.
#pragma once

#include <QToolBar>
#include <map>

class QAction;

class CPrintPreviewBar : public QToolBar
{
    Q_OBJECT

  public:
    static constexpr int kBarId = 0xE802;
    static constexpr int CmdClose = 58112;
    static constexpr int CmdOneTwo = 58113;
    static constexpr int CmdNextPage = 58114;
    static constexpr int CmdPrevPage = 58115;
    static constexpr int CmdPrint = 58116;
    static constexpr int CmdZoomIn = 58117;
    static constexpr int CmdZoomOut = 58118;
    static constexpr int CmdSetup = 32771;

    explicit CPrintPreviewBar(QWidget *parent = nullptr);

    // The button of a command; null for an id the bar does not hold.
    QAction *Action(int id) const;
    // The one-or-two-pages button names what it switches to.
    void SetTwoPages(bool two);

  signals:
    void commandTriggered(int id);

  private:
    static void SetButtonText(QAction *action, const QString &text);

    std::map<int, QAction *> m_actions;
};
