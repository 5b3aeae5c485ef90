#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QScrollArea>

#include <memory>

Q_MOC_INCLUDE("properties/kyproperty.h")

class KyProperty;

// The Basic page of the material area: the diffuse, specular and ambient colours and the opacity
// of the selected materials, one row each, shown only while a property of the row's name is there.
class KYCORE_EXPORT KyBasicMaterialArea : public QScrollArea
{
    Q_OBJECT
public:
    KyBasicMaterialArea(QWidget* parent, const char* name);
    ~KyBasicMaterialArea() override;

public slots:
    // Properties of other names are left to the Advanced page.
    void addProperty(KyProperty* prop);
    void clear();

protected:
    bool viewportEvent(QEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
