// CPrintJobSource: what a print job prints, gathered once: the session of the request's style
// over the open calendar (or the keys' items), with its fonts, texts and margins. Printing and
// the print preview both draw their pages through jobs made from it.
#pragma once

#include "output/print/PrintJobRunner.h"
#include "output/print/PrintRequest.h"

#include <QString>
#include <functional>
#include <memory>

class CDocumentItemPort;
class CItemKeyArray;
class CPrintJob;
class CPrintRun;
class QPrinter;

class CPrintJobSource
{
  public:
    explicit CPrintJobSource(const PrintJobContext &context);
    ~CPrintJobSource();

    // Asked now and then while Prepare gathers the items: true ends it, false without a word.
    void SetStop(std::function<bool()> stop) { m_stop = std::move(stop); }
    // False when nothing can print: `error` then says why, or is empty when there is nothing to
    // say. `warning` tells of the style's texts that could not be read: the pages go on
    // without them.
    bool Prepare(const PrintRequest &request, const CItemKeyArray *keys, QString &error, QString &warning);
    bool IsPrepared() const { return m_prepared; }
    // A job of the prepared pages on the printer. `styleSettings`: the printer takes the style's
    // stored paper and orientation, as where no printer was chosen (preview, direct print); a
    // printer chosen in the print dialog keeps the paper and orientation chosen there.
    std::unique_ptr<CPrintJob> MakeJob(QPrinter &printer, bool styleSettings) const;
    // The style the prepared pages print in.
    int StyleId() const;

  private:
    PrintJobContext m_context;
    std::unique_ptr<CDocumentItemPort> m_port;
    std::unique_ptr<CPrintRun> m_run;
    bool m_prepared = false;
    std::function<bool()> m_stop;
};
