#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPalette>
#include <QtGui/QPixmap>

#include <memory>

class QWidget;

// The base of the script wrappers of widgets, out of which scripts build their own dialogs. A
// wrapper makes its widget inside the widget of the wrapper it is given and forwards to it. The
// widget belongs to its parent widget and stays when the wrapper goes (when no script refers to it
// any more); a wrapper whose widget was destroyed with its parent ignores every call and answers
// empty values. A script that makes a KyWidget itself gets a plain widget, useful as a container.
class KYCORE_EXPORT KyWidget : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int x READ getX WRITE setX)
    Q_PROPERTY(int y READ getY WRITE setY)
    Q_PROPERTY(int height READ getHeight WRITE setHeight)
    Q_PROPERTY(int width READ getWidth WRITE setWidth)
    Q_PROPERTY(int minHeight READ getMinHeight WRITE setMinHeight)
    Q_PROPERTY(int minWidth READ getMinWidth WRITE setMinWidth)
    Q_PROPERTY(int maxHeight READ getMaxHeight WRITE setMaxHeight)
    Q_PROPERTY(int maxWidth READ getMaxWidth WRITE setMaxWidth)
    Q_PROPERTY(QPalette palette READ getPalette WRITE setPalette)
    Q_PROPERTY(QColor paletteForegroundColor READ getPaletteForegroundColor WRITE setPaletteForegroundColor)
    Q_PROPERTY(QColor paletteBackgroundColor READ getPaletteBackgroundColor WRITE setPaletteBackgroundColor)
    Q_PROPERTY(QPixmap paletteBackgroundPixmap READ getPaletteBackgroundPixmap WRITE setPaletteBackgroundPixmap)
    Q_PROPERTY(QFont font READ getFont WRITE setFont)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(QString whatsThis READ getWhatsThis WRITE setWhatsThis)
    Q_PROPERTY(QString toolTip READ getToolTip WRITE setToolTip)

public:
    // A plain widget inside parent's widget.
    explicit KyWidget(KyWidget* parent);
    ~KyWidget() override;

    // The wrapped widget; null once it was destroyed.
    QWidget* getWidget() const;
    // The widget of a wrapper; null for no wrapper or one whose widget is gone.
    static QWidget* widgetOf(const KyWidget* wrapper);

    int getX() const;
    void setX(int x);
    int getY() const;
    void setY(int y);
    int getHeight() const;
    void setHeight(int height);
    int getWidth() const;
    void setWidth(int width);
    int getMinHeight() const;
    void setMinHeight(int height);
    int getMinWidth() const;
    void setMinWidth(int width);
    int getMaxHeight() const;
    void setMaxHeight(int height);
    int getMaxWidth() const;
    void setMaxWidth(int width);
    QPalette getPalette() const;
    void setPalette(const QPalette& palette);
    QColor getPaletteForegroundColor() const;
    void setPaletteForegroundColor(const QColor& color);
    QColor getPaletteBackgroundColor() const;
    void setPaletteBackgroundColor(const QColor& color);
    QPixmap getPaletteBackgroundPixmap() const;
    void setPaletteBackgroundPixmap(const QPixmap& pixmap);
    QFont getFont() const;
    void setFont(const QFont& font);
    bool isEnabled() const;
    void setEnabled(bool enabled);
    QString getWhatsThis() const;
    void setWhatsThis(const QString& text);
    QString getToolTip() const;
    void setToolTip(const QString& text);

public slots:
    void show();
    void hide();
    void setFixedSize(int width, int height);
    void setFixedWidth(int width);
    void setFixedHeight(int height);
    void setGeometry(int x, int y, int width, int height);

protected:
    // Wraps the widget that a subclass made.
    explicit KyWidget(QWidget* widget);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
