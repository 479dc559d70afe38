#pragma once

#include "model/KWDFwd.h"
#include "objects/frmAdvSecu.h"

#include <QList>
#include <QString>
#include <QVariant>

class TMainForm;

// One click of "&Advanced" on the Security tab: every security setting of
// the project goes into the advanced security dialog, and on OK the
// dialog's answers go back into the model. Nothing is written before every
// answer is known good; the current object and field are the same afterwards.
class AdvancedSecurityExchange
{
public:
    explicit AdvancedSecurityExchange(TMainForm& form);

    // Loads, shows and writes back; true when the dialog closed with OK.
    bool Run();

    // The steps of Run, apart: the static user levels of every object, the
    // dialog filled from them and the project, and its answers written back
    // (true: written; false: a value was refused with its message shown).
    void CollectObjects();
    void Load(TfrmAdvSecu& dialog);
    bool Save(TfrmAdvSecu& dialog);

private:
    // A login option as the dialog left it, ready to be written.
    struct LoginValue
    {
        int binding = 0;   // index into the option table
        QVariant value;
    };

    void loadDynamicLevels(TfrmAdvSecu& dialog);
    void loadLoginOptions(TfrmAdvSecu& dialog);
    // The login options to write, in their order; false with the reason
    // when one cannot be read.
    bool collectLoginOptions(const TfrmAdvSecu& dialog, QList<LoginValue>& values, QString& refusal) const;
    void writeLoginOptions(const QList<LoginValue>& values);
    void writeDynamicLevels(const TfrmAdvSecu& dialog);
    void writeObjectLevels(const TfrmAdvSecu& dialog, const QList<TObjectSecurity>& levels);

    TMainForm& m_form;
    _KWDProjectPtr m_project;
    _KWDDatabasePtr m_database;
    QList<TObjectSecurity> m_userLevels;
    QList<TObjectPermission> m_anonymousUser;
    QString m_defaultUserLevels;
};
