// The reference floor of bench_partida: the least a Qt 6 Widgets program does to put a window on
// screen (an application, a window with a label), marking the moment as the program's log does.

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

namespace {

// The program's own mark: the window's first show, on the event loop's next turn.
class MarcaExibicao : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [] {
                std::fprintf(stderr, "servico.ui: main window on screen\nservico.ui: start-up reads done\n");
                std::fflush(stderr);
            });
        }
        return false;
    }
};

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget janela;
    janela.setWindowTitle(QStringLiteral("Janela mínima"));
    auto *layout = new QVBoxLayout(&janela);
    layout->addWidget(new QLabel(QStringLiteral("Olá"), &janela));
    janela.resize(794, 531);
    MarcaExibicao marca;
    janela.installEventFilter(&marca);
    janela.show();
    return app.exec();
}
