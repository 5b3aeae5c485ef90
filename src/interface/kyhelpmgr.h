#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

Q_MOC_INCLUDE("actions/kyaction.h")
Q_MOC_INCLUDE(<QtWidgets/QWidget>)

class KyAction;
class QWidget;

// The help texts of the interface, read from the help files (".ksh") of the resources folder at
// start-up: tool tip, status tip, what's-this text and description by name. A widget finds its
// texts by object name, an action by class name. Made and deleted by the application object with
// the other managers.
class KYCORE_EXPORT KyHelpMgr : public QObject
{
    Q_OBJECT
    friend class KyApp;

public:
    ~KyHelpMgr() override;

    // False, leaving both alone, when there is no entry of that name.
    bool getTips(const QString& label, QString& toolTip, QString& statusTip) const;

public slots:
    QString getDescription(const QString& label) const;
    QString getToolTip(const QString& label) const;
    QString getStatusTip(const QString& label) const;
    QString getHelpString(const QString& label) const;

    void setOnlineHelp(QWidget* widget);
    void setOnlineHelp(QWidget* widget, const QString& desc, const QString& toolTip,
                       const QString& whatsThis = QString(), const QString& statusTip = QString());
    void setOnlineHelp(KyAction* action);
    // Empty texts leave the action's present ones alone.
    void setOnlineHelp(KyAction* action, const QString& desc, const QString& toolTip,
                       const QString& whatsThis = QString(), const QString& statusTip = QString());

private:
    KyHelpMgr();
    void readHelpFile(const QString& path);

    struct Private;
    std::unique_ptr<Private> d;
};
