// CWebItemsPage: which items are published: a saved filter or all of them, and hidden items.
#pragma once

#include "toolkit/sheets/PropertyPage.h"

#include <functional>

class CCalendarDocument;
class CWebPublishOptions;
class QCheckBox;
class QComboBox;
class QPushButton;

class CWebItemsPage : public CPropertyPage
{
    Q_OBJECT
  public:
    // Runs the Define Filters dialog; the name of the filter it chose, or empty.
    using FilterEditor = std::function<QString(QWidget *parent)>;

    CWebItemsPage(CWebPublishOptions &options, CCalendarDocument *document, QWidget *parent = nullptr);

    void SetFilterEditor(FilterEditor editor) { m_editor = std::move(editor); }
    // Copies the choice into the options when something was changed on the page.
    void Store();
    void Fill();

    QComboBox *filter = nullptr;
    QPushButton *define = nullptr;
    QCheckBox *hidden = nullptr;

  private:
    void Select();

    CWebPublishOptions &m_options;
    CCalendarDocument *m_document;
    FilterEditor m_editor;
    QString m_name;
    bool m_changed = false;
};
