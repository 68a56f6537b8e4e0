// The property page base.
#include "toolkit/sheets/PropertyPage.h"

CPropertyPage::CPropertyPage(const QString &title, QWidget *parent) : QWidget(parent), m_title(title) {}

void CPropertyPage::OnSetActive()
{
    // Only ever set here, never cleared, so WasShown stays true after the first activation.
    m_shown = true;
}
