#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QStringList>

// The kit's shader query seen from the plug-in's side: this test program defines the query's
// calls itself, so the renderer library reaches them here first; each call is written down and
// passed on to the kit. One argument can be made to come back with another kit type, which no
// compiled shader of the kit carries.
class KySloWatch
{
public:
    // The calls since the last clear, as "SetPath <path>", "SetShader <name>", "GetType",
    // "GetNArgs", "GetArgById <id>" and "EndShader".
    static QStringList calls();
    static void clear();
    // The argument of that name is reported with the kit type type; an empty name ends that.
    static void retype(const QByteArray& name, int type);
};
