#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QString>

class QDomDocument;
class QDomElement;

// A small typed key/value list that travels with an operation or an object: the options of an
// importer or exporter, the attributes of a property, a pane's saved state. Keys compare exactly
// and keep their insertion order; entries are never removed. Its operations are slots, so scripts
// fill and read it the same way.
class KYCORE_EXPORT KySettings : public QObject
{
    Q_OBJECT
public:
    enum Type { StringValue = 0, IntValue = 1, BoolValue = 2, FloatValue = 3 };
    Q_ENUM(Type)

    Q_INVOKABLE KySettings();
    ~KySettings() override;

    // Appends one "Setting" element per entry to parent.
    void toDOM(QDomDocument& doc, QDomElement& parent) const;
    // Merges the "Setting" elements below element into the list.
    bool fromDOM(const QDomElement& element);

public slots:
    void setStringValue(const QString& key, const QString& value);
    void setIntValue(const QString& key, int value);
    void setBoolValue(const QString& key, bool value);
    // A new entry keeps the double as given; an existing one receives it in single precision.
    void setFloatValue(const QString& key, double value);

    QString getStringValue(const QString& key, const QString& def = QString()) const;
    int getIntValue(const QString& key, int def = 0) const;
    bool getBoolValue(const QString& key, bool def = false) const;
    double getFloatValue(const QString& key, float def = 0) const;

    int getNumValues() const;
    QString getKey(int i) const;
    KySettings::Type getValueType(int i) const;
    QString getValue(int i) const;

    // The list as a whole XML document with a "Settings" root, and back.
    QString toString() const;
    bool fromString(const QString& text);

private:
    struct Private;
    Private* d;
};
