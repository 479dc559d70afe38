/*
 * Runs the colour form modally, setting anchor and start colour before exec; unless it is
 * accepted, the caller gets back the very text it passed in, not a tidied one.
 */
#include "settings/WebColordlg.h"

#include "settings/WebColorForm.h"

QString TWebColordlg::Execute(const QString& AHTMLColor)
{
    TWebColorForm form(FParent);
    form.SetAnchor(ScreenLeft, ScreenTop, OffsetY);
    QColor start(Qt::black);
    if (!AHTMLColor.isEmpty() && !TWebColorForm::ReadColorText(AHTMLColor.trimmed(), start))
        start = Qt::black;
    form.SetColor(start);
    return form.exec() == QDialog::Accepted ? form.ResultText() : AHTMLColor;
}

int TWebColordlg::Width() const
{
    return GetColorDialogWidth();
}

int GetColorDialogWidth()
{
    return TWebColorForm::ClientWidth;
}
