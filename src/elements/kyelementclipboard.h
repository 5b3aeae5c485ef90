#pragma once

#include "base/kycoreexport.h"
#include "elements/kypropertycopyitem.h"

#include <QtCore/QList>
#include <QtCore/QObject>

Q_MOC_INCLUDE("elements/kyelement.h")

class KyElement;

// The values of every property of one element, in list order, to be pasted onto elements that
// have properties of the same names. Made by KyElement::copyToClipboard().
class KYCORE_EXPORT KyElementClipboard : public QObject
{
    Q_OBJECT
    friend class KyElement;

public:
    ~KyElementClipboard() override;

    const QList<KyPropertyCopyItem>& getItems() const;

public slots:
    // Each property of target named like a copied one takes its values; 0x60 for null.
    virtual unsigned int paste(KyElement* target);

protected:
    explicit KyElementClipboard(const KyElement* element);

private:
    QList<KyPropertyCopyItem> m_items;
};
