#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QPushButton>

#include <memory>

Q_MOC_INCLUDE("render/kytexture.h")

class KyTexture;

// The button through which the user chooses an image of the image manager: it reads the chosen
// image's name, "None" or "<Multiple>", with a down arrow at its right end, and pops up the
// texture pickers followed by the images the manager holds. Minimised it is a square that shows
// only the arrow, as the map button at the end of a slider row.
class KYCORE_EXPORT KyImageMenu : public QPushButton
{
    Q_OBJECT
public:
    // Menu identifiers: texture picker i is pickerIdBase + i; an image has its manager index.
    static constexpr int pickerIdBase = 0x70000000;

    explicit KyImageMenu(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyImageMenu() override;

    QSize sizeHint() const override;

public slots:
    // Shows "<Multiple>" until the next selectImage.
    void setIndeterminate();
    void setMinimized(bool onOff);
    // Shows image (null for none) without reporting it as a choice.
    void selectImage(const KyTexture* image);
    KyTexture* currentImage() const;
    bool isMinimized() const;
    bool getIndeterminate() const;

signals:
    // Only when the user's choice changed what the button stands for.
    void selectionChanged(const KyTexture* image);

protected slots:
    void showMenu();
    void selectItem(int id);
    void updateMenu();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshText();
    void computeSizeHint();

    struct Private;
    std::unique_ptr<Private> d;
};
