// A shader light in a 3D view as a user sees it: its wire lamp on the screen in the light's
// colour, and a press of the pick tool on it selects it through the view's pick picture.
#include "kyshaderlight.h"

#include "kyviewtooltest.h"

#include "base/kyquat.h"
#include "elements/kyscene.h"
#include "opengl/ky3dviewport.h"
#include "properties/kycolorproperty.h"
#include "properties/kyfloatproperty.h"

#include <QtGui/QImage>

#include <gtest/gtest.h>

using namespace KyViewToolTest;

TEST(KyShaderLightView, TheLampIsDrawnInTheLightsColourAndAPressOnItSelectsIt)
{
    run([](KyViewParts& p) {
        activate(p.mgr, "KyPickTool");
        p.view->setBackground(Qt::black);
        auto* light = new KyShaderLight;
        light->setLightType(KyShaderLight::SpotLight);
        light->getColorControl()->setColorValue(QColor(0, 255, 0));
        light->getIntensityControl()->setValue(0.8f);
        ASSERT_TRUE(kyScene->addNode(light));
        light->setWSPos(KyVec3(0, 0, 0));
        light->setWSRot(KyQuat());
        p.view->repaint();

        // The wire in the colour times the intensity, unlit: 0.8 of full green.
        const QImage frame = p.view->grabFramebuffer();
        int wire = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const QRgb c = frame.pixel(x, y);
                wire += qRed(c) <= 1 && qAbs(qGreen(c) - 204) <= 1 && qBlue(c) <= 1;
            }
        EXPECT_GT(wire, 40);
        EXPECT_LT(wire, frame.width() * frame.height() / 10) << "a wire lamp, not a filled one";

        // The lamp's back faces the view: the pick picture has the light all over its middle.
        const QPoint middle = project(p.view, KyVec3(0, 0, 0)).toPoint();
        EXPECT_EQ(p.view->pickOnNode(middle), light);
        EXPECT_EQ(p.view->pickOnNode(QPoint(3, 3)), nullptr);
        press(p.view, middle);
        release(p.view, middle);
        EXPECT_TRUE(light->isSelected());

        // Without an avatar there is nothing to see or press.
        light->select(false);
        light->setLightType(KyShaderLight::LightType(7));
        p.view->repaint();
        EXPECT_EQ(p.view->pickOnNode(middle), nullptr);
    });
}
