#include "kyobjexportframe.h"

#include "kyobjexportadvoptions.h"
#include "kyobjexportbasicoptions.h"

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
    connect(m_basic, &KyObjExportBasicOptions::presetChanged, m_advanced, &KyObjExportAdvOptions::applyPreset);
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        help->setOnlineHelp(m_basic);
        help->setOnlineHelp(m_advanced);
    }
}

KyOBJExportFrame::~KyOBJExportFrame() = default;

void KyOBJExportFrame::setOptions(const KyFileIOSettings& options)
{
    m_basic->setOptions(options);
    m_advanced->setOptions(options);
}

void KyOBJExportFrame::getOptions(KyFileIOSettings& options)
{
    m_basic->getOptions(options);
    m_advanced->getOptions(options);
}

void KyOBJExportFrame::applyChanges() {}

void KyOBJExportFrame::resetOptions() {}
