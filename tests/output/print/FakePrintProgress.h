// A print progress window stand-in: records what the job told it and can cancel from a page on,
// or from the start.
#pragma once

#include "output/print/PrintJob.h"

class FakePrintProgress : public IPrintProgress
{
  public:
    // cancelAfter 0 never cancels; a page number cancels the job once it reaches that page; a
    // negative number cancels it as soon as the window shows, before any page.
    explicit FakePrintProgress(int cancelAfter = 0) : m_cancelAfter(cancelAfter) {}
    void Start(const QString &document, const QString &, const QString &port) override
    {
        started = document;
        this->port = port;
    }
    void SetPage(int page) override { m_page = page; }
    bool IsCancelled() override
    {
        return m_cancelAfter < 0 || (m_cancelAfter > 0 && m_page >= m_cancelAfter);
    }
    void Finish() override { finished = true; }
    QString started;
    QString port;
    bool finished = false;

  private:
    int m_cancelAfter;
    int m_page = 0;
};
