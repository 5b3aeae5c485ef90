#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QEvent>
#include <QtCore/QString>

// Asks the content manager to open a file, merged into the scene or as a new scene.
class KYCORE_EXPORT KyOpenFileEvent : public QEvent
{
public:
    enum { Type = 1010 };

    KyOpenFileEvent(const QString& filename, bool merge);
    ~KyOpenFileEvent() override;

    QString getFilename() const { return m_filename; }
    bool isMerge() const { return m_merge; }

private:
    QString m_filename;
    bool m_merge;
};
