/*
 * Builds the export page from four tabs and passes one options record through them in a fixed
 * order. The level-of-detail and UV tabs ignore that record, so their per-node choices leave
 * through the two choice getters instead. A preset picked on the basic tab reaches the advanced
 * tab by signal, without passing through the record.
 */
#include "kyobjexportframe.h"

#include "kyobjexportadvoptions.h"
#include "kyobjexportbasicoptions.h"
#include "kyobjexportlodoptions.h"
#include "kyobjexportuvoptions.h"

#include "base/kyapp.h"
#include "interface/kyhelpmgr.h"

#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

KyOBJExportFrame::KyOBJExportFrame(QWidget* parent)
    : KyFileIOFrame(QStringLiteral("OBJ Export Options"), parent)
{
    setWindowTitle(tr("Export : Wavefront Object (.obj)"));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);
    m_basic = new KyObjExportBasicOptions(m_tabs);
    m_tabs->addTab(m_basic, m_basic->getLabel());
    m_advanced = new KyObjExportAdvOptions(m_tabs);
    m_tabs->addTab(m_advanced, m_advanced->getLabel());
    m_lod = new KyObjExportLodOptions(m_tabs);
    m_tabs->addTab(m_lod, m_lod->getLabel());
    m_uv = new KyObjExportUvOptions(m_tabs);
    m_tabs->addTab(m_uv, m_uv->getLabel());
    connect(m_basic, &KyObjExportBasicOptions::presetChanged, m_advanced, &KyObjExportAdvOptions::applyPreset);
    // With no application or help manager the page works the same, just without online help on its
    // first two tabs.
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        help->setOnlineHelp(m_basic);
        help->setOnlineHelp(m_advanced);
    }
}

KyOBJExportFrame::~KyOBJExportFrame() = default;

void KyOBJExportFrame::setOptions(const KyFileIOSettings& options)
{
    // The advanced tab comes after the basic one, so the record's values win over a preset that
    // setting the basic tab may have applied to it.
    m_basic->setOptions(options);
    m_advanced->setOptions(options);
    m_lod->setOptions(options);
    m_uv->setOptions(options);
}

void KyOBJExportFrame::getOptions(KyFileIOSettings& options)
{
    m_basic->getOptions(options);
    m_advanced->getOptions(options);
    m_lod->getOptions(options);
    m_uv->getOptions(options);
}

KyObjExportChoices KyOBJExportFrame::getLodChoices(bool onlyChanged) const
{
    return m_lod->getLodChoices(onlyChanged);
}

KyObjExportChoices KyOBJExportFrame::getUvChoices(bool onlyChanged) const
{
    return m_uv->getUvChoices(onlyChanged);
}

void KyOBJExportFrame::applyChanges() {}

void KyOBJExportFrame::resetOptions() {}
