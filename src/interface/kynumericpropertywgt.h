#pragma once

#include "interface/kypropertywgt.h"

#include <memory>

Q_MOC_INCLUDE("render/kytexture.h")

class KyTexture;
class KyUndoStackHold;

// The base of the editors of numeric properties that can carry an image map (float, int, enum
// and colour editors). It looks at every property the editor edits, decides how the editor is
// arranged (value only, value with a map row, value with a small map button, map only) and which
// map it shows, and applies a map the user chose to every property as one undo step. The
// arrangement itself is the subclass's.
class KYCORE_EXPORT KyNumericPropertyWgt : public KyPropertyWgt
{
    Q_OBJECT
public:
    // How the arrangement follows the properties' maps; part of the script interface.
    enum MapDisplay { MapAuto = 0, MapAlways = 1, MapNever = 2 };
    Q_ENUM(MapDisplay)
    // The arrangements the subclasses lay out.
    enum NumericLayout { ValueOnly = 0, ValueAndMap = 1, ValueAndMapButton = 2, MapOnly = 3 };
    Q_ENUM(NumericLayout)

    explicit KyNumericPropertyWgt(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyNumericPropertyWgt() override;

    // The base's; on success the label follows the property's.
    unsigned int addProperty(KyProperty* prop) override;

public slots:
    void setMapDisplay(KyNumericPropertyWgt::MapDisplay mode);
    KyNumericPropertyWgt::MapDisplay getMapDisplay() const;

protected slots:
    // Chooses the arrangement and the map from the properties; subclasses call it from theirs.
    virtual void updateValue();
    virtual void updateLabel() = 0;
    // The user chose map (null for none): set on every property as one undo step.
    void changeMap(const KyTexture* map);

protected:
    // Arranges the editor; does nothing for the arrangement in force.
    virtual void setLayout(KyNumericPropertyWgt::NumericLayout layout) = 0;
    // Shows map (null for none); indeterminate when the properties have different maps.
    virtual void setMap(const KyTexture* map, bool indeterminate) = 0;

    // Appends a control to the editor's column.
    void addWidget(QWidget* widget);

    // The caption of the editor's undo steps: the first property's label, "Unnamed" when empty.
    QString editCaption() const;
    // One gesture over every property, one undo step: the hold opens and every property begins
    // its edit. An edit still open is cancelled first, after the warning when one is given.
    // Nothing without properties.
    void beginPropertyEdit(const char* openWarning);
    // Every property finishes its edit and the hold is accepted; nothing when no edit is open
    // (after a cancel, the release that ends the press finds none).
    void finishPropertyEdit();
    // Every property restores its value from the edit's start, and the hold is dropped.
    void cancelPropertyEdit();
    // A hold for a change made outside an edit, so that it is one undo step of its own; none
    // while an edit is open, whose hold takes the change.
    std::unique_ptr<KyUndoStackHold> openLocalHold() const;
    void acceptLocalHold(std::unique_ptr<KyUndoStackHold>& hold) const;

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
