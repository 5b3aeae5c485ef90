/*
 * Builds the top two rows of an options page and hands back the widgets in a plain struct. The
 * widgets belong to the page through Qt's parent links, so the struct may be copied or dropped
 * freely.
 */
#include "kyobjscalerows.h"

#include <QtGui/QDoubleValidator>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cfloat>

KyObjScaleRows KyObjScaleRows::build(QWidget* page, KyPresetBox::Purpose purpose, const QString& presetLabel,
                                     const char* presetName, const QString& scaleLabel, const char* scaleName)
{
    KyObjScaleRows rows;
    // A negative metric is raised to 0, since the value serves as both margin and spacing.
    rows.margin = std::max(0, page->style()->pixelMetric(QStyle::PixelMetric(QStyle::PM_CustomBase), nullptr, page));
    // Constructing the grid with the page installs it as the page's layout, so the page must not
    // have one yet.
    rows.grid = new QGridLayout(page);
    rows.grid->setContentsMargins(rows.margin, rows.margin, rows.margin, rows.margin);
    rows.grid->setSpacing(rows.margin);

    auto* presetText = new QLabel(presetLabel, page);
    presetText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rows.grid->addWidget(presetText, 0, 0);
    rows.preset = new KyPresetBox(purpose, page, presetName);
    rows.grid->addWidget(rows.preset, 0, 1);

    auto* scaleText = new QLabel(scaleLabel, page);
    scaleText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rows.grid->addWidget(scaleText, 1, 0);
    rows.scale = new QLineEdit(page);
    rows.scale->setObjectName(QString::fromLatin1(scaleName));
    rows.scale->setAlignment(Qt::AlignRight);
    // The validator limits what the user types to numbers from 0 up with at most 20 decimals; text
    // set by code is not held back by it.
    rows.scale->setValidator(new QDoubleValidator(0.0, DBL_MAX, 20, rows.scale));
    rows.grid->addWidget(rows.scale, 1, 1);
    rows.grid->addWidget(new QLabel(QStringLiteral("%"), page), 1, 2);
    return rows;
}
