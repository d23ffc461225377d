#include "platform/widgets/fonts.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Widget tests never need a screen; listing them at build time must work without one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // What windows remember between runs goes to a folder of this run's own, never the user's.
    QTemporaryDir configuracoes;
    qputenv("XDG_CONFIG_HOME", configuracoes.path().toLocal8Bit());
    QApplication app(argc, argv);
    CarregaFonteTahoma();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
