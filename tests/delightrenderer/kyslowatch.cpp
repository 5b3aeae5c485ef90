/*
 * Puts recording versions of the shader query calls in front of the kit's own: each one notes its
 * name and argument, then hands over to the next definition that dlsym finds. The notes, the list
 * given to tests and the retyping share one state, guarded by its mutex. Clearing empties the list
 * but leaves a retyping in force.
 */
#include "kyslowatch.h"

#include <rikit.h>

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>

#include <dlfcn.h>

namespace {

struct KySloWatchState
{
    QMutex mutex;
    QStringList calls;
    QByteArray retypedName;
    int retypedType = 0;
    SLO_VISSYMDEF retyped{};
};

KySloWatchState& kyState()
{
    static KySloWatchState state;
    return state;
}

void kyRecord(const QString& call)
{
    KySloWatchState& s = kyState();
    QMutexLocker lock(&s.mutex);
    s.calls.append(call);
}

// The kit's own definition of a call, found past this program's.
template <typename F> F kyKit(const char* name)
{
    // The symbol is copied byte by byte into the function pointer, so both must have the same
    // size.
    static_assert(sizeof(F) == sizeof(void*));
    void* symbol = dlsym(RTLD_NEXT, name);
    if (!symbol)
        qFatal("The kit's %s is not loaded", name);
    F function;
    memcpy(&function, &symbol, sizeof(F));
    return function;
}

} // namespace

QStringList KySloWatch::calls()
{
    KySloWatchState& s = kyState();
    QMutexLocker lock(&s.mutex);
    return s.calls;
}

void KySloWatch::clear()
{
    KySloWatchState& s = kyState();
    QMutexLocker lock(&s.mutex);
    s.calls.clear();
}

void KySloWatch::retype(const QByteArray& name, int type)
{
    KySloWatchState& s = kyState();
    QMutexLocker lock(&s.mutex);
    s.retypedName = name;
    s.retypedType = type;
}

extern "C" {

int Slo_SetPath(const char* path)
{
    // The lookup runs on the first call and its result is kept. Without the symbol the program
    // ends here, before anything is recorded.
    static const auto kit = kyKit<int (*)(const char*)>("Slo_SetPath");
    kyRecord(QStringLiteral("SetPath ") + QString::fromLocal8Bit(path));
    return kit(path);
}

int Slo_SetShader(const char* name)
{
    static const auto kit = kyKit<int (*)(const char*)>("Slo_SetShader");
    kyRecord(QStringLiteral("SetShader ") + QString::fromLocal8Bit(name));
    return kit(name);
}

SLO_TYPE Slo_GetType(void)
{
    static const auto kit = kyKit<SLO_TYPE (*)()>("Slo_GetType");
    kyRecord(QStringLiteral("GetType"));
    return kit();
}

int Slo_GetNArgs(void)
{
    static const auto kit = kyKit<int (*)()>("Slo_GetNArgs");
    kyRecord(QStringLiteral("GetNArgs"));
    return kit();
}

SLO_VISSYMDEF* Slo_GetArgById(int id)
{
    static const auto kit = kyKit<SLO_VISSYMDEF* (*)(int)>("Slo_GetArgById");
    kyRecord(QStringLiteral("GetArgById %1").arg(id));
    SLO_VISSYMDEF* arg = kit(id);
    KySloWatchState& s = kyState();
    // Taken after kyRecord has returned, because that function locks the same mutex, which is not
    // recursive.
    QMutexLocker lock(&s.mutex);
    if (!arg || s.retypedName.isEmpty() || !arg->svd_name || s.retypedName != arg->svd_name)
        return arg;
    // The kit's definition stays as it is; the new type goes into a copy that the next retyped
    // answer overwrites.
    s.retyped = *arg;
    s.retyped.svd_type = SLO_TYPE(s.retypedType);
    return &s.retyped;
}

void Slo_EndShader(void)
{
    static const auto kit = kyKit<void (*)()>("Slo_EndShader");
    kyRecord(QStringLiteral("EndShader"));
    kit();
}

} // extern "C"
