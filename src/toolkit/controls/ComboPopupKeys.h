// CComboPopupKeys: Tab and Shift+Tab in the open list of a combo box close the list, leaving the
// combo's choice as it was, and move on to the next (or previous) field, as in a list that is
// not open. The program's style hands it each list as the list is first shown.
#pragma once

#include <QObject>

class QWidget;

class CComboPopupKeys : public QObject
{
    Q_OBJECT
  public:
    // Watches `widget` when it is the pop-up of a combo box or a part of one.
    static void Watch(QWidget *widget);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    static CComboPopupKeys &Instance();
};
