// The day grid and banner windows' scroll bar.
#include "views/base/ViewScrollBar.h"

#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>

QScrollBar *CreateViewScrollBar(QWidget *parent, const QString &objectName)
{
    auto *bar = new QScrollBar(Qt::Vertical, parent);
    bar->setObjectName(objectName);
    bar->setSingleStep(1);
    bar->hide();
    return bar;
}

void ShowScrollState(QScrollBar &bar, int minimum, int maximum, int page, int position, bool enabled,
                     bool visible)
{
    // The bar's signals are blocked while its range and value are set, so showing the view's own
    // state does not fire the bar's value signals back at it.
    const QSignalBlocker block(&bar);
    // The top row can go no further than maximum + 1 - page, and never below minimum. With rows
    // 0..99 and a page of 20, the range is 0..80, and top row 80 shows rows 80 to 99. A page of 0
    // or less counts as 1.
    bar.setRange(minimum, std::max(minimum, maximum + 1 - std::max(1, page)));
    bar.setPageStep(std::max(1, page));
    bar.setValue(position);
    bar.setEnabled(enabled);
    bar.setVisible(visible);
}

void MoveEditWithContent(QWidget *edit, int dy)
{
    // The edit is moved only when there is a shift and an edit that is shown.
    if (dy != 0 && edit && !edit->isHidden())
        edit->move(edit->pos() + QPoint(0, dy));
}

// SliderNoAction and any other action give -1.
int ScrollCodeOfSliderAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return 0;
    case QAbstractSlider::SliderSingleStepAdd:
        return 1;
    case QAbstractSlider::SliderPageStepSub:
        return 2;
    case QAbstractSlider::SliderPageStepAdd:
        return 3;
    case QAbstractSlider::SliderMove:
        return 5;
    case QAbstractSlider::SliderToMinimum:
        return 6;
    case QAbstractSlider::SliderToMaximum:
        return 7;
    default:
        return -1;
    }
}
