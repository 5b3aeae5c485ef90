/*
 * Builds a grid of labels and colour swatches from the current style and writes the swatch values
 * back on apply. The style's colour index ties everything together: it is the grid row, the
 * position in the swatch list and the index used when writing back. Without an application or a
 * style the grid stays empty.
 */
#include "actions/kycustomizecolorsdlg.h"

#include "base/kyapp.h"
#include "interface/kycolorwgt.h"
#include "style/kystyle.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

#include <new>

struct KyCustomizeColorsDlg::Private
{
    // In colour index order; the swatches are children of the dialog, which destroys them.
    QList<KyColorWgt*> swatches;
};

KyCustomizeColorsDlg::KyCustomizeColorsDlg(QWidget* parent)
    : KyBasicDialog(parent, "Customize Colors")
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    const int buttonHeight = KyStyle::metric(KyStyle::ButtonHeight, this);
    const int margin = KyStyle::metric(KyStyle::GeneralMargin, this);
    setWindowTitle(QStringLiteral("Customize Interface Colors"));
    enableApplyButton(true);
    auto* grid = new QGridLayout;
    grid->setSpacing(margin);
    grid->setColumnStretch(1, 100);
    addLayout(grid, 0);
    KyStyle* style = kyApp ? kyApp->getStyle() : nullptr;
    const int count = style ? style->getNumInterfaceColors() : 0;
    for (int i = 0; i < count; ++i) {
        grid->addWidget(new QLabel(style->getInterfaceColorDescription(i), this), i, 0);
        auto* swatch = new KyColorWgt(style->getInterfaceColor(i), this);
        swatch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        if (buttonHeight > 0)
            swatch->setFixedHeight(buttonHeight);
        grid->addWidget(swatch, i, 1);
        d->swatches.append(swatch);
    }
}

KyCustomizeColorsDlg::~KyCustomizeColorsDlg() = default;

KyColorWgt* KyCustomizeColorsDlg::getSwatch(int which) const
{
    // An index outside the list gives null rather than failing.
    return d->swatches.value(which);
}

void KyCustomizeColorsDlg::apply()
{
    KyStyle* style = kyApp ? kyApp->getStyle() : nullptr;
    if (!style)
        return;
    // Every swatch is written, changed or not, so position i must still mean colour i.
    for (int i = 0; i < d->swatches.size(); ++i)
        style->setInterfaceColor(i, d->swatches.at(i)->getValue());
}
