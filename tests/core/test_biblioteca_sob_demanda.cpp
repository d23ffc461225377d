// Libraries loaded when first needed: a function of one that loads, and the message an operator
// reads when it does not (named, with every name tried).

#include "platform/biblioteca_sob_demanda.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(BibliotecaSobDemanda, LoadsAtTheFirstFunctionAndNamesWhatIsMissing)
{
#ifdef Q_OS_LINUX
    BibliotecaSobDemanda curl(u"libcurl"_s, {{u"nao-existe"_s}, {u"curl"_s, 4}});
    using Versao = char *(*)();
    const auto versao = curl.liga<Versao>("curl_version");
    ASSERT_NE(versao, nullptr);
    EXPECT_TRUE(QString::fromLatin1(versao()).startsWith(u"libcurl/"_s)) << "the second name loaded";
    EXPECT_THROW(curl.funcao("nao_ha_tal_funcao"), AppError);
#endif

    BibliotecaSobDemanda ausente(u"libausente"_s, {{u"servico-ausente-um"_s, 7}, {u"servico-ausente-dois"_s}});
    try {
        ausente.funcao("qualquer");
        FAIL() << "a library that is nowhere loads";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().startsWith(u"Não foi possível carregar a biblioteca libausente: "_s))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(u"servico-ausente-um"_s)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(u"servico-ausente-dois"_s)) << e.message().toStdString();
    }
}
