// IPrintPages: the body of a print job, what a print style lays out between the header and the
// footer of each page. The job counts the pages once, then asks for each page by number.
#pragma once

#include "views/print/PrintUnits.h"

#include <functional>

class QPainter;

class IPrintPages
{
  public:
    virtual ~IPrintPages() = default;
    // Lays the pages out into bodies of this size and returns how many there are; the painter
    // draws nowhere the user sees. Must end for any content and any body size.
    virtual int CountPages(QPainter &painter, const CPrintUnits &units, const PrintRect &body) = 0;
    // Draws page `page` (from 1) of the counted ones.
    virtual void PrintPage(QPainter &painter, const CPrintUnits &units, const PrintRect &body, int page) = 0;
    // How many pages side by side one band of the body takes (a wide table); 1 for most.
    virtual int ColumnPages() const { return 1; }

    // Asked now and then while the pages gather their items and while they are counted: true
    // stops the gathering (which then fails quietly) or the count (which then returns the pages
    // counted so far). None set: both run to their end.
    void SetStop(std::function<bool()> stop) { m_stop = std::move(stop); }

  protected:
    bool Stopped() const { return m_stop && m_stop(); }

  private:
    std::function<bool()> m_stop;
};
