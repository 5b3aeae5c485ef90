#include "interface/kypropertylistview.h"

#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kycorefactories.h"
#include "base/kytsimplearray.h"
#include "interface/kypropertywgt.h"
#include "interface/kywidgetgroup.h"
#include "interface/kywidgetlistlayout.h"
#include "properties/kyproperty.h"
#include "properties/kypropertygroup.h"
#include "properties/kypropertygrouptree.h"
#include "style/kystyle.h"

#include <new>
#include <vector>

namespace {

// One flag for the whole process: the limit is reported once per run.
bool kyPoolLimitReported = false;

// Holds the list's layout still while it is rebuilt: every editor shown into a visible list
// would otherwise lay the whole list out again at once. It is laid out once afterwards.
class KyLayoutPause
{
public:
    explicit KyLayoutPause(QLayout* layout)
        : m_layout(layout)
        , m_enabled(layout->isEnabled())
    {
        m_layout->setEnabled(false);
    }
    ~KyLayoutPause()
    {
        m_layout->setEnabled(m_enabled);
        if (m_enabled)
            m_layout->invalidate();
    }
    KyLayoutPause(const KyLayoutPause&) = delete;
    KyLayoutPause& operator=(const KyLayoutPause&) = delete;

private:
    QLayout* m_layout;
    bool m_enabled;
};

} // namespace

// The editors of one class that a list view has made, handed out from the front.
struct KyPropertyWgtList
{
    explicit KyPropertyWgtList(const QString& name)
        : className(name)
        , factory(KyCoreFactories::findClassFactory(name))
        , editors(16)
    {
    }

    QString className;
    const KyClassFactory* factory;
    int used = 0;
    KyTSimpleArray<KyPropertyWgt*> editors;

    KyPropertyWgt* take()
    {
        if (used < editors.count())
            return editors[used++];
        if (!factory)
            return nullptr;
        if (editors.count() > KyPropertyListView::maxPoolEditors) {
            if (!kyPoolLimitReported) {
                kyPoolLimitReported = true;
                if (kyApp)
                    kyApp->log(QStringLiteral("Parameters list maximum size has been exceeded!"));
            }
            return nullptr;
        }
        QObject* object = factory->createInstance();
        auto* editor = qobject_cast<KyPropertyWgt*>(object);
        if (!editor) {
            // A class registered under an editor's name that is no editor shows nothing.
            delete object;
            return nullptr;
        }
        editors.append(editor);
        ++used;
        return editor;
    }
};

struct KyPropertyListView::Private
{
    std::vector<std::unique_ptr<KyPropertyWgtList>> pools;

    KyPropertyWgtList* pool(const QString& className)
    {
        for (const auto& pool : pools)
            if (pool->className == className)
                return pool.get();
        auto* pool = new (std::nothrow) KyPropertyWgtList(className);
        if (!pool)
            throw QStringLiteral("Out of Memory");
        pools.emplace_back(pool);
        return pool;
    }
};

KyPropertyListView::KyPropertyListView(QWidget* parent, const char* name)
    : KyWidgetListView(parent, name)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    setViewportMargins(0, 0, KyStyle::metric(KyStyle::GeneralMargin, this), 0);
    const int border = KyStyle::metric(KyStyle::PropertyListBorder, this);
    if (border >= 1) {
        setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
        setLineWidth(border);
    } else {
        setFrameStyle(QFrame::NoFrame);
        setLineWidth(0);
    }
}

KyPropertyListView::~KyPropertyListView() = default;

bool KyPropertyListView::addProperty(KyProperty* prop)
{
    if (!prop)
        return false;
    // A property outside every group goes into the top-level group without a name.
    KyPropertyGroup* group = prop->getGroup();
    return addPropertyToGroup(prop, getGroup(group ? group->getPath() : QString()));
}

bool KyPropertyListView::addPropertyToGroup(KyProperty* prop, KyWidgetGroup* group)
{
    const QString className = prop->getWidgetClass();
    const QString label = prop->getLabel();
    for (QListIterator<KyPropertyWgt*> it = group->widgetListIterator(); it.hasNext();) {
        KyPropertyWgt* editor = it.next();
        const KyProperty* first = editor->getFirstProperty();
        if (QLatin1String(editor->metaObject()->className()) == className && first && first->getLabel() == label) {
            editor->addProperty(prop);
            return true;
        }
    }
    if (className.isEmpty())
        return false;
    KyPropertyWgt* editor = d->pool(className)->take();
    if (!editor)
        return false;
    // A recycled editor is already there, hidden: taking it again would only cost. It left every
    // layout when the list was cleared, so the layout it goes into need not look for it in the
    // whole list first, as it does for a widget that was ever laid out.
    if (editor->parentWidget() != centralWidget()) {
        editor->setParent(centralWidget());
        editor->move(0, 0);
    } else {
        editor->setAttribute(Qt::WA_LaidOut, false);
    }
    editor->addProperty(prop);
    group->addWidget(editor);
    return true;
}

bool KyPropertyListView::addPropertyGroup(KyPropertyGroup* group, bool showHidden)
{
    if (!group)
        return false;
    KyWidgetGroup* widgetGroup = nullptr;
    for (QListIterator<KyProperty*> it = group->getProperties(); it.hasNext();) {
        KyProperty* prop = it.next();
        if (prop->isHidden() && !showHidden)
            continue;
        if (!widgetGroup)
            widgetGroup = getGroup(group->getPath());
        addPropertyToGroup(prop, widgetGroup);
    }
    return widgetGroup != nullptr;
}

bool KyPropertyListView::addPropertyGroupRecurse(KyPropertyGroup* group, bool showHidden)
{
    bool shown = addPropertyGroup(group, showHidden);
    for (KyPropertyGroup* child = group->getFirstChild(); child; child = child->getNextSibling())
        shown = addPropertyGroupRecurse(child, showHidden) || shown;
    if (!shown)
        return false;
    KyWidgetGroup* widgetGroup = getGroup(group->getPath());
    widgetGroup->setCollapsed(group->getCollapsed());
    widgetGroup->resetLayout();
    // Opening or closing the group in the list is remembered by the model.
    connect(widgetGroup, &KyWidgetGroup::collapsedChanged, group, &KyPropertyGroup::setCollapsed,
            Qt::UniqueConnection);
    return true;
}

bool KyPropertyListView::addPropertyTree(KyPropertyGroupTree* tree, bool showHidden)
{
    if (!tree)
        return false;
    const KyLayoutPause pause(listLayout());
    bool shown = false;
    for (KyPropertyGroup* group = tree->getFirstChild(); group; group = group->getNextSibling())
        shown = addPropertyGroupRecurse(group, showHidden) || shown;
    resetLayout();
    return shown;
}

void KyPropertyListView::resetLayout()
{
    KyWidgetListLayout* layout = listLayout();
    const QList<KyWidgetGroup*>& groups = topGroups();
    bool inOrder = layout->count() == groups.size();
    for (int i = 0; inOrder && i < groups.size(); ++i)
        inOrder = layout->itemAt(i)->layout() == groups[i];
    if (inOrder)
        return;
    for (KyWidgetGroup* group : groups) {
        // Taking a nested layout out lets go of it; adding it as a layout takes it back.
        layout->removeItem(group);
        layout->addLayout(group);
    }
}

void KyPropertyListView::clear()
{
    const KyLayoutPause pause(listLayout());
    for (const auto& pool : d->pools) {
        for (int i = 0; i < pool->used; ++i) {
            KyPropertyWgt* editor = pool->editors[i];
            editor->hide();
            editor->removeAllProperties();
        }
        pool->used = 0;
    }
    KyWidgetListView::clear();
}
