#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class QWidget;

// Help texts of the interface: what the widgets say about themselves, read from the help files
// (".ksh") of the resources folder. Made and deleted by the application object with the other
// managers.
class KYCORE_EXPORT KyHelpMgr : public QObject
{
    Q_OBJECT
    friend class KyApp;

public:
    ~KyHelpMgr() override;

public slots:
    QString getDescription(const QString& label) const;
    QString getToolTip(const QString& label) const;
    QString getStatusTip(const QString& label) const;
    // The what's-this text of the entry.
    QString getHelpString(const QString& label) const;
    // The tool tip, status text and what's-this text of the entry named after the widget's
    // object name; a widget without an entry is left as it is.
    void setOnlineHelp(QWidget* widget);
    void setOnlineHelp(QWidget* widget, const QString& desc, const QString& tooltip,
                       const QString& whatsthis = QString(), const QString& statustip = QString());

private:
    KyHelpMgr();
    // Every "*.ksh" of the folder in name order, case ignored; later entries of a name replace
    // earlier ones.
    void readHelpFiles(const QString& folder);

    struct Private;
    std::unique_ptr<Private> d;
};
