#pragma once

#include <QString>

class QWidget;

// The open and save file dialogs. Always Qt's own dialog (never the desktop's
// native one), so every platform and the tests see the same modal QFileDialog.
// Filters use Qt's form: "Project Files (*.vxp);;All Files (*)".
class FileDialogs
{
public:
    // The chosen file, empty when cancelled.
    static QString OpenFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter);
    static QString SaveFile(QWidget* parent, const QString& title, const QString& folder, const QString& fileName,
                            const QString& filter);
    // Where a chooser for a replacement of `path` starts: its folder when
    // `path` is not empty and that folder exists, else empty.
    static QString StartingFolder(const QString& path);
    // The chosen folder, empty when cancelled; `folder` is where it starts.
    static QString SelectFolder(QWidget* parent, const QString& title, const QString& folder = QString());
};
