#pragma once

#include "actions/kyaction.h"
#include "base/kycoreexport.h"

// A command the user made: it runs a script, given as text or as the path of a script file. It
// has no meta-object of its own, so scripts see it as a plain action.
class KYCORE_EXPORT KyCustomAction : public KyAction
{
public:
    KyCustomAction(const QString& name, const QString& text, const QString& description, const QString& script,
                   bool isFile, const QKeySequence& accel, const QString& iconFile);
    ~KyCustomAction() override;

    QString getScript() const;
    bool isFile() const;
    void setScript(const QString& script, bool isFile);

protected:
    void executeAction() override;

private:
    QString m_script;
    bool m_isFile;
};
