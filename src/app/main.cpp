#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Autorização de Prestação de Serviços"));
    label.show();
    return app.exec();
}
