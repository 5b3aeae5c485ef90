#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <memory>

class KyImageManip;
class QDomDocument;
class QDomElement;

// An object that produces an image for a layered image (a layer, a mask): a label, a visibility
// flag and the chain of manipulators it owns, and its own elements of the layered-image file.
class KYCORE_EXPORT KyImageComponent : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString label READ getLabel WRITE setLabel)
    Q_PROPERTY(bool visible READ isVisible WRITE setVisible)
public:
    explicit KyImageComponent(QObject* parent = nullptr);
    ~KyImageComponent() override;

    virtual bool loadElementFromDOM(const QDomElement& element);
    virtual void addElementsToDOM(QDomDocument& doc, QDomElement& element) const;

    void setLabel(const QString& label);
    QString getLabel() const;
    void setVisible(bool onOff);
    bool isVisible() const;

    const QList<KyImageManip*>& imageManipIterator() const;
    // Runs the manipulators over the image in list order.
    void manipulateImage(QImage& image) const;

    bool loadFromDOM(const QDomElement& element);
    void writeToDOM(QDomDocument& doc, QDomElement& element) const;

public slots:
    virtual QImage getImageData() = 0;
    virtual QSize getSize() = 0;
    void addManipulator(KyImageManip* manip);
    void insertManipulator(int index, KyImageManip* manip);
    bool removeManipulator(KyImageManip* manip);
    bool removeManipulator(int index);
    int getNumManipulators() const;
    KyImageManip* getManipulator(int index) const;

signals:
    void imageDataChanged();
    void manipulatorListChanged();
    void labelChanged(const QString& label);
    void visibilityChanged(bool onOff);

protected:
    // The image of a file, through the image manager, as 32-bit ARGB; a file that does not load
    // writes missingText with the name to the log and gives an empty image.
    static QImage loadImageFile(const QString& filename, const char* missingText);
    // A stored path resolved again (files move between machines), and a path made relative to
    // the content folders for storing.
    static QString resolvePath(const QString& storedPath);
    static void addPathElement(QDomDocument& doc, QDomElement& element, const QString& filename);
    static void log(const QString& text);

private:
    bool loadManipulators(const QDomElement& element);

    struct Private;
    std::unique_ptr<Private> d;
};
