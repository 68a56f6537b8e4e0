// The real main window over a data file that holds the sample calendar, for the tests that print
// from it into PDF files; each test scripts the print dialog as it needs.
#pragma once

#include "MainWndFixture.h"

#include "common/PdfPages.h"
#include "output/print/PrintJobRunner.h"
#include "shell/app/SampleCalendar.h"

class PrintWindowFixture : public MainWndFixture
{
  protected:
    void SetUp() override
    {
        MainWndFixture::SetUp();
        if (HasFatalFailure())
            return;
        if (!PdfPages::ToolsInstalled())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        ASSERT_EQ(FillSampleCalendar(m_doc, m_today), S_OK);
        OpenWindow();
    }
    void TearDown() override
    {
        CPrintJobRunner::SetDialogRunner({});
        CPrintJobRunner::SetProgressFactory({});
        MainWndFixture::TearDown();
    }
    // Whether the fixture stands, for the SetUp of a fixture built on it.
    bool Ready() const { return !IsSkipped() && !HasFailure(); }
};
