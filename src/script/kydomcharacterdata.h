#pragma once

#include "base/kycoreexport.h"
#include "script/kydomnode.h"

#include <QtXml/QDomDocument>

// Text held by a node: the base of text, CDATA sections and comments, whose operations here all
// work on the one node the wrapper holds. Offsets and counts are characters.
class KYCORE_EXPORT KyDomCharacterData : public KyDomNode
{
    Q_OBJECT
    Q_PROPERTY(QString data READ data WRITE setData)
    Q_PROPERTY(int length READ length)

public:
    // Holds a null node.
    KyDomCharacterData();
    explicit KyDomCharacterData(const QDomCharacterData& node);
    ~KyDomCharacterData() override;

    QString data() const;
    void setData(const QString& data);
    int length() const;

public slots:
    QString substringData(int offset, int count) const;
    void appendData(const QString& arg);
    void insertData(int offset, const QString& arg);
    void deleteData(int offset, int count);
    void replaceData(int offset, int count, const QString& arg);
    bool isCharacterData() const override;

protected:
    KyDomCharacterData(NodeType type, const QDomNode& node);

    // The node as character data, whatever kind of it the node is.
    QDomCharacterData characterData() const;
};
