#pragma once

#include "base/kycoreexport.h"

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <memory>

Q_MOC_INCLUDE("render/kytexture.h")

class KyColorWgt;
class KyImageMenu;
class KyPropertyWgtLbl;
class KyTexture;

// The row of the colour editor: the property label, the swatch, and the map menu and tie
// indicator of the arrangement the editor chose (a KyNumericPropertyWgt::NumericLayout): a square
// map button at the end of the swatch row, a map row of its own below it, or the map menu in the
// swatch's place.
class KYCORE_EXPORT KyColorPropWgt : public QWidget
{
    Q_OBJECT
public:
    explicit KyColorPropWgt(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyColorPropWgt() override;

    // Nothing for the arrangement in force; the map menu is made at the first one with a map.
    void setLayout(int layout);
    int getLayout() const;
    // Shows map, or "<Multiple>", without reporting it back as a choice.
    void setMap(const KyTexture* map, bool indeterminate);
    void setIndent(int indent);
    void showLabel(bool onOff);

    KyPropertyWgtLbl* getLabel() const;
    KyColorWgt* getSwatch() const;
    KyImageMenu* getMapMenu() const;
    // The tie indicator's place; empty outside the arrangement with a map row.
    QRect getTieRect() const;

signals:
    void mapChanged(const KyTexture* map);
    void colorChanged(const QColor& color);
    void editStart();
    void editEnd();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutRow();

    struct Private;
    std::unique_ptr<Private> d;
};
