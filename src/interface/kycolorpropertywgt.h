#pragma once

#include "interface/kynumericpropertywgt.h"

#include <QtGui/QColor>

#include <memory>

Q_MOC_INCLUDE("properties/kyproperty.h")

class KyColorPropWgt;

// The editor of colour properties: the first property's label, a swatch that shows the shared
// colour (indeterminate when they differ, holding the first one's), and the map menu when the
// properties take image maps. A drag, a typed channel or a colour-dialog choice is one undo step
// over every property.
class KYCORE_EXPORT KyColorPropertyWgt : public KyNumericPropertyWgt
{
    Q_OBJECT
public:
    explicit KyColorPropertyWgt(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyColorPropertyWgt() override;

    void removeAllProperties() override;
    void showControlOnly(bool onOff) override;
    bool doOptionsDialog() override;
    void setLevel(int level) override;

    KyColorPropWgt* getRow() const;

public slots:
    // 0x60 for a null property or one that is not a colour property, 0x50 when the base refuses it.
    unsigned int addProperty(KyProperty* prop) override;
    void updateValue() override;

protected slots:
    void updateLabel() override;
    // Sets the colour on every property.
    void changeColor(const QColor& color);
    void propertyChangeNotify();

protected:
    void setLayout(KyNumericPropertyWgt::NumericLayout layout) override;
    void setMap(const KyTexture* map, bool indeterminate) override;

private slots:
    void beginEdit();
    void finishEdit();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
