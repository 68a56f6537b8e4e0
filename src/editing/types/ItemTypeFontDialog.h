// CItemTypeFontDialog: the font dialog of the item type editor: screen fonts from the current
// one, and OK only with a size the editor offers (6 to 24 points); another size is refused
// with a word and the dialog stays.
#pragma once

#include <QFontDialog>

class CItemTypeFontDialog : public QFontDialog
{
    Q_OBJECT
  public:
    explicit CItemTypeFontDialog(const QFont &initial, QWidget *parent = nullptr);

  protected:
    void done(int result) override;
};
