// The Poser importer's joint parameters: the bend, twist, smooth-scale and curve parameters that a
// bone's joint channels make on its joint, and the lines of their blocks.
#include "kypz3importer.h"

#include "kypz3units.h"

#include "kyparsefloat.h"
#include "kyparseint.h"
#include "kypz3inputfile.h"
#include "kypz3new.h"
#include "kypz3nodeitem.h"

#include "base/kymatrix4.h"
#include "elements/kybone.h"
#include "rigging/kyposerbendparam.h"
#include "rigging/kyposercurve.h"
#include "rigging/kyposerjoint.h"
#include "rigging/kyposersmoothscale.h"
#include "rigging/kyposertwistparam.h"

// Finds or makes the parameter a joint channel stands for, then fills it from the lines of the
// channel's block. Lookup goes by name first, so a channel met twice yields the same object. The
// block reader works on m_curJointParam, which has to be set before the block's lines arrive.
// Keywords that carry values check their token count first and the parameter's class second: too
// few tokens report an error and return false, while the wrong class is logged and the line
// skipped. Sphere matrices take over the input and read their rows themselves.
KyPoserJointParam* KyPZ3Importer::getJointParam(KyPz3NodeItem* item, const QString& name, int type)
{
    auto* bone = item ? qobject_cast<KyBone*>(item->node) : nullptr;
    KyPoserJoint* joint = getPoserJoint(bone);
    if (!joint)
        return nullptr;
    // The name alone decides, so an existing parameter is returned even if its class is not the
    // one type asks for.
    if (KyPoserJointParam* found = joint->findJointParam(name))
        return found;
    KyPoserJointParam* param = nullptr;
    switch (type) {
    case 0:
        param = kyPz3New<KyPoserBendParam>();
        break;
    case 1:
        param = kyPz3New<KyPoserTwistParam>();
        break;
    case 2:
        param = kyPz3New<KyPoserSmoothScale>();
        break;
    case 3: {
        // A curve runs along the bone's twist axis.
        const KyPoserTwistParam* twist = nullptr;
        for (int i = 0; i < joint->getNumParams() && !twist; ++i)
            twist = qobject_cast<const KyPoserTwistParam*>(joint->getParam(i));
        // Twist axes 0, 1 and 2 become curve axes 5, 4 and 3. Without a twist parameter the result
        // is -1, which the range check rejects along with any other twist axis. The twist must
        // therefore be on the joint before its curve is asked for.
        const int axis = twist ? 5 - int(twist->getAxis()) : -1;
        if (axis < 3 || axis > 5) {
            reportWarning(tr("No twist parameter found for bone when adding curve!"));
            return nullptr;
        }
        param = kyPz3New<KyPoserCurve>(bone, KyPoserJointParam::ParamAxis(axis));
        break;
    }
    default:
        return nullptr;
    }
    // Parameters found by name returned earlier, so a parameter enters the item's list and the
    // joint's list once, when it is made.
    item->jointParams.append(param);
    joint->addJointParam(param);
    param->setName(name.toUtf8().constData());
    return param;
}

bool KyPZ3Importer::parseJointParam(char** tokens, int count)
{
    // Raised before the null check, so even a block without a parameter counts as read.
    m_jointParamsRead = true;
    KyPoserJointParam* param = m_curJointParam;
    if (!param) {
        qDebug("NULL joint parameter in KyPZ3Importer::parseJointParam()");
        // Switching to Ignore and returning true skips the block without making it a parse error.
        m_mode = Ignore;
        return true;
    }
    const char* keyword = tokens[0];
    const int line = m_file ? m_file->lineNumber : 0;
    const auto wrongType = [line](const char* tag) {
        qDebug("Wrong type of joint parameter for tag '%s' on line %d!", tag, line);
    };
    // Neither this helper nor length() checks count, so a caller must have made sure that token i
    // exists.
    const auto value = [tokens](int i) { return parseWatchedFloat(tokens[i]); };
    const auto length = [tokens](int i) { return parseWatchedFloat(tokens[i], kyPz3Units); };

    if (qstrcmp(keyword, "sphereMatsRaw") == 0)
        return readSphereMatrices(tokens, count);
    if (qstrcmp(keyword, "center") == 0) {
        if (count < 4) {
            reportError(tr("Not enough parameters specified for 'center'"));
            return false;
        }
        return true;
    }
    if (qstrcmp(keyword, "otherActor") == 0) {
        if (count < 2) {
            reportError(tr("No actor specified for otherActor"));
            return false;
        }
        // The first driver wins: a parameter that already has one keeps it, and the new name is
        // not even looked up.
        if (param->getDriver())
            return true;
        // An actor's name may contain blanks, so all tokens from 1 to count are handed over. A
        // bone that is not found costs a warning and leaves the parameter without a driver.
        if (auto* bone = qobject_cast<KyBone*>(findFigureNode(tokens, 1, count)))
            param->setDriver(bone);
        else
            reportWarning(tr("No bone found for otherActor"));
        return true;
    }
    if (qstrcmp(keyword, "flipped") == 0) {
        param->setFlipped(true);
        return true;
    }

    // Null for the other parameter classes; the angle and bulge keywords below test it before they
    // set anything.
    auto* bend = qobject_cast<KyPoserBendParam*>(param);
    if (qstrcmp(keyword, "angles") == 0) {
        if (count < 5) {
            reportError(tr("Not enough joint parameter angles specified"));
            return false;
        }
        if (!bend) {
            wrongType(keyword);
            return true;
        }
        // The file's degrees become radians here, so 90 is stored as about 1.5708. The angles take
        // effect through the flag set next.
        bend->setAngles(value(1) * kyPz3DegreesToRadians, value(2) * kyPz3DegreesToRadians,
                        value(3) * kyPz3DegreesToRadians, value(4) * kyPz3DegreesToRadians);
        bend->setApplyAngles(true);
        return true;
    }
    if (qstrcmp(keyword, "doBulge") == 0) {
        if (count < 2) {
            reportError(tr("No Bulge setting specified"));
            return false;
        }
        if (!bend)
            wrongType(keyword);
        else
            bend->setApplyBulges(parseInt(tokens[1]) != 0);
        return true;
    }
    static const char* const bulges[] = {"posBulgeLeft", "posBulgeRight", "negBulgeLeft", "negBulgeRight"};
    // The position in bulges[] picks the setter in the chain below, so the names and the branches
    // must keep the same order.
    for (int i = 0; i < 4; ++i) {
        if (qstrcmp(keyword, bulges[i]) != 0)
            continue;
        if (count < 2) {
            reportError(tr("No %1 value specified").arg(QLatin1String(bulges[i])));
            return false;
        }
        if (!bend) {
            wrongType(keyword);
            return true;
        }
        const float bulge = length(1);
        if (i == 0)
            bend->setPosLeftBulge(bulge);
        else if (i == 1)
            bend->setPosRightBulge(bulge);
        else if (i == 2)
            bend->setNegLeftBulge(bulge);
        else
            bend->setNegRightBulge(bulge);
        return true;
    }

    auto* twist = qobject_cast<KyPoserTwistParam*>(param);
    const bool start = qstrcmp(keyword, "startPt") == 0;
    if (start || qstrcmp(keyword, "endPt") == 0) {
        if (count < 2) {
            reportError(tr("Not enough parameters specified"));
            return false;
        }
        if (!twist) {
            wrongType(keyword);
            return true;
        }
        if (start) {
            twist->setStart(length(1));
        } else {
            // Only endPt turns the blend on; a block with just a startPt leaves that flag as it
            // was.
            twist->setEnd(length(1));
            twist->setApplyBlend(true);
        }
        return true;
    }
    if (qstrcmp(keyword, "smoothZones") == 0) {
        if (count < 5) {
            reportError(tr("Not enough parameters specified"));
            return false;
        }
        if (auto* smooth = qobject_cast<KyPoserSmoothScale*>(param))
            smooth->setSmoothZones(length(1), length(2), length(3), length(4));
        else
            wrongType(keyword);
        return true;
    }
    // Keywords not known here are accepted silently, so an unfamiliar line does not stop the
    // import.
    return true;
}

// Reads eight rows of four numbers from the input, past the line that holds the keyword. getLine()
// refills the caller's tokens, so the keyword is gone afterwards and parseJointParam() returns at
// once.
bool KyPZ3Importer::readSphereMatrices(char** tokens, int)
{
    KyMatrix4 matrices[2] = {KyMatrix4(false), KyMatrix4(false)};
    int row = 0;
    // The rows may be wrapped in braces of their own; those lines are read here, not as blocks.
    while (row < 8 && !(m_file && m_file->atEnd())) {
        int count = 0;
        getLine(tokens, count);
        // A line with fewer than four tokens, such as a lone brace, does not use up a row.
        if (count < 4)
            continue;
        // Rows 0 to 3 fill the first matrix and 4 to 7 the second. Row 5, column 2 goes to
        // matrices[1], element (5 % 4) * 4 + 2 = 6.
        KyMatrix4& matrix = matrices[row / 4];
        for (int column = 0; column < 4; ++column)
            matrix[(row % 4) * 4 + column] = parseWatchedFloat(tokens[column], kyPz3Units);
        ++row;
    }
    m_curJointParam->setApplyMatrices(true);
    m_curJointParam->setMatrices(matrices[0], matrices[1]);
    return true;
}
