// Drawing of one item box and of the overflow mark on a calendar print page, shared by the Month
// and Week renderers.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

class CCalendarViewCtrl;
class CDisplayItem;
class CPageCanvas;

struct PrintBoxStyle
{
    QFont normal;
    QFont struck;       // completed tasks
    bool colours = true; // the item type's colours, else black on white
    bool oneLine = true; // "OS": every caption on one line
    bool startTime = true, endTime = false, itemType = false, categories = false, notes = false;
    int lineHeight = 0; // page units
    int margin = 2;     // page units each side of the text
};

// A style with what the view's print flags show of an item ("OS", times, item type, categories,
// notes); the fonts, colours and sizes are the caller's.
PrintBoxStyle ItemBoxStyleOf(const CCalendarViewCtrl &view);

// The box filled in the item's colours (framed for an all-day item) with its caption, on one
// line cut with "..." or wrapped over the box with the notes.
void DrawPrintItemBox(const CPageCanvas &canvas, const CCalendarViewCtrl &view, const CDisplayItem &entry,
                      const QRect &box, const PrintBoxStyle &style);

// The overflow mark in the rectangle, on the ground colour.
void DrawPrintOverflowMark(const CPageCanvas &canvas, const QRect &rect, const QColor &ground);
