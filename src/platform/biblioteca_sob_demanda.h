#pragma once

#include <QLibrary>
#include <QList>
#include <QString>

#include <initializer_list>
#include <utility>

// A shared library the program needs only for some tasks (mail and log-in checks, spreadsheets),
// loaded the first time one of them runs rather than with the program: each one brings dozens of
// libraries of its own that would otherwise be loaded and relocated before the first window.
// The program holds no pointer into it beyond its functions, and never unloads it.
class BibliotecaSobDemanda {
public:
    struct Nome {
        QString arquivo;  // as QLibrary takes it: "curl" finds libcurl.so.4 with versao 4, curl.dll
        int versao = -1;  // the major version on systems that number their libraries; -1: none
    };

    // descricao: how messages name it ("libcurl"). The names are tried in turn.
    BibliotecaSobDemanda(QString descricao, std::initializer_list<Nome> nomes);

    // The function called `simbolo`, loading the library first. Throws AppError, "Não foi possível
    // carregar a biblioteca libcurl: " and the system's reason, when no name loads or the
    // function is not there.
    QFunctionPointer funcao(const char *simbolo);

    // Each member of an API table from its own name: liga(&Api::easy_init, "curl_easy_init").
    template <typename F>
    F liga(const char *simbolo)
    {
        return reinterpret_cast<F>(funcao(simbolo));
    }

private:
    void carrega();

    QString m_descricao;
    QList<Nome> m_nomes;
    QLibrary m_biblioteca;
};
