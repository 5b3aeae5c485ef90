#include "actions/kyviewportaction.h"

#include "opengl/kyviewportmgr.h"

KyViewPortAction::KyViewPortAction(int layout, const QString& text, const QString& description)
    : KyInternalAction(text, description), m_layout(layout)
{
    KyViewportMgr* viewports = getViewportMgr();
    if (!viewports)
        return;
    setCheckable(true);
    setChecked(viewports->getLayout() == m_layout);
    connect(viewports, &KyViewportMgr::viewLayoutChanged, this, &KyViewPortAction::updateState);
}

KyViewPortAction::~KyViewPortAction() = default;

QString KyViewPortAction::getActionGroup() const
{
    return tr("Viewport Layout");
}

void KyViewPortAction::executeAction()
{
    KyViewportMgr* viewports = getViewportMgr();
    if (!viewports)
        return;
    viewports->setLayout(KyViewportMgr::Layout(m_layout));
    // Choosing the layout already shown changes nothing in the manager and so sends no signal,
    // while the click has already unchecked this action.
    updateState();
}

void KyViewPortAction::updateState()
{
    if (KyViewportMgr* viewports = getViewportMgr())
        setChecked(viewports->getLayout() == m_layout);
}
