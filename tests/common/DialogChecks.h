// Checks the editing tests run on whole dialogs: which mnemonic letters lead to more than one of
// the controls a person sees, and a data file whose disk is full.
#pragma once

#include "core/storage/DataFile.h"
#include "core/storage/StorageFileIo.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QStringList>
#include <QWidget>
#include <cerrno>
#include <unistd.h>

// The letter a control's text underlines ("&&" is a plain ampersand); null when none.
inline QChar MnemonicLetter(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return text.at(i + 1).toLower();
    }
    return QChar();
}

// "letter: text, text" for every letter that more than one visible control of the dialog takes.
inline QStringList SharedMnemonics(const QWidget &dialog)
{
    QMap<QChar, QStringList> owners;
    for (const QWidget *w : dialog.findChildren<QWidget *>()) {
        if (!w->isVisibleTo(&dialog))
            continue;
        QString text;
        if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            text = button->text();
        else if (const auto *label = qobject_cast<const QLabel *>(w))
            text = label->text();
        else if (const auto *group = qobject_cast<const QGroupBox *>(w))
            text = group->title();
        if (const QChar letter = MnemonicLetter(text); !letter.isNull())
            owners[letter] << text;
    }
    QStringList shared;
    for (auto it = owners.constBegin(); it != owners.constEnd(); ++it)
        if (it.value().size() > 1)
            shared << QString(it.key()) + QStringLiteral(": ") + it.value().join(QStringLiteral(", "));
    return shared;
}

// Every write of the data file fails as on a full disk while it lives; reads go on.
class DiskFull final : public IStorageFileIo
{
  public:
    explicit DiskFull(CDataFile &file) : m_file(file) { m_file.GetStorageFile().SetFileIo(this); }
    ~DiskFull() override { m_file.GetStorageFile().SetFileIo(nullptr); }
    DiskFull(const DiskFull &) = delete;
    DiskFull &operator=(const DiskFull &) = delete;

    ssize_t Write(int, const void *, std::size_t, std::uint64_t) override
    {
        errno = ENOSPC;
        return -1;
    }
    int Sync(int fd) override { return ::fdatasync(fd); }

  private:
    CDataFile &m_file;
};
