/*
 * Sets up a modal QFileDialog for opening, saving or choosing a folder, and hands each one to
 * run(), which shows it and turns the answer into a path. An empty string means that nothing was
 * chosen. StartingFolder supplies a folder to start such a dialog in.
 */
#include "platform/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {
QString run(QFileDialog& dialog)
{
    // Set before exec(), which would otherwise be free to show the desktop's dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}
}

QString FileDialogs::OpenFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog);
}

QString FileDialogs::SaveFile(QWidget* parent, const QString& title, const QString& folder, const QString& fileName,
                              const QString& filter)
{
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Overwriting is the caller's question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // Without a proposed name the dialog's name field is left as it is.
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    return run(dialog);
}

QString FileDialogs::SelectFolder(QWidget* parent, const QString& title, const QString& folder)
{
    QFileDialog dialog(parent, title, folder);
    dialog.setObjectName(QStringLiteral("SelectFolderDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    return run(dialog);
}

QString FileDialogs::StartingFolder(const QString& path)
{
    if (path.isEmpty())
        return QString();
    // Works on the text of the path, so the file itself need not exist: "/data/a.vxp" gives
    // "/data". A relative path is resolved against the current directory.
    const QString folder = QFileInfo(path).absolutePath();
    return QFileInfo(folder).isDir() ? folder : QString();
}
