#pragma once

#include "interface/kyfloatslider.h"

#include <memory>

Q_MOC_INCLUDE("render/kytexture.h")

class KyImageMenu;
class KyTexture;

// The slider of the float property editor: a label row that it paints itself (greyed for a
// hidden property, with the lock when all are locked), the bar row with the value text, and the
// map button and tie indicator of the arrangement the editor chose.
class KYCORE_EXPORT KyFloatPropertySlider : public KyFloatSlider
{
    Q_OBJECT
public:
    explicit KyFloatPropertySlider(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyFloatPropertySlider() override;

    // A KyNumericPropertyWgt::NumericLayout; nothing for the one in force.
    void setLayout(int layout);
    int getLayout() const;
    void setMap(const KyTexture* map, bool indeterminate);
    void setIndent(int indent);
    int getIndent() const;
    void setHiddenLook(bool onOff);
    bool getHiddenLook() const;
    void setLockedLook(bool onOff);
    bool getLockedLook() const;
    // Warns when the map button exists.
    void addImageMenu();
    KyImageMenu* getImageMenu() const;
    void placeMapMenu();
    // The tie indicator's place; empty outside the arrangement with a map row.
    QRect getTieRect() const;
    // The rows move with the label row, the map button too.
    void setShowLabel(bool show) override;

signals:
    // The user picked a map in the map button.
    void mapChanged(const KyTexture* map);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintSlider(QPainter* painter) override;
    QSize calcMinSize() const override;
    QRect calcSliderRect() const override;
    QRect calcTextRect() const override;
    QRect calcEditRect() const override;
    QRect calcLabelRect() const override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
