/*
 * Wraps a scroll area, or the widget a subclass passes in, and translates selection modes between
 * scripts and the toolkit. Both directions use one table, so they cannot disagree.
 */
#include "script/kyscrollview.h"

#include "script/kyscriptnew.h"

#include <QtWidgets/QScrollArea>

#include <iterator>

namespace {

// The index is the script's number, so reordering the entries would change what scripts mean. The
// toolkit numbers its modes differently, which rules out a plain cast.
const QAbstractItemView::SelectionMode kyScrollViewModes[] = {QAbstractItemView::SingleSelection,
                                                              QAbstractItemView::MultiSelection,
                                                              QAbstractItemView::ExtendedSelection,
                                                              QAbstractItemView::NoSelection};

} // namespace

KyScrollView::KyScrollView(KyWidget* parent) : KyWidget(kyScriptNew<QScrollArea>(widgetOf(parent)))
{
}

KyScrollView::KyScrollView(QWidget* widget) : KyWidget(widget)
{
}

KyScrollView::~KyScrollView() = default;

int KyScrollView::scriptSelectionMode(QAbstractItemView::SelectionMode mode)
{
    for (int i = 0; i < int(std::size(kyScrollViewModes)); ++i) {
        if (kyScrollViewModes[i] == mode)
            return i;
    }
    // ContiguousSelection, for one, is not in the table and reads as 0.
    return 0;
}

bool KyScrollView::toolkitSelectionMode(int mode, QAbstractItemView::SelectionMode& result)
{
    // A refused number, such as 4, leaves result untouched.
    if (mode < 0 || mode >= int(std::size(kyScrollViewModes)))
        return false;
    result = kyScrollViewModes[mode];
    return true;
}
