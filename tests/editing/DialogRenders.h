// Writes offscreen renders of the editing dialogs to renders/<name>.png beside the test program
// (build-tests/tests/renders/), for a person to look at.
#pragma once

#include "toolkit/controls/LabelRule.h"
#include "toolkit/controls/LabelStatic.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

inline QImage RenderDialog(QWidget &widget, const char *name)
{
    widget.show();
    widget.activateWindow();
    QCoreApplication::processEvents();
    const QImage image = widget.grab().toImage();
    QDir dir(QCoreApplication::applicationDirPath());
    dir.mkpath(QStringLiteral("renders"));
    image.save(dir.filePath(QStringLiteral("renders/%1.png").arg(QString::fromLatin1(name))));
    return image;
}

// Every heading the dialog shows has room for its rule after its text.
inline void ExpectHeadingRules(QWidget &dialog)
{
    for (CLabelStatic *heading : dialog.findChildren<CLabelStatic *>())
        if (heading->isVisibleTo(&dialog))
            EXPECT_FALSE(CLabelRule::Rule(heading->MeasuredTextWidth(), heading->rect()).empty)
                << "the heading \"" << heading->text().toStdString() << "\" shows no rule";
}
