#pragma once

#include "base/kycoreexport.h"
#include "opengl/kydrawstyle.h"

#include <QtGui/QPixmap>

class QWidget;

// Base of the draw styles a user can choose for a viewport, each with a name and an icon. The
// viewport manager receives every factory whose class derives from it.
class KYCORE_EXPORT KyUserDrawStyle : public KyDrawStyle
{
    Q_OBJECT
public:
    explicit KyUserDrawStyle(int shadeStyle);
    ~KyUserDrawStyle() override;

    bool isUserStyle() const override;
    virtual QPixmap getPixmap() const = 0;
    virtual QString getDescription() const = 0;
    // The style's options; none by default.
    virtual QWidget* getPane(QWidget* parent);
    virtual bool isEnabled() const;

protected:
    // The interface style's custom pixmap SP_CustomBase + n.
    static QPixmap customPixmap(int n);
};
