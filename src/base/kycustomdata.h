#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"

#include <QtCore/QList>

// Named data that any part of the system or a plug-in attaches to an element or to the scene
// without the owner knowing its type. The item's name is its object name; only items marked
// persistent are written with their owner.
class KYCORE_EXPORT KyCustomData : public KyBase
{
    Q_OBJECT
public:
    KyCustomData(const char* name, bool persistent);
    ~KyCustomData() override;

    // How an owner stores its items: one section of references to the persistent ones, numbered
    // from 0, written only when there is one; the definitions follow in the file.
    template <class T>
    static void saveReferences(KyOutFile* file, short sectionId, const QList<T*>& items)
    {
        QList<const KyCustomData*> persistent;
        for (const T* item : items) {
            if (item->isPersistent())
                persistent.append(item);
        }
        writeReferences(file, sectionId, persistent);
    }
    static void writeReferences(KyOutFile* file, short sectionId, const QList<const KyCustomData*>& items);
    // Asks for every reference of the section; each arrives through the owner's setPointer.
    static void readReferences(KyInFile* file);
    // The first item of an owner's list whose object name equals the name exactly.
    template <class T>
    static T* findItem(const QList<T*>& items, const QString& name)
    {
        for (T* item : items) {
            if (item->objectName() == name)
                return item;
        }
        return nullptr;
    }

public slots:
    bool isPersistent() const;

private:
    bool m_persistent;
};
