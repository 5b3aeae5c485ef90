#pragma once

#include <QtCore/QByteArray>

// A layout file whose active layout shows the camera pane alone in a floating group.
inline QByteArray kyCameraShownLayout()
{
    return QByteArrayLiteral(
        "<KavStudioLayout Version=\"1.0.0.0\">\n"
        " <ActiveLayout Name=\"Camera\"/>\n"
        " <Layout Label=\"Camera\">\n"
        "  <Description></Description>\n"
        "  <PaneGroup AutoHidden=\"no\" Location=\"Undocked\" Left=\"100\" Top=\"100\" Width=\"300\" Height=\"200\">\n"
        "   <Pane Class=\"KyCameraPane\" Current=\"yes\"/>\n"
        "  </PaneGroup>\n"
        " </Layout>\n"
        "</KavStudioLayout>\n");
}
