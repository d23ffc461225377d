/*
 * Installs Qt's Brazilian Portuguese "qtbase" translation from the first of two folders that holds
 * it: the "translations" folder beside the executable, then Qt's own translations path.
 */
#include "app/traducoes.h"

#include "platform/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

QStringList InstalaTraducoesDoQt(QCoreApplication &app)
{
    const QLocale portugues(QLocale::Portuguese, QLocale::Brazil);
    const QStringList pastas = {QDir(QCoreApplication::applicationDirPath()).filePath(u"translations"_s),
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    QStringList usadas;
    // qtbase holds the texts of the widgets and dialogs the program shows.
    for (const QString &pasta : pastas) {
        // Parented to the application, so an installed translator lives as long as it does; one
        // that fails to load is deleted at once.
        auto *traducao = new QTranslator(&app);
        if (traducao->load(portugues, u"qtbase"_s, u"_"_s, pasta)) {
            QCoreApplication::installTranslator(traducao);
            usadas << pasta;
            break;
        }
        delete traducao;
    }
    if (usadas.isEmpty())
        qCDebug(logUi).noquote() << "no Portuguese translation of Qt found in" << pastas.join(u", "_s);
    return usadas;
}
