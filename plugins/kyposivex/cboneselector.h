#pragma once

#include "cmselpointdata.h"
#include "csselpointdata.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtWidgets/QFrame>

#include <memory>

class KyMorph;
class KyNode;
class KySkeleton;

// The picture of a template with its control points for the figure shown. Clicks select the
// bone or morph of a point; drags with a point selected report rotation deltas (one degree a
// pixel) or morph deltas, always measured from the press.
class CBoneSelector : public QFrame
{
    Q_OBJECT
public:
    CBoneSelector(QWidget* parent, const QString& name, Qt::WindowFlags flags, const QString& templateFile);
    ~CBoneSelector() override;

    // True only when the picture was found and shown; a template that cannot be read keeps the
    // points and picture there were.
    bool loadTemplate(const QString& file);
    void setFigure(KySkeleton* figure);
    KySkeleton* getFigure() const;
    // Selects the first point of the node as a click would, without recording a press.
    void selectNode(KyNode* node);
    void setPinMark(KyNode* node, bool state);
    void togglePin();

    // Whether a point of that name takes a node of that label: the same label, or for a built-in
    // name a label holding a match of one of its wildcard patterns.
    static bool nameMatches(const QString& name, const QString& label);
    static QStringList builtInPatterns(const QString& name);
    // A picture of the application style by its number, in the on form or the normal one.
    static QPixmap stylePixmap(unsigned int number, bool on);

    const QList<CSSelPointData>& getBonePoints() const;
    const QList<CMSelPointData>& getMorphPoints() const;
    // The rectangle of a point at (x, y): the normal bone-point picture's size, centred on it.
    QRect pointRect(int x, int y) const;
    // The tool tip of the point under pos, empty where there is none.
    QString toolTipAt(const QPoint& pos) const;
    QString getTemplateFile() const;
    QString getBackgroundFile() const;
    KyNode* getSelectedNode() const;
    KyMorph* getSelectedMorph() const;
    int getMode() const;

signals:
    void newSSelection(KyNode* node);
    void newMSelection(KyMorph* morph);
    void selNewTab(QString label);
    void horizMouseStr(QString left, QString right);
    void vertMouseStr(QString left, QString right);
    void mouseBtnState(Qt::MouseButton button);
    void valueWillChange();
    void valueDelta(int x, int y, int z);
    void valueFinal(int x, int y, int z);
    void chgPinState(KyNode* node, bool state);
    void resetRotValues();
    void resetMorfValues();
    void mouseClicked(QPoint pos);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;

    void computeAxisLabels(const CSSelPointData& point);
    void emitBoneLabels();
    void recordPress(const QPoint& pos, Qt::MouseButton button);
    void emitDeltas(int h, int v, int t);
    void flipPinOf(KyNode* node);
    void setCursorShape(Qt::CursorShape shape);
    void restoreCursor();
    void updateHover(const QPoint& pos, bool ctrl);
    void becomePicture();
};
