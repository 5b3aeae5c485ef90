/*
 * Declares the script wrapper for processing instruction nodes, with a read-only target and
 * writable data; both values live in the shared node, not in the wrapper, so other wrappers of it
 * see a change.
 */
#pragma once

#include "base/kycoreexport.h"
#include "script/kydomnode.h"

#include <QtXml/QDomDocument>

// A processing instruction.
class KYCORE_EXPORT KyDomProcessingInstruction : public KyDomNode
{
    Q_OBJECT
    Q_PROPERTY(QString target READ target)
    Q_PROPERTY(QString data READ data WRITE setData)

public:
    // Holds a null node.
    KyDomProcessingInstruction();
    explicit KyDomProcessingInstruction(const QDomProcessingInstruction& node);
    ~KyDomProcessingInstruction() override;

    QString target() const;
    QString data() const;
    void setData(const QString& data);

public slots:
    bool isProcessingInstruction() const override;
};
