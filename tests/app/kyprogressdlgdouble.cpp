// The progress dialog's public slots, defined in the test program: each writes its call down and
// hands it on to the core library's definition, found after the program's own with RTLD_NEXT.
#include "kyprogressdlgdouble.h"

#include "interface/kyprogressdlg.h"

#include <QtCore/QEvent>
#include <QtWidgets/QScrollArea>

#include <dlfcn.h>

#include <utility>

namespace {

// One list for all dialogs, shared by the slots, the watcher and take(). It is made at first use,
// so it exists however early a call comes.
QStringList& kyCalls()
{
    static QStringList calls;
    return calls;
}

void kyRecord(const QString& call)
{
    kyCalls() << call;
}

QString kyFlag(bool onOff)
{
    return onOff ? QStringLiteral("1") : QStringLiteral("0");
}

// The core library's definition of a member, called as the function it is underneath: the object
// first, then the arguments. symbol is the member's mangled name.
template <typename R, typename... A>
R kyForward(const char* symbol, const KyProgressDlg* self, A... args)
{
    // RTLD_NEXT searches only the libraries after the program; a plain lookup could find the
    // double itself and recurse without end.
    void* real = dlsym(RTLD_NEXT, symbol);
    if (!real)
        qFatal("The core library has no %s for the progress dialog double to hand on to", symbol);
    // This relies on the platform's C++ ABI, where a non-virtual call to a member passes the
    // object as a hidden first argument. R and A must match the real signature exactly, as nothing
    // checks them after the cast.
    return reinterpret_cast<R (*)(const KyProgressDlg*, A...)>(real)(self, args...);
}

class KyProgressDlgWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            kyRecord(QStringLiteral("show"));
        else if (event->type() == QEvent::Hide)
            kyRecord(QStringLiteral("hide"));
        // Watching only: the dialog still handles its own show and hide.
        return false;
    }
};

} // namespace

QStringList KyProgressDlgDouble::take()
{
    // Hands over the calls and leaves the list empty, so the next take() starts afresh.
    return std::exchange(kyCalls(), {});
}

void KyProgressDlgDouble::watch(KyProgressDlg* dialog)
{
    // The dialog owns its watcher, which goes with it. Watching the same dialog twice would record
    // each show and hide twice.
    dialog->installEventFilter(new KyProgressDlgWatcher(dialog));
}

void KyProgressDlg::setLabelText(const QString& lbl)
{
    // Recorded before it is handed on, so calls made from within the real slot that come back
    // through these doubles are listed after it.
    kyRecord(QStringLiteral("setLabelText '%1'").arg(lbl));
    // The reference type is spelled out because deduction would make it a QString by value. The
    // symbol holds name lengths and parameter types (13 for KyProgressDlg, RK7QString for const
    // QString&), so a changed signature needs a new string; a stale one shows up only at run time,
    // in qFatal().
    kyForward<void, const QString&>("_ZN13KyProgressDlg12setLabelTextERK7QString", this, lbl);
}

void KyProgressDlg::setTotalSteps(int totalSteps)
{
    kyRecord(QStringLiteral("setTotalSteps %1").arg(totalSteps));
    kyForward<void, int>("_ZN13KyProgressDlg13setTotalStepsEi", this, totalSteps);
}

void KyProgressDlg::stepProgress(int steps)
{
    kyRecord(QStringLiteral("stepProgress %1").arg(steps));
    kyForward<void, int>("_ZN13KyProgressDlg12stepProgressEi", this, steps);
}

void KyProgressDlg::setProgress(int steps)
{
    kyRecord(QStringLiteral("setProgress %1").arg(steps));
    kyForward<void, int>("_ZN13KyProgressDlg11setProgressEi", this, steps);
}

void KyProgressDlg::setCloseOnFinish(bool onOff)
{
    kyRecord(QStringLiteral("setCloseOnFinish ") + kyFlag(onOff));
    kyForward<void, bool>("_ZN13KyProgressDlg16setCloseOnFinishEb", this, onOff);
}

void KyProgressDlg::enableCancel(bool onOff)
{
    kyRecord(QStringLiteral("enableCancel ") + kyFlag(onOff));
    kyForward<void, bool>("_ZN13KyProgressDlg12enableCancelEb", this, onOff);
}

void KyProgressDlg::enableCloseCheckbox(bool onOff)
{
    kyRecord(QStringLiteral("enableCloseCheckbox ") + kyFlag(onOff));
    kyForward<void, bool>("_ZN13KyProgressDlg19enableCloseCheckboxEb", this, onOff);
}

void KyProgressDlg::enableTimeElapsed(bool onOff)
{
    kyRecord(QStringLiteral("enableTimeElapsed ") + kyFlag(onOff));
    kyForward<void, bool>("_ZN13KyProgressDlg17enableTimeElapsedEb", this, onOff);
}

void KyProgressDlg::enableTimeEstimate(bool onOff)
{
    kyRecord(QStringLiteral("enableTimeEstimate ") + kyFlag(onOff));
    kyForward<void, bool>("_ZN13KyProgressDlg18enableTimeEstimateEb", this, onOff);
}

void KyProgressDlg::setAdditionalInfoWidget(QScrollArea* additionalInfo)
{
    // A null widget has no name to read, so it is written as "null"; the pointer is still handed
    // on as it came.
    kyRecord(QStringLiteral("setAdditionalInfoWidget ")
             + (additionalInfo ? additionalInfo->objectName() : QStringLiteral("null")));
    kyForward<void, QScrollArea*>("_ZN13KyProgressDlg23setAdditionalInfoWidgetEP11QScrollArea",
                                  this, additionalInfo);
}

QScrollArea* KyProgressDlg::getAdditionalInfoWidget() const
{
    kyRecord(QStringLiteral("getAdditionalInfoWidget"));
    // The K in _ZNK marks a const member; without it the symbol would name a different function
    // and the lookup would fail.
    return kyForward<QScrollArea*>("_ZNK13KyProgressDlg23getAdditionalInfoWidgetEv", this);
}

void KyProgressDlg::start()
{
    kyRecord(QStringLiteral("start"));
    kyForward<void>("_ZN13KyProgressDlg5startEv", this);
}

void KyProgressDlg::finish()
{
    kyRecord(QStringLiteral("finish"));
    // With no arguments A is empty and the symbol ends in v, the mark of an empty parameter list.
    kyForward<void>("_ZN13KyProgressDlg6finishEv", this);
}
