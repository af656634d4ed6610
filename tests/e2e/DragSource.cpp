// A stand-in for a file manager in the end-to-end runs: a small window (at X, Y with --at X Y; taking no focus
// with --no-focus, as a panel does) that, when dragged from, offers the files named on its command line as
// text/uri-list, as a file manager's drag does. It prints "shown X Y" (the middle of its window on the screen) once
// it is mapped, "over <action>" whenever the target under the pointer answers otherwise than before, and "dropped
// <action>" after every drag; an action is "copy", "move", "link" or "ignore" (refused).
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <cstdio>

namespace {

const char* actionName(Qt::DropAction action)
{
    return action == Qt::CopyAction   ? "copy"
           : action == Qt::MoveAction ? "move"
           : action == Qt::LinkAction ? "link"
                                      : "ignore";
}

class Source : public QLabel {
public:
    explicit Source(QList<QUrl> urls) : QLabel(QStringLiteral("Drag Source")), m_urls(std::move(urls))
    {
        setWindowTitle(QStringLiteral("Drag Source"));
        setAlignment(Qt::AlignCenter);
        setFixedSize(160, 80);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_pressAt = event->position().toPoint();
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton) || m_pressAt.isNull() ||
            (event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
            return;
        m_pressAt = QPoint();
        auto* data = new QMimeData;
        data->setUrls(m_urls);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        connect(drag, &QDrag::actionChanged, this, [](Qt::DropAction action) {
            std::printf("over %s\n", actionName(action));
            std::fflush(stdout);
        });
        // What a file manager offers another program: copy by default, move and link on request.
        const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        std::printf("dropped %s\n", actionName(done));
        std::fflush(stdout);
    }

    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        if (m_told)
            return;
        m_told = true;
        // Once painted the window is mapped where the window manager put it.
        QTimer::singleShot(0, this, [this] {
            const QPoint middle = mapToGlobal(rect().center());
            std::printf("shown %d %d\n", middle.x(), middle.y());
            std::fflush(stdout);
        });
    }

private:
    QList<QUrl> m_urls;
    QPoint m_pressAt;
    bool m_told = false;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    QPoint at(-1, -1);
    bool takesFocus = true;
    for (;;) {
        if (arguments.size() > 3 && arguments.at(0) == QLatin1String("--at")) {
            at = QPoint(arguments.at(1).toInt(), arguments.at(2).toInt());
            arguments = arguments.mid(3);
        } else if (!arguments.isEmpty() && arguments.at(0) == QLatin1String("--no-focus")) {
            takesFocus = false;
            arguments = arguments.mid(1);
        } else {
            break;
        }
    }
    QList<QUrl> urls;
    for (const QString& path : std::as_const(arguments))
        urls << QUrl::fromLocalFile(path);
    if (urls.isEmpty()) {
        std::fprintf(stderr, "usage: %s [--at X Y] [--no-focus] FILE...\n", argv[0]);
        return 2;
    }
    Source source(urls);
    // Out of the way of the drop target; a window manager keeps a place the program asks for.
    if (at.x() >= 0)
        source.move(at);
    // A press on it leaves the window that has the focus active, so an edit open there stays open.
    source.setWindowFlag(Qt::WindowDoesNotAcceptFocus, !takesFocus);
    source.show();
    return QApplication::exec();
}
