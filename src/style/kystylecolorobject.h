#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtGui/QColor>

#include <memory>

// A named colour of a style definition's colour expressions: its object name is the name an
// expression uses, its components are properties, and light and dark give lighter and darker
// colours without changing it.
class KYCORE_EXPORT KyStyleColorObject : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int R READ red WRITE setRed)
    Q_PROPERTY(int G READ green WRITE setGreen)
    Q_PROPERTY(int B READ blue WRITE setBlue)
    Q_PROPERTY(int H READ hue WRITE setHue)
    Q_PROPERTY(int S READ saturation WRITE setSaturation)
    Q_PROPERTY(int V READ value WRITE setValue)
public:
    KyStyleColorObject(QObject* parent, const char* name, const QColor& color);
    ~KyStyleColorObject() override;

    QColor color() const;
    void setColor(const QColor& color);
    KyStyleColorObject& operator=(const QColor& color);

    int red() const;
    int green() const;
    int blue() const;
    // The hue is -1 for a grey, as the toolkit gives it.
    int hue() const;
    int saturation() const;
    int value() const;
    // Each replaces one component and keeps the other two of its model.
    void setRed(int red);
    void setGreen(int green);
    void setBlue(int blue);
    void setHue(int hue);
    void setSaturation(int saturation);
    void setValue(int value);

public slots:
    // The toolkit's rule: 100 keeps the colour, 150 makes it half as bright again (light) or
    // divides its brightness by 1.5 (dark).
    QVariant light(int factor) const;
    QVariant dark(int factor) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
