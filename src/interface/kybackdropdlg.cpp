/*
 * Edits a backdrop's image, rotation and flips while the backdrop changes along. The controls
 * write straight to the backdrop through the change slots, so accepting needs no further step. The
 * constructor stores the values found at opening, and reject() writes them back.
 */
#include "interface/kybackdropdlg.h"

#include "base/kyapp.h"
#include "elements/kybackdrop.h"
#include "interface/kyhelpmgr.h"
#include "interface/kyimagemenu.h"
#include "render/kytexture.h"
#include "style/kystyle.h"

#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

struct KyBackdropDlg::Private
{
    // Not owned; it has to outlive the dialog, since the slots and reject() use it unchecked.
    KyBackdrop* backdrop = nullptr;
    KyImageMenu* image = nullptr;
    QComboBox* rotation = nullptr;
    QCheckBox* hFlip = nullptr;
    QCheckBox* vFlip = nullptr;
    // Held, so that putting it back works although the dialog's changes let it go.
    QPointer<KyTexture> firstTexture;
    int firstRotation = 0;
    bool firstHFlip = false;
    bool firstVFlip = false;
};

KyBackdropDlg::KyBackdropDlg(QWidget* parent, KyBackdrop* backdrop)
    : KyBasicDialog(parent, "BackdropOptions"), d(std::make_unique<Private>())
{
    d->backdrop = backdrop;
    const int m = KyStyle::metric(KyStyle::GeneralMargin, this);
    const int h = KyStyle::metric(KyStyle::ButtonHeight, this);
    KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr;
    setWindowTitle(tr("Backdrop Options"));
    auto* grid = new QGridLayout();
    grid->setSpacing(m);
    grid->setColumnStretch(1, 1);
    addLayout(grid, 100);

    grid->addWidget(new QLabel(tr("Image :"), this), 0, 0);
    d->image = new KyImageMenu(this, "BackdropFile");
    d->image->setFixedHeight(h);
    grid->addWidget(d->image, 0, 1);
    d->firstTexture = backdrop->getTexture();
    // This reference matches the unref() in the destructor and keeps the texture alive while
    // another image is tried out.
    if (d->firstTexture)
        d->firstTexture->ref();
    // Selected before the connection is made, so that filling in the current image does not reach
    // changeImage().
    d->image->selectImage(d->firstTexture);
    connect(d->image, &KyImageMenu::selectionChanged, this, &KyBackdropDlg::changeImage);

    grid->addWidget(new QLabel(tr("Rotate :"), this), 1, 0);
    d->rotation = new QComboBox(this);
    d->rotation->setObjectName(QStringLiteral("BackdropRotate"));
    // The order has to match the values of KyBackdrop::Rotation, as changeRotation() casts the
    // index directly: the third entry is rotation 2.
    d->rotation->addItems({tr("None"), tr("Left 90 Degrees"), tr("Right 90 Degrees"), tr("180 Degrees")});
    d->firstRotation = backdrop->getRotation();
    d->rotation->setCurrentIndex(d->firstRotation);
    // QComboBox emits activated for a choice by the user, not for setCurrentIndex().
    connect(d->rotation, &QComboBox::activated, this, &KyBackdropDlg::changeRotation);
    grid->addWidget(d->rotation, 1, 1);

    auto* flip = new QGroupBox(tr("Flip :"), this);
    flip->setObjectName(QStringLiteral("BackdropFlip"));
    auto* flipLayout = new QHBoxLayout(flip);
    d->hFlip = new QCheckBox(tr("&Horizontally"), flip);
    d->vFlip = new QCheckBox(tr("&Vertically"), flip);
    flipLayout->addWidget(d->hFlip);
    flipLayout->addWidget(d->vFlip);
    d->firstHFlip = backdrop->getFlipHorizontal();
    d->firstVFlip = backdrop->getFlipVertical();
    // QCheckBox emits clicked for user action but not for setChecked(), so the initial states set
    // below do not write to the backdrop.
    connect(d->hFlip, &QCheckBox::clicked, this, &KyBackdropDlg::changeHFlip);
    connect(d->vFlip, &QCheckBox::clicked, this, &KyBackdropDlg::changeVFlip);
    d->hFlip->setChecked(d->firstHFlip);
    d->vFlip->setChecked(d->firstVFlip);
    grid->addWidget(flip, 2, 0, 1, 2);

    const QSize hint = minimumSizeHint();
    // The hint can raise these minimums: one of 240 by 150 gives 300 by 150. The height is then
    // fixed, while the width may still change.
    resize(qMax(hint.width(), 300), qMax(hint.height(), 130));
    setFixedHeight(height());

    if (help) {
        help->setOnlineHelp(d->image);
        help->setOnlineHelp(d->rotation);
        help->setOnlineHelp(flip);
    }
}

KyBackdropDlg::~KyBackdropDlg()
{
    // Null if the backdrop had no texture at opening, in which case no reference was taken.
    if (d->firstTexture)
        d->firstTexture->unref();
}

void KyBackdropDlg::reject()
{
    d->backdrop->setRotation(KyBackdrop::Rotation(d->firstRotation));
    d->backdrop->setFlipHorizontal(d->firstHFlip);
    d->backdrop->setFlipVertical(d->firstVFlip);
    // May be null, which hands the backdrop the same lack of an image it had at opening. It
    // happens before the dialog closes, while the dialog's own reference still holds the texture.
    d->backdrop->setTexture(d->firstTexture);
    KyBasicDialog::reject();
}

void KyBackdropDlg::changeRotation(int index)
{
    d->backdrop->setRotation(KyBackdrop::Rotation(index));
}

void KyBackdropDlg::changeHFlip()
{
    d->backdrop->setFlipHorizontal(d->hFlip->isChecked());
}

void KyBackdropDlg::changeVFlip()
{
    d->backdrop->setFlipVertical(d->vFlip->isChecked());
}

void KyBackdropDlg::changeImage(const KyTexture* img)
{
    d->backdrop->setTexture(img);
}
