// CItemTypeEdit: a read-only field that shows an item type as a band in the type's colours (a
// gradient when the screen shows more than 256 colours and "Common"/"UG" is on), with the type's
// small icon and its name. The preview pane's event and task bars use it. The type's colours
// and the gradient setting are read whenever the field paints, so a change made in Options
// shows at once.
#pragma once

#include "core/lists/ColorRules.h"

#include <QLineEdit>

class CItemTypeEdit : public QLineEdit
{
    Q_OBJECT
  public:
    explicit CItemTypeEdit(QWidget *parent = nullptr);

    // Keeps the name to show and repaints; the open file's types say how it looks: a type with
    // its own colours shows them, any other the button colours.
    void SetItemType(const QString &name);
    const QString &GetItemTypeName() const { return m_name; }
    // The shown type's place in the open file's types; -1 when there is none of that name.
    int GetTypeIndex() const;
    bool UsesGradient() const;
    // Off forces the flat background (as a screen of 256 colours or fewer does).
    void SetGradient(bool on) { m_gradientAllowed = on; }
    COLORREF GetBackColor() const { return CurrentLook().back; }
    COLORREF GetTextColor() const { return CurrentLook().text; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    struct Look
    {
        int index = -1;
        bool ownColors = false;
        COLORREF text = 0;
        COLORREF back = 0;
        GradientPair shades;
    };
    Look CurrentLook() const;

    bool m_gradientAllowed = true;
    QString m_name;
};
