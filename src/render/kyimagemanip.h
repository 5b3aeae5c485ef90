#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

Q_MOC_INCLUDE(<QtGui/QImage>)

class QDomDocument;
class QDomElement;
class QImage;

// Base of the manipulators that change a layer's or mask's image in place. The image manager
// receives every factory whose class derives from it and makes manipulators by class name.
class KYCORE_EXPORT KyImageManip : public QObject
{
    Q_OBJECT
public:
    explicit KyImageManip(QObject* parent = nullptr);
    ~KyImageManip() override;

    // Reads the child elements, then the attributes older files kept on the element itself.
    bool loadFromDOM(const QDomElement& element);
    // Fills the element named after the class.
    void writeToDOM(QDomDocument& doc, QDomElement& element) const;

public slots:
    virtual void manipulate(QImage& image) const = 0;
    // For scripts, which hold images as values: the image changed.
    QImage manipulate(const QVariant& image) const;
    virtual QString getDescription() const = 0;

public:
    // One child element; an unknown one is logged and skipped.
    virtual bool loadElementFromDOM(const QDomElement& element);
    virtual void addElementsToDOM(QDomDocument& doc, QDomElement& element) const;

protected:
    // The attributes of older files, each applied only when present and readable.
    virtual void loadLegacyAttributes(const QDomElement& element);

signals:
    void manipulationChanged();
};
