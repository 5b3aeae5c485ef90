/*
 * Gives scripts the colour picker and the toolkit's custom and standard colour cells. Indexes are
 * checked here, so one out of range is ignored by the setters and answered with an invalid colour
 * by customColor.
 */
#include "script/kscolordialog.h"

#include "base/kymessageservice.h"

#include <QtWidgets/QColorDialog>

namespace {

// The toolkit's standard colour cells: six columns of eight.
constexpr int kyColorDialogStandardCells = 48;

} // namespace

KSColorDialog::KSColorDialog()
{
    setObjectName(QStringLiteral("ColorDialog"));
}

KSColorDialog::~KSColorDialog() = default;

QColor KSColorDialog::getColor()
{
    return getColor(QColor(255, 255, 255));
}

QColor KSColorDialog::getColor(const QColor& initial)
{
    return KyMessageService::getColor(nullptr, initial, QString());
}

int KSColorDialog::customCount()
{
    return QColorDialog::customCount();
}

QColor KSColorDialog::customColor(int i)
{
    return i >= 0 && i < QColorDialog::customCount() ? QColorDialog::customColor(i) : QColor();
}

void KSColorDialog::setCustomColor(int i, const QColor& c)
{
    // Rebuilding the colour from red, green and blue drops its alpha, so the cell is stored
    // opaque.
    if (i >= 0 && i < QColorDialog::customCount())
        QColorDialog::setCustomColor(i, QColor(c.red(), c.green(), c.blue()));
}

void KSColorDialog::setStandardColor(int i, const QColor& c)
{
    // Valid cells are 0 to 47.
    if (i >= 0 && i < kyColorDialogStandardCells)
        QColorDialog::setStandardColor(i, QColor(c.red(), c.green(), c.blue()));
}
