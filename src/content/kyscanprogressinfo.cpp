/*
 * Shows two running counts as lines of text. The setters only store a number, and refresh() writes
 * both into the labels, once on construction and then whenever the application reports progress.
 */
#include "content/kyscanprogressinfo.h"

#include "base/kyapp.h"
#include "style/kystyle.h"

#include <QtWidgets/QLabel>

struct KyScanProgressInfo::Private
{
    QLabel* scanned = nullptr;
    QLabel* added = nullptr;
    int filesScanned = 0;
    int filesAdded = 0;
};

KyScanProgressInfo::KyScanProgressInfo(QWidget* parent)
    : QScrollArea(parent)
    , d(new Private)
{
    setObjectName(QStringLiteral("KyScanProgressInfo"));
    setFrameShape(QFrame::NoFrame);
    d->scanned = new QLabel(viewport());
    d->scanned->setObjectName(QStringLiteral("filesScannedLabel"));
    d->added = new QLabel(viewport());
    d->added->setObjectName(QStringLiteral("filesAddedLabel"));
    refresh();
    // Without an application object nothing calls refresh() again, and the labels keep the zeros
    // of construction.
    if (kyApp)
        connect(kyApp, &KyApp::progressUpdate, this, &KyScanProgressInfo::refresh);
}

KyScanProgressInfo::~KyScanProgressInfo()
{
    delete d;
}

int KyScanProgressInfo::filesScanned() const
{
    return d->filesScanned;
}

int KyScanProgressInfo::filesAdded() const
{
    return d->filesAdded;
}

void KyScanProgressInfo::setFilesScanned(int count)
{
    d->filesScanned = count;
}

void KyScanProgressInfo::setFilesAdded(int count)
{
    d->filesAdded = count;
}

void KyScanProgressInfo::refresh(int)
{
    const int height = KyStyle::metric(KyStyle::ButtonHeight, this);
    // The labels are in no layout, so they follow a new width only at the next refresh.
    const int width = viewport()->width();
    d->scanned->setText(tr("Files scanned: %1").arg(d->filesScanned));
    d->scanned->setGeometry(0, 0, width, height);
    d->added->setText(tr("Files added to database: %1").arg(d->filesAdded));
    d->added->setGeometry(0, height, width, height);
    // With a button height of 20 the lines start at 0 and 20, and the area is fixed at 40.
    setFixedHeight(2 * height);
}
