// A stand-in programmer with a window, for the keystroke tests: writes "ready" to its report when
// its window shows, then one line per key it receives ("key 0x50 ctrl"), and ends after 20 s.
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

namespace {

class Sink : public QWidget {
public:
    explicit Sink(const QString& report) : file_(report) { file_.open(QIODevice::WriteOnly | QIODevice::Truncate); }

protected:
    void showEvent(QShowEvent*) override {
        QTimer::singleShot(200, this, [this] { Write("ready"); });
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Control || e->key() == Qt::Key_Alt) return;
        QString line = QString("key 0x%1").arg(e->key(), 0, 16);
        if (e->modifiers() & Qt::ControlModifier) line += " ctrl";
        if (e->modifiers() & Qt::AltModifier) line += " alt";
        Write(line);
    }

private:
    void Write(const QString& line) {
        file_.write((line + "\n").toUtf8());
        file_.flush();
    }
    QFile file_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    Sink sink(QString::fromLocal8Bit(argv[1]));
    sink.setWindowTitle("Key Sink");
    sink.resize(200, 100);
    sink.show();
    QTimer::singleShot(20000, &app, &QApplication::quit);
    return app.exec();
}
