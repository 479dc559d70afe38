#pragma once

#include "app/MainFormFeature.h"
#include "app/MainTypes.h"

#include <QList>
#include <QString>

// The language files of the install folder ("languages/", root
// "qv-language") and the project's choice among them: which files the
// generated site uses, which one is its default, and whether it is
// multi-lingual at all. The program only reads these files.
class Languages : public virtual MainFormFeature
{
public:
    // The language files, sorted without regard to case, each with Selected
    // telling whether the project uses it. No file: an error box and an empty
    // list. Exactly one: it becomes the project's only language and its
    // default. Names that differ only in letter case are listed once (the
    // first in sorted order) with a warning.
    void GetLanguageFiles(QList<TLangProp>& SL);

    // "&Languages": ticks the files the project uses.
    void dxBarBtnLangClick();
    // "Default language" on "General Options".
    void cbDefLangDropDown();
    void cbDefLangChange();
    void cbDefLangButtonClick();
    // Refills "Default language" and shows the project's default language;
    // when that is not among the items, the first item becomes the default.
    void RefreshDefaultLanguage();
    // "Multi-language" ticked or unticked.
    void chkMultiLangChange();

    // The folder the language files are read from (AppFolder + "languages/").
    static QString LanguageFolder();

protected:
    void setupLanguages();

private:
    void fillDefaultLanguages();
    QString shownDefaultLanguageFile() const;
};
