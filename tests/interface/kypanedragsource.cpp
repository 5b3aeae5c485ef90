// Another program that offers a drag of its own making: a small window that, pressed, drags the
// bytes of its first argument as the MIME type of its second ("KavStudio/pane-ptr" when there is
// none) and reports on standard output whether the drop was taken. With a third argument "hex" the
// first is read as hexadecimal, so that any bytes can be offered. "quit" on standard input ends it.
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
    KyDragSource(const QByteArray& payload, const QString& type) : m_payload(payload), m_type(type) {}

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setData(m_type, m_payload);
        drag->setMimeData(data);
        const Qt::DropAction result = drag->exec(Qt::MoveAction | Qt::CopyAction);
        std::printf("%s\n", result == Qt::IgnoreAction ? "ignored" : "accepted");
        std::fflush(stdout);
    }

private:
    QByteArray m_payload;
    QString m_type;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QByteArray payload = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (argc > 3 && QByteArray(argv[3]) == "hex")
        payload = QByteArray::fromHex(payload);
    KyDragSource source(payload, argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("KavStudio/pane-ptr"));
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
