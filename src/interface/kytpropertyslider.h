#pragma once

#include "base/kycoreexport.h"
#include "interface/kyimagemenu.h"
#include "interface/kynumericrow.h"

#include <QtCore/QRect>
#include <QtCore/QSize>

#include <functional>

class KyTexture;

// The slider of a numeric property editor over the slider of its number type: a label row that
// it paints itself (greyed for a hidden property, with the lock when all are locked), the bar row
// with the value text, and the map button and tie indicator of the arrangement the editor chose.
// The editor's own class adds the signal of a map picked; menuMade connects the map button to it
// once the button is made.
template <class Slider>
class KYCORE_EXPORT KyTPropertySlider : public Slider
{
public:
    KyTPropertySlider(QWidget* parent, const char* name, std::function<void(KyImageMenu*)> menuMade)
        : Slider(parent, name)
        , m_row(this, std::move(menuMade))
    {
        this->updateMinSize();
    }

    // A KyNumericPropertyWgt::NumericLayout; nothing for the one in force.
    void setLayout(int layout)
    {
        if (m_row.setLayout(layout))
            this->updateMinSize();
    }
    int getLayout() const { return m_row.getLayout(); }
    void setMap(const KyTexture* map, bool indeterminate) { m_row.setMap(map, indeterminate); }
    void setIndent(int indent)
    {
        if (!m_row.setIndent(indent))
            return;
        this->updateRect();
        m_row.placeMapMenu();
    }
    int getIndent() const { return m_row.getIndent(); }
    void setHiddenLook(bool onOff)
    {
        if (m_row.setHiddenLook(onOff))
            this->update();
    }
    bool getHiddenLook() const { return m_row.getHiddenLook(); }
    void setLockedLook(bool onOff)
    {
        if (m_row.setLockedLook(onOff))
            this->update();
    }
    bool getLockedLook() const { return m_row.getLockedLook(); }
    // Warns when the map button exists.
    void addImageMenu() { m_row.addImageMenu(); }
    KyImageMenu* getImageMenu() const { return m_row.getImageMenu(); }
    void placeMapMenu() { m_row.placeMapMenu(); }
    // The tie indicator's place; empty outside the arrangement with a map row.
    QRect getTieRect() const { return m_row.tieRect(); }
    // The rows move with the label row, the map button too.
    void setShowLabel(bool show) override
    {
        Slider::setShowLabel(show);
        m_row.placeMapMenu();
    }

protected:
    void enterEvent(QEnterEvent* event) override
    {
        Slider::enterEvent(event);
        this->update();
    }
    void leaveEvent(QEvent* event) override
    {
        Slider::leaveEvent(event);
        this->update();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        Slider::resizeEvent(event);
        m_row.placeMapMenu();
    }
    void paintSlider(QPainter* painter) override { m_row.paint(painter); }
    QSize calcMinSize() const override { return m_row.minSize(); }
    QRect calcSliderRect() const override { return m_row.barRect(); }
    QRect calcTextRect() const override { return m_row.textRect(); }
    QRect calcEditRect() const override { return m_row.editRect(); }
    QRect calcLabelRect() const override { return m_row.labelRect(); }

private:
    KyNumericRow m_row;
};
