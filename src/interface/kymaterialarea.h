#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QTabWidget>

#include <memory>

Q_MOC_INCLUDE("interface/kybasicmaterialarea.h")
Q_MOC_INCLUDE("interface/kypropertylistview.h")

class KyBasicMaterialArea;
class KyPane;
class KyPropertyListView;

// The editing area of the surfaces pane: the Basic page with the four most used settings of the
// selected materials, and the Advanced page with every visible property of them.
class KYCORE_EXPORT KyMaterialArea : public QTabWidget
{
    Q_OBJECT
public:
    KyMaterialArea(KyPane* pane, const char* name);
    ~KyMaterialArea() override;

public slots:
    KyBasicMaterialArea* getBasic() const;
    KyPropertyListView* getAdvanced() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
