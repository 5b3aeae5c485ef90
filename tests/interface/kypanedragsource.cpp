// Another program that offers a pane drag of its own making: a small window that, pressed, drags
// the bytes of its first argument as "KavStudio/pane-ptr" and reports on standard output whether
// the drop was taken. "quit" on standard input ends it.
#include <QtCore/QMimeData>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>
#include <QtGui/QDrag>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <unistd.h>

namespace {

class KyDragSource : public QWidget
{
public:
    explicit KyDragSource(const QByteArray& payload) : m_payload(payload) {}

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setData(QStringLiteral("KavStudio/pane-ptr"), m_payload);
        drag->setMimeData(data);
        const Qt::DropAction result = drag->exec(Qt::MoveAction | Qt::CopyAction);
        std::printf("%s\n", result == Qt::IgnoreAction ? "ignored" : "accepted");
        std::fflush(stdout);
    }

private:
    QByteArray m_payload;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    KyDragSource source(argc > 1 ? QByteArray(argv[1]) : QByteArray());
    source.setWindowFlags(Qt::Window | Qt::X11BypassWindowManagerHint);
    source.setGeometry(40, 860, 160, 100);
    source.show();
    QTimer::singleShot(500, &source, [&source]() {
        const QPoint centre = source.mapToGlobal(source.rect().center());
        std::printf("%d %d\n", centre.x(), centre.y());
        std::fflush(stdout);
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&]() {
        char line[64] = {};
        if (read(STDIN_FILENO, line, sizeof(line) - 1) <= 0 || QByteArray(line).startsWith("quit"))
            app.quit();
    });
    return app.exec();
}
