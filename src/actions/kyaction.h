#pragma once

#include "base/kycoreexport.h"

#include <QtGui/QAction>
#include <QtCore/QString>

// Base of the actions of menus and toolbars. The action manager receives every factory whose class
// derives from it and makes one action of each. Triggering an action runs its executeAction().
class KYCORE_EXPORT KyAction : public QAction
{
    Q_OBJECT
public:
    explicit KyAction(QObject* parent = nullptr);
    // The description is what the status line and the tool tip show.
    KyAction(const QString& menuText, const QString& description, QObject* parent = nullptr);
    ~KyAction() override;

    QString getDescription() const;

protected slots:
    virtual void executeAction();

protected:
    // The tool tip: the description, then " caption" unless the caption is a null string, then the
    // accelerator in parentheses when there is one.
    void setCaptionToolTip(const QString& caption);
};
