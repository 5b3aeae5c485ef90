#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QEvent>
#include <QtCore/QString>

// The library pane tells itself to show a folder once the event loop turns.
class KYCORE_EXPORT KySetContentFolderEvent : public QEvent
{
public:
    enum : int { Type = 1014 };

    explicit KySetContentFolderEvent(const QString& folder);
    ~KySetContentFolderEvent() override;

    QString getFolder() const;

private:
    QString m_folder;
};
