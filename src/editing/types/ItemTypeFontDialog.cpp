// The item type editor's font dialog.
#include "editing/types/ItemTypeFontDialog.h"

#include "core/system/Messages.h"
#include "editing/types/ItemTypeEditor.h"

#include <cmath>

CItemTypeFontDialog::CItemTypeFontDialog(const QFont &initial, QWidget *parent) : QFontDialog(parent)
{
    setObjectName(QStringLiteral("ItemTypeFontDialog"));
    // The dialog's own OK is where the size is checked: a desktop's dialog would bypass it.
    setOption(QFontDialog::DontUseNativeDialog);
    setCurrentFont(initial);
}

void CItemTypeFontDialog::done(int result)
{
    if (result == QDialog::Accepted) {
        const QString problem =
            CItemTypeEditor::FontSizeProblem(int(std::lround(currentFont().pointSizeF())));
        if (!problem.isEmpty()) {
            ShowWarningText(problem, this);
            return;
        }
    }
    QFontDialog::done(result);
}
