// The Import and Export Wizard walked to Finish for an iCalendar file as a person walks it,
// keeping each page's defaults but the direction, the file and (when given) the choice for
// duplicates; then the routine the command runs.
#pragma once

#include "core/document/CalendarDocument.h"
#include "exchange/wizard/IEBrowseFilePage.h"
#include "exchange/wizard/IEFileTypePage.h"
#include "exchange/wizard/IESheet.h"
#include "exchange/wizard/IEStartPage.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <algorithm>
#include <gtest/gtest.h>

struct IcalWizardWalk
{
    CIcalImportResult imported;
    CIcalExportResult exported;

    HRESULT Run(CCalendarDocument &document, bool importing, const QString &path,
                QRadioButton *(CIEBrowseFilePage::*duplicates)() const = nullptr)
    {
        CIESheet sheet(document, IEIcalEngines::Libical(), CIESheet::Asks());
        sheet.restart();
        (importing ? sheet.StartPage()->ImportButton() : sheet.StartPage()->ExportButton())->setChecked(true);
        sheet.next();
        const std::vector<int> &offered = sheet.FileTypePage()->Offered();
        sheet.FileTypePage()->List()->setCurrentRow(
            int(std::find(offered.begin(), offered.end(), 5) - offered.begin()));
        sheet.next();
        if (duplicates)
            (sheet.BrowsePage()->*duplicates)()->setChecked(true);
        sheet.BrowsePage()->PathEdit()->setText(path);
        sheet.button(QWizard::FinishButton)->click();
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
        const HRESULT hr = importing ? sheet.RunImport() : sheet.RunExport();
        imported = sheet.GetIcalResult();
        exported = sheet.GetIcalExportResult();
        return hr;
    }
    std::string Problems() const
    {
        return (imported.problems + exported.problems).join(QLatin1Char('\n')).toStdString();
    }
};
