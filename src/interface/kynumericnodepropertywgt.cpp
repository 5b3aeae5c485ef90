/*
 * Keeps a float slider and a node button in step with a group of numeric-node properties.
 * updateValue() reads the whole group and sets the controls and the visible rows; setValue() and
 * changeNode() write to the group and then call it. The slider's start, end and cancel signals
 * open and close the hold kept in the private data, while a node pick is written under a hold of
 * its own. Value changes reported by the properties go through a timer, but lock, range and clamp
 * changes refresh at once.
 */
#include "interface/kynumericnodepropertywgt.h"

#include "interface/kypropertydlg.h"

#include "base/kyerrorcodes.h"
#include "base/kyundostackhold.h"
#include "elements/kynode.h"
#include "interface/kyfloatpropertysummary.h"
#include "interface/kyfloatslider.h"
#include "interface/kynodebtn.h"
#include "interface/kypropertyedithold.h"
#include "interface/kytiewgt.h"
#include "properties/kynumericnodeproperty.h"
#include "style/kystyle.h"

#include <QtCore/QTimer>
#include <QtWidgets/QBoxLayout>

#include <new>

namespace {

constexpr int kyNumericNodeRefreshMs = 100;
// The range shown when no clamped property narrows it.
constexpr float kyNumericNodeLimit = 100000.0f;

// The rows shown: slider, button and tie; button only; slider only.
enum KyNumericNodeRows { kyBothRows = 0, kyButtonRow = 1, kySliderRow = 2 };

} // namespace

struct KyNumericNodePropertyWgt::Private
{
    QVBoxLayout* column = nullptr;
    QHBoxLayout* row = nullptr;
    KyFloatSlider* slider = nullptr;
    KyNodeBtn* button = nullptr;
    KyTieWgt* tie = nullptr;
    // The rows now showing, compared in updateValue(). It starts as kyBothRows because the
    // constructor hides none of the three controls.
    int layout = kyBothRows;
    NodeDisplay nodeDisplay = NodeAuto;
    QTimer* timer = nullptr;
    KyPropertyEditHold edit;
};

KyNumericNodePropertyWgt::KyNumericNodePropertyWgt(QWidget* parent, const char* name)
    : KyBasicPropertyWgt(parent, name)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->column = new (std::nothrow) QVBoxLayout;
    d->row = new (std::nothrow) QHBoxLayout;
    d->slider = new (std::nothrow) KyFloatSlider(this, "slider");
    d->button = new (std::nothrow) KyNodeBtn(this, "nodes");
    d->tie = new (std::nothrow) KyTieWgt(this);
    d->timer = new (std::nothrow) QTimer(this);
    // One check covers all six allocations, so none of the pointers is used before all are known
    // to be good.
    if (!d->column || !d->row || !d->slider || !d->button || !d->tie || !d->timer)
        throw QStringLiteral("Out of Memory");
    const int h = KyStyle::metric(KyStyle::PropertyControlHeight, this);
    d->slider->setFixedHeight(h);
    // The value is dragged or typed.
    d->slider->setTextEditable(true);
    d->button->setFixedHeight(h);
    d->column->addWidget(d->slider);
    d->column->addWidget(d->button);
    // The column of slider and button sits beside the tie in one row, so the bracket runs along
    // both controls.
    d->row->addLayout(d->column);
    d->row->addWidget(d->tie);
    addLayout(d->row);
    d->timer->setSingleShot(true);
    connect(d->slider, &KyFloatSlider::valueChanged, this, &KyNumericNodePropertyWgt::setValue);
    connect(d->slider, &KySlider::editStart, this, &KyNumericNodePropertyWgt::startEdit);
    connect(d->slider, &KySlider::editEnd, this, &KyNumericNodePropertyWgt::finishEdit);
    // The cancel gesture undoes the drag, as on every other slider editor.
    connect(d->slider, &KySlider::editCancelled, this, &KyNumericNodePropertyWgt::cancelEdit);
    connect(d->button, &KyNodeBtn::selectionChanged, this, &KyNumericNodePropertyWgt::changeNode);
    connect(d->timer, &QTimer::timeout, this, &KyNumericNodePropertyWgt::updateValue);
}

// An edit still open when the editor goes is cancelled with its hold.
KyNumericNodePropertyWgt::~KyNumericNodePropertyWgt() = default;

KyFloatSlider* KyNumericNodePropertyWgt::getSlider() const
{
    return d->slider;
}

KyNodeBtn* KyNumericNodePropertyWgt::getNodeButton() const
{
    return d->button;
}

KyTieWgt* KyNumericNodePropertyWgt::getTie() const
{
    return d->tie;
}

unsigned int KyNumericNodePropertyWgt::addProperty(KyProperty* prop)
{
    if (!prop) {
        qWarning("NULL pointer passed to KyNumericNodePropertyWgt::addProperty()");
        return KY_ILLEGAL_ARGUMENT;
    }
    // This check is what allows the unchecked casts in updateValue() and changeNode().
    auto* nodeProp = qobject_cast<KyNumericNodeProperty*>(prop);
    if (!nodeProp) {
        qWarning("Illegal property type passed to KyNumericNodePropertyWgt::addProperty()");
        return KY_ILLEGAL_ARGUMENT;
    }
    if (const unsigned int result = KyBasicPropertyWgt::addProperty(prop))
        return result;
    connect(nodeProp, &KyProperty::currentValueChanged, this, &KyNumericNodePropertyWgt::propertyChangeNotify);
    connect(nodeProp, &KyProperty::lockStateChanged, this, &KyNumericNodePropertyWgt::propStateChangeNotify);
    connect(nodeProp, &KyNumericProperty::minMaxChanged, this, &KyNumericNodePropertyWgt::propStateChangeNotify);
    connect(nodeProp, &KyNumericProperty::clampedChanged, this, &KyNumericNodePropertyWgt::propStateChangeNotify);
    // A hidden editor is left alone here, since showEvent() refreshes it before it appears.
    if (!isExplicitlyHidden())
        updateValue();
    return KY_NO_ERROR;
}

void KyNumericNodePropertyWgt::removeAllProperties()
{
    if (getNumProperties() == 0)
        return;
    KyBasicPropertyWgt::removeAllProperties();
    if (!isExplicitlyHidden())
        updateValue();
}

bool KyNumericNodePropertyWgt::doOptionsDialog()
{
    return KyPropertyDlg::run(this, KyPropertyDlg::PDT_Numeric);
}

void KyNumericNodePropertyWgt::setNodeDisplay(NodeDisplay mode)
{
    if (mode == d->nodeDisplay)
        return;
    d->nodeDisplay = mode;
    updateValue();
}

KyNumericNodePropertyWgt::NodeDisplay KyNumericNodePropertyWgt::getNodeDisplay() const
{
    return d->nodeDisplay;
}

void KyNumericNodePropertyWgt::showEvent(QShowEvent* event)
{
    updateValue();
    KyBasicPropertyWgt::showEvent(event);
}

void KyNumericNodePropertyWgt::updateValue()
{
    const auto* first = static_cast<const KyNumericNodeProperty*>(getFirstProperty());
    if (!first)
        return;
    KyFloatPropertySummary summary(this, kyNumericNodeLimit);
    // Starts true and is cleared by the first property whose value means something without a node,
    // so the button-only arrangement needs all properties to agree.
    bool invalidWithoutNode = true;
    KyNode* node = first->getNode();
    bool nodeMixed = false;
    bool anyNode = false;
    for (QListIterator<KyProperty*> it = getProperties(); it.hasNext();) {
        const auto* prop = static_cast<const KyNumericNodeProperty*>(it.next());
        invalidWithoutNode = invalidWithoutNode && prop->isInvalidWithoutNode();
        KyNode* propNode = prop->getNode();
        // A null node counts as a value here: nodes A and null are mixed and also set anyNode,
        // while two nulls are neither mixed nor a node.
        nodeMixed = nodeMixed || propNode != node;
        anyNode = anyNode || propNode;
    }

    {
        // Fitting the range and showing the value can make the slider report valueChanged(), which
        // would come back through setValue() and write to the properties.
        const QSignalBlocker blocker(d->slider);
        // Ranges that do not meet leave no value in common.
        const bool emptyRange = summary.fitRange(d->slider);
        d->slider->setClamped(summary.anyClamped);
        d->slider->setIndeterminate(summary.multiple || emptyRange);
        summary.showOn(d->slider);
    }
    d->slider->setEnabled(!summary.allLocked);

    {
        // Blocked for the same reason: a refresh must not reach changeNode() and become an undo
        // step.
        const QSignalBlocker blocker(d->button);
        if (nodeMixed)
            d->button->setIndeterminate();
        else
            d->button->setNode(node);
    }

    // NodeNever overrides everything and NodeAlways keeps both rows. In the automatic mode, two
    // properties without nodes whose values both need one leave only the button; once one of them
    // has a node, or if one is valid without, both rows show.
    int rows = kyBothRows;
    if (d->nodeDisplay == NodeNever)
        rows = kySliderRow;
    else if (d->nodeDisplay != NodeAlways && !anyNode && invalidWithoutNode)
        rows = kyButtonRow;
    // Visibility is touched only when the arrangement changes. The tie shows only while there are
    // two rows to join.
    if (rows != d->layout) {
        d->slider->setVisible(rows != kyButtonRow);
        d->button->setVisible(rows != kySliderRow);
        d->tie->setVisible(rows == kyBothRows);
        d->layout = rows;
    }
}

void KyNumericNodePropertyWgt::changeNode(KyNode* node)
{
    if (getNumProperties() == 0)
        return;
    {
        // All properties take the node under one hold, and null is passed on like any node. The
        // scope closes the hold before updateValue() reads the properties back.
        KyUndoStackHold hold;
        for (QListIterator<KyProperty*> it = getProperties(); it.hasNext();)
            static_cast<KyNumericNodeProperty*>(it.next())->setNode(node);
        hold.accept(editCaption());
    }
    // The pick can change the arrangement: in the automatic mode the first node chosen brings the
    // slider back. So the refresh is made here and not left to the timer.
    updateValue();
}

void KyNumericNodePropertyWgt::setValue(float value)
{
    if (getNumProperties() == 0)
        return;
    // A typed value comes outside a drag: it is one undo step of its own. During a drag the
    // drag's hold takes the change.
    std::unique_ptr<KyUndoStackHold> local = d->edit.openLocal();
    // The write has to stand between opening and accepting the local hold to belong to its undo
    // step. The refresh after it shows what the properties now hold, not simply what the slider
    // sent.
    KyFloatPropertySummary::applyValue(this, value);
    KyPropertyEditHold::acceptLocal(local, editCaption());
    updateValue();
}

void KyNumericNodePropertyWgt::propertyChangeNotify()
{
    // Starting a running timer begins its wait again: changes at 0, 40 and 90 ms give a single
    // refresh at about 190 ms.
    d->timer->start(kyNumericNodeRefreshMs);
}

void KyNumericNodePropertyWgt::propStateChangeNotify()
{
    updateValue();
    repaint();
}

void KyNumericNodePropertyWgt::startEdit()
{
    if (getNumProperties() == 0)
        return;
    d->edit.open(this, "Undo Stack already being held in KyNumericNodePropertyWgt::startEdit()!", true);
}

void KyNumericNodePropertyWgt::finishEdit()
{
    // Nothing is open after a cancel: the slider's closing editEnd() finishes nothing.
    if (getNumProperties() == 0)
        return;
    d->edit.finish(this, editCaption());
}

void KyNumericNodePropertyWgt::cancelEdit()
{
    if (!d->edit.isOpen())
        return;
    // The slider still stands where it was dragged when the edit is cancelled, so it is read again
    // from the properties at once.
    d->edit.cancel(this);
    updateValue();
}

QString KyNumericNodePropertyWgt::editCaption() const
{
    const KyProperty* first = getFirstProperty();
    // The first property alone names the undo step, even when several are edited. The null check
    // covers an editor without properties.
    const QString label = first ? first->getLabel() : QString();
    return label.isEmpty() ? tr("Unnamed") : label;
}
