#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QRect>
#include <QtCore/QSize>

#include <functional>
#include <memory>

class KyImageMenu;
class QPainter;
class KySlider;
class KyTexture;

// The row geometry that the sliders of the numeric property editors share: a label row, the bar
// row with the value text, an optional map button (a square at the end of the bar row, a row of
// its own below it, or the bar's place) and the tie indicator that binds the bar row to a map
// row, each laid out by the arrangement the editor chose (KyNumericPropertyWgt::NumericLayout).
// Sizes come from the style: a = PropertyControlHeight, b = PropertyControlMargin,
// c = PropertyTieExtent, t = SliderTextAreaExtent, e = SliderEditAreaExtent.
class KYCORE_EXPORT KyNumericRow
{
public:
    // The map button, once made, is a child of slider; menuMade connects it.
    KyNumericRow(KySlider* slider, std::function<void(KyImageMenu*)> menuMade);
    ~KyNumericRow();
    KyNumericRow(const KyNumericRow&) = delete;
    KyNumericRow& operator=(const KyNumericRow&) = delete;

    int getLayout() const;
    // False for the arrangement in force. Otherwise it is stored, and for one with a map the map
    // button is made when there is none yet, placed and shown; without a map it is hidden.
    bool setLayout(int layout);
    int getIndent() const;
    // False when unchanged.
    bool setIndent(int indent);

    QSize minSize() const;
    QRect labelRect() const;
    QRect barRect() const;
    QRect textRect() const;
    QRect editRect() const;
    // Empty outside the arrangement with a map row.
    QRect tieRect() const;

    // Makes the map button, a child named "images" of fixed height a; warns and does nothing
    // when it exists.
    void addImageMenu();
    KyImageMenu* getImageMenu() const;
    // Gives the map button its place for the arrangement and the label row.
    void placeMapMenu();
    // Shows map, or "<Multiple>", without reporting it back as a choice.
    void setMap(const KyTexture* map, bool indeterminate);

    // The label drawn not enabled, and with the lock; false when unchanged.
    bool setHiddenLook(bool onOff);
    bool getHiddenLook() const;
    bool setLockedLook(bool onOff);
    bool getLockedLook() const;
    // The slider's whole drawing: the style's slider control without its label part, then the
    // label row with its looks, then the tie indicator of the arrangement with a map row.
    void paint(QPainter* painter) const;

private:
    // The value text's or the edit area's rectangle, width w.
    QRect valueRect(int w) const;

    struct Private;
    std::unique_ptr<Private> d;
};
