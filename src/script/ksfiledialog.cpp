/*
 * Opens the application's dialogs for scripts. Each slot first fetches the main window and gives
 * up with an empty answer when there is none, then picks the widget the dialog stands on and
 * passes the call to the window or, for several files, to the message service. Only doFileDialog
 * parses its filter text into named filters; getOpenFileNames merely rewrites the separators.
 */
#include "script/ksfiledialog.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "fileio/kyfilefilter.h"
#include "interface/kymainwindow.h"
#include "script/kywidget.h"

#include <QtCore/QRegularExpression>

namespace {

// Null while there is no kyApp or it has no interface, so each caller tests the result before
// using it.
KyMainWindow* kyFileDialogWindow()
{
    return kyApp ? kyApp->getInterface() : nullptr;
}

// A wrapper without a widget counts as no wrapper: the main window takes its place.
QWidget* kyFileDialogParent(KyWidget* parent, KyMainWindow* window)
{
    QWidget* widget = KyWidget::widgetOf(parent);
    return widget ? widget : window;
}

// The named filters of a filter text in the toolkit's form ("Images (*.png *.jpg);;Text files (*.txt)",
// one ";" separating too): a piece's name is what comes before a blank and its parenthesis, its
// extensions the patterns inside without "*.". An open dialog gets "All Files" as its last filter;
// selectedFilter becomes the default when it is below the number of filters.
void kyFileDialogFilter(const QString& filter, bool open, int selectedFilter, KyFileFilter& result)
{
    // The split eats the blank and the character after it. "Text files (*.txt)" gives "Text files"
    // and "*.txt)": the blank inside the name is not followed by a parenthesis, so the name stays
    // whole.
    static const QRegularExpression namePart(QStringLiteral("\\s[?=\\(]"));
    static const QRegularExpression parentheses(QStringLiteral("(?:\\(|\\))"));
    static const QRegularExpression blank(QStringLiteral("\\s"));
    // Skipping empty parts is what lets ";;" work as one separator: the empty piece between the
    // two is dropped.
    for (const QString& piece : filter.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = piece.split(namePart, Qt::SkipEmptyParts);
        if (parts.isEmpty())
            continue;
        result.newFilter(parts.first());
        // A piece without a parenthesis still becomes a filter, with no extensions added.
        if (parts.size() < 2)
            continue;
        QString patterns = parts.at(1);
        patterns.remove(parentheses);
        for (QString pattern : patterns.split(blank, Qt::SkipEmptyParts)) {
            // "*.png" becomes "png", "*.tar.gz" becomes "tar.gz", and "*.*" becomes "*", the same
            // extension "All Files" gets below.
            pattern.remove(QStringLiteral("*."));
            result.addExtension(pattern);
        }
    }
    if (open) {
        result.newFilter(QStringLiteral("All Files"));
        result.addExtension(QStringLiteral("*"));
    }
    // Tested last, so that "All Files" counts too: with two filters in the text of an open dialog,
    // 2 selects it.
    if (selectedFilter < result.getNumFilters())
        result.setDefaultFilter(selectedFilter);
}

} // namespace

KSFileDialog::KSFileDialog()
{
    setObjectName(QStringLiteral("FileDialog"));
}

KSFileDialog::~KSFileDialog() = default;

QString KSFileDialog::doFileDialog(bool open, const QString& title, const QString& startWith, const QString& filter,
                                   int selectedFilter, KyWidget* parent)
{
    KyMainWindow* window = kyFileDialogWindow();
    if (!window)
        return QString();
    KyFileFilter filters;
    kyFileDialogFilter(filter, open, selectedFilter, filters);
    QString result;
    // On false the result is dropped, whatever the dialog left in it.
    if (!window->doFileDialog(open, title, startWith, filters, result, nullptr, kyFileDialogParent(parent, window)))
        return QString();
    return result;
}

QString KSFileDialog::doDirectoryDialog(const QString& title, const QString& desc, KyWidget* parent)
{
    KyMainWindow* window = kyFileDialogWindow();
    QString result;
    // The outcome is not tested here: the answer is what the window wrote into the result, still
    // null if it wrote nothing.
    if (window)
        window->doDirectoryDialog(title, desc, result, kyFileDialogParent(parent, window));
    return result;
}

QStringList KSFileDialog::getOpenFileNames(const QString& dir, const QString& filter, const QString& title,
                                           KyWidget* parent)
{
    KyMainWindow* window = kyFileDialogWindow();
    if (!window)
        return {};
    // The toolkit separates filters by ";;"; scripts may write one ";".
    const QString toolkitFilter = filter.split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QStringLiteral(";;"));
    // "A (*.a);B (*.b)" arrives as "A (*.a);;B (*.b)"; text that already has ";;" comes out
    // unchanged.
    return KyMessageService::getOpenFileNames(kyFileDialogParent(parent, window), title, dir, toolkitFilter);
}

QString KSFileDialog::doAudioClipOpenDialog(const QString& startWith, KyWidget* parent)
{
    KyMainWindow* window = kyFileDialogWindow();
    QString result;
    if (window)
        window->doAudioClipOpenDialog(result, kyFileDialogParent(parent, window), startWith);
    return result;
}

QString KSFileDialog::doImageDialog(bool open, const QString& startWith, KyWidget* parent)
{
    KyMainWindow* window = kyFileDialogWindow();
    QString result;
    // The call is static, but a window is still required, as the fallback parent.
    if (window)
        KyMainWindow::doImageDialog(open, result, kyFileDialogParent(parent, window), startWith);
    return result;
}

QString KSFileDialog::doVideoClipSaveDialog(const QString& startWith, KyWidget* parent)
{
    KyMainWindow* window = kyFileDialogWindow();
    QString result;
    if (window)
        window->doVideoClipSaveDialog(result, kyFileDialogParent(parent, window), startWith);
    return result;
}
