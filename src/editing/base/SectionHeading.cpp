// Section headings in the dialog font at weight 700, with a rule after them.
#include "editing/base/SectionHeading.h"

#include "toolkit/controls/LabelStatic.h"

QLabel *CSectionHeading::Create(const QString &text, QWidget *parent)
{
    // The program's group heading: the text followed by the etched rule to the right edge.
    auto *label = new CLabelStatic(text, parent);
    QFont font = label->font();
    font.setWeight(QFont::Bold);
    label->setFont(font);
    return label;
}
