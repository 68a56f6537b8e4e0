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
    // Runs the Define Filters dialog: true when the saved filters changed; `chosen` gets the
    // name of the filter it chose, or empty.
    using FilterEditor = std::function<bool(QWidget *parent, QString &chosen)>;

    CWebItemsPage(CWebPublishOptions &options, CCalendarDocument *document, QWidget *parent = nullptr);

    void SetFilterEditor(FilterEditor editor) { m_editor = std::move(editor); }
    // Called after the saved filters were changed, so the open views follow them.
    void SetFiltersChanged(std::function<void()> changed) { m_filtersChanged = std::move(changed); }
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
    std::function<void()> m_filtersChanged;
    QString m_name;
    bool m_changed = false;
};
