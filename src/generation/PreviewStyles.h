#pragma once

#include "app/MainFormFeature.h"

#include <QString>

#include <memory>

class QTemporaryDir;

// The compiled styles of the theme preview: the theme grid recorded in the
// project, the theme's SCSS with the project's values and the project's own
// styles compiled into one private file that each rebuild replaces, and the
// two marked sections (system styles, user styles) cut out of compiled CSS.
class PreviewStyles : public virtual MainFormFeature
{
public:
    PreviewStyles();
    ~PreviewStyles() override;
    PreviewStyles(const PreviewStyles&) = delete;
    PreviewStyles& operator=(const PreviewStyles&) = delete;

    // Writes every theme grid row into the project settings (dropping the
    // chosen theme at the first row that differs from its file), then
    // compiles the preview styles. Returns the compiled file's path, or the
    // empty text when the project disables its styles, its base colours are
    // missing or the compile failed.
    QString BuildPreviewStyles();
    static QString ExtractSystemStyles(const QString& Css);
    static QString ExtractUserStyles(const QString& Css);

    static const QString BeginSystemStyles;
    static const QString EndSystemStyles;
    static const QString BeginUserStyles;
    static const QString EndUserStyles;

private:
    void RecordThemeGrid();
    QString PreviewStylesFile();

    std::unique_ptr<QTemporaryDir> FPreviewFolder;   // private to this run of the program
};

// The text after the first StartMarker up to the first EndMarker (or to the
// end when there is none), both found without regard to case; with
// IncludeMarkers a non-empty section comes back between the two markers.
// Without a StartMarker the result is empty.
QString ExtractMarkedSection(const QString& Text, const QString& StartMarker, const QString& EndMarker,
                             bool IncludeMarkers);
